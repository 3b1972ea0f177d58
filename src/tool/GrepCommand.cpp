// zephyrum-tool grep: the editor's Find in Files in a terminal. Prints the result lines and the
// count line exactly as the Output window shows them; problems go to standard error. The exit
// status follows grep: 0 when a line was found, 1 when none, 2 on an error.
#include "tool/ToolCommand.h"

#include "search/FindInFiles.h"

#include <cstdio>

namespace zephyrum {

namespace {

// Printed for --help, and to standard error when the arguments do not fit.
const char *const kGrepUsage = "Usage: zephyrum-tool grep [-i] [-w] [-E] [-r] [--include SPECS] PATTERN FOLDER...\n"
                               "  -i  ignore case      -w  whole words      -E  regular expression\n"
                               "  -r  look in sub-folders\n"
                               "  --include SPECS  file name patterns separated by ';' or ',' (default '*')\n";

// The search matches case unless -i is given. Options and words may be mixed in any order until
// "--".
int runGrep(const std::vector<std::string> &args)
{
    FindInFilesRequest request;
    request.matchCase = true;
    std::vector<std::string> words;
    bool options = true;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        // After "--", every argument is a word, even one starting with '-'.
        if (options && a == "--") {
            options = false;
        } else if (options && a == "--help") {
            std::fputs(kGrepUsage, stdout);
            return 0;
        } else if (options && (a == "--include" || a.rfind("--include=", 0) == 0)) {
            std::string specs;
            if (a == "--include") {
                if (++i == args.size()) {
                    std::fputs(kGrepUsage, stderr);
                    return 2;
                }
                specs = args[i];
            } else {
                // 10 is the length of "--include=". Repeated --include options add to the list.
                specs = a.substr(10);
            }
            for (std::string &spec : splitFileSpecs(specs))
                request.fileSpecs.push_back(std::move(spec));
        } else if (options && a.size() > 1 && a[0] == '-') {
            for (std::size_t k = 1; k < a.size(); ++k) {
                switch (a[k]) {
                case 'i': request.matchCase = false; break;
                case 'w': request.wholeWord = true; break;
                case 'E': request.regex = true; break;
                case 'r': request.subfolders = true; break;
                default:
                    std::fprintf(stderr, "zephyrum-tool grep: unknown option '-%c'\n%s", a[k], kGrepUsage);
                    return 2;
                }
            }
        } else {
            words.push_back(a);
        }
    }
    // The first word is the pattern, and at least one folder must follow.
    if (words.size() < 2) {
        std::fputs(kGrepUsage, stderr);
        return 2;
    }
    request.findText = words[0];
    request.folders.assign(words.begin() + 1, words.end());

    // The buffer is static so that it stays valid for as long as stdout may use it.
    static char outBuffer[1 << 16];
    std::setvbuf(stdout, outBuffer, _IOFBF, sizeof outBuffer);
    bool error = false;
    // Result and count text is written exactly as given, line ends included. Stdout is flushed
    // before any message to standard error so that the two keep their order when merged.
    const FindSink sink = [&](FindOutput kind, std::string_view text) {
        switch (kind) {
        case FindOutput::Result:
        case FindOutput::Count:
            std::fwrite(text.data(), 1, text.size(), stdout);
            break;
        case FindOutput::Problem:
            error = true;
            std::fflush(stdout);
            std::fprintf(stderr, "zephyrum-tool grep: %.*s", static_cast<int>(text.size()), text.data());
            break;
        case FindOutput::Progress:
            // Progress text is otherwise dropped; a missing folder alone is reported and counts as
            // an error.
            if (text.rfind("Couldn't find folder", 0) == 0) {
                error = true;
                std::fflush(stdout);
                std::fprintf(stderr, "zephyrum-tool grep: %.*s", static_cast<int>(text.size()), text.data());
            }
            break;
        }
    };
    // The cancel flag runFindInFiles watches is never set here.
    const std::atomic<bool> never{false};
    const FindInFilesResult result = runFindInFiles(request, sink, never);
    std::fflush(stdout);
    // A bad pattern gives 2. Any match gives 0, even alongside errors. No match gives 1, or 2 if
    // an error was reported.
    if (result.badPattern)
        return 2;
    if (result.count > 0)
        return 0;
    return error ? 2 : 1;
}

const ToolCommandRegistration registration(
    {"grep", "[-i] [-w] [-E] [-r] [--include SPECS] PATTERN FOLDER...",
     "Search files as Find in Files does and print its result lines and count line.", runGrep});

} // namespace

} // namespace zephyrum
