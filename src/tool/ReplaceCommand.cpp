// zephyrum-tool replace [-i] [-w] [-E] [--keep-case] [--dry-run] FIND REPLACEMENT FILE...: the
// editor's Replace All over whole files, each saved safely in its own line-end format.
#include "tool/ToolCommand.h"

#include "document/LineArray.h"
#include "document/TextFile.h"
#include "search/ReplaceAll.h"

#include <cstdio>

namespace zephyrum {

namespace {

// Returns the given status so callers can write return usage(...).
int usage(std::FILE *out, int status)
{
    std::fprintf(
        out,
        "Usage: zephyrum-tool replace [-i] [-w] [-E] [--keep-case] [--dry-run] FIND REPLACEMENT FILE...\n"
        "Replaces every FIND in each FILE by REPLACEMENT, as the editor's Replace All does, and saves\n"
        "the file safely in its own line-end format; prints the number of replacements per file.\n"
        "  -i           ignore case\n"
        "  -w           whole words only\n"
        "  -E           FIND is a regular expression ($1, $& and \\n escapes in REPLACEMENT)\n"
        "  --keep-case  give each replacement the case of the text it replaces (plain text)\n"
        "  --dry-run    count only; change no file\n");
    return status;
}

std::string countText(std::size_t n)
{
    // For example 0 gives "0 replacements", 1 gives "1 replacement" and 3 gives "3 replacements".
    return n == 1 ? "1 replacement" : std::to_string(n) + " replacements";
}

// One file: false, with the reason printed, when it cannot be read, searched or saved.
bool replaceInFile(const std::string &path, const ReplaceRequest &request, bool dryRun)
{
    // Returns false with the reason already printed when the file cannot be read, searched or
    // saved; in a dry run, or when nothing matches, the file is never written.
    CLineArray lines;
    std::int32_t format = 0;
    std::string reason;
    if (!TextFile::read(path, lines, format, reason)) {
        std::fprintf(stderr, "zephyrum-tool: cannot read \"%s\": %s\n", path.c_str(), reason.c_str());
        return false;
    }
    // The search text is built from every line before lines is cleared; lines is then reused to
    // hold the result.
    const CRegexSubject text(lines.lineCount(), [&lines](int line) { return lines.text(line); });
    lines.clear();
    CReplaceList list;
    // The search covers the whole text, from offset 0 to its full size.
    if (!CollectReplacements(text, request, 0, text.Text().size(), list, &reason)) {
        std::fprintf(stderr, "zephyrum-tool: \"%s\": %s\n", path.c_str(), reason.c_str());
        return false;
    }
    if (!dryRun && !list.empty()) {
        std::size_t size = 0;
        // ApplyReplacements returns a new buffer and its size; split takes ownership of it and
        // cuts it into lines again.
        std::unique_ptr<char[]> bytes = ApplyReplacements(text.Text(), list, size);
        TextFile::split(std::move(bytes), size, lines);
        // The file is saved in the line-end format it was read with.
        if (!TextFile::write(path, lines, format, reason)) {
            std::fprintf(stderr, "zephyrum-tool: cannot save \"%s\": %s\n", path.c_str(), reason.c_str());
            return false;
        }
    }
    // The count is printed even in a dry run, which only counts.
    std::printf("%s: %s\n", path.c_str(), countText(list.size()).c_str());
    return true;
}

// Options and words may come in any order until "--", after which every argument is a word; the
// words are FIND, REPLACEMENT and then the files.
int runReplace(const std::vector<std::string> &args)
{
    ReplaceRequest request;
    bool dryRun = false, wholeWords = false;
    std::vector<std::string> words;
    bool options = true;
    for (const std::string &arg : args) {
        if (options && arg == "--") {
            options = false;
        } else if (options && arg == "--help") {
            return usage(stdout, 0);
        } else if (options && arg == "--keep-case") {
            request.keepCase = true;
        } else if (options && arg == "--dry-run") {
            dryRun = true;
        } else if (options && arg.size() > 1 && arg[0] == '-' && arg[1] != '-') {
            for (char c : arg.substr(1)) {
                if (c == 'i')
                    request.flags |= FIND_IGNORECASE;
                else if (c == 'w')
                    wholeWords = true;
                else if (c == 'E')
                    request.flags |= FIND_REGEX;
                else {
                    std::fprintf(stderr, "zephyrum-tool: unknown option \"-%c\"\n", c);
                    return usage(stderr, 2);
                }
            }
        } else if (options && arg.rfind("--", 0) == 0) {
            std::fprintf(stderr, "zephyrum-tool: unknown option \"%s\"\n", arg.c_str());
            return usage(stderr, 2);
        } else {
            words.push_back(arg);
        }
    }
    // Fewer than three words leaves no file to work on.
    if (words.size() < 3)
        return usage(stderr, 2);
    request.pattern = words[0];
    request.replacement = words[1];
    if (request.pattern.empty()) {
        std::fprintf(stderr, "zephyrum-tool: the text to find is empty\n");
        return 2;
    }
    // The whole-word choice is applied before the regex check below, so the pattern that is
    // validated is the one actually searched.
    if (wholeWords) {
        // A regular expression has no word test of its own: it gets word boundaries around it.
        if (request.flags & FIND_REGEX)
            request.pattern = WholeWordPattern(request.pattern);
        else
            request.flags |= FIND_WHOLEWORD;
    }
    // The pattern is accepted if it compiles as bytes or as UTF-8; the error shown is the
    // byte-mode one.
    if (request.flags & FIND_REGEX) {
        const CRegexPattern compiled(request.pattern, PCRE_MULTILINE);
        if (!compiled.IsValid(RegexText::Bytes) && !compiled.IsValid(RegexText::Utf8)) {
            std::fprintf(stderr, "zephyrum-tool: invalid regular expression: %s\n",
                         compiled.ErrorMessage(RegexText::Bytes).c_str());
            return 2;
        }
    }
    // Every file is tried; a failing file sets the status to 1 but the others are still processed.
    int status = 0;
    for (std::size_t i = 2; i < words.size(); ++i) {
        if (!replaceInFile(words[i], request, dryRun))
            status = 1;
    }
    return status;
}

const ToolCommandRegistration registration(
    {"replace", "[-i] [-w] [-E] [--keep-case] [--dry-run] FIND REPLACEMENT FILE...",
     "Replace every FIND by REPLACEMENT in each file, as the editor's Replace All does.", runReplace});

} // namespace

} // namespace zephyrum
