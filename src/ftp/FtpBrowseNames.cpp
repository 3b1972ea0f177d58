/*
 * Text rules of the FTP browser, none sharing state. The code splits and joins the file-name
 * field, picks an unused directory name, and composes the delete question. It also matches
 * ";"-separated glob filters with POSIX fnmatch and turns an "ls -l" permission field into mode
 * bits.
 */
#include "ftp/FtpBrowseNames.h"

#include <algorithm>
#include <fnmatch.h>
#include <set>

namespace zephyrum {

namespace {

std::string_view trimmed(std::string_view text)
{
    // Only blanks are trimmed; tabs stay part of the name.
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

} // namespace

std::vector<std::string> SplitFtpFileNames(std::string_view text)
{
    std::vector<std::string> names;
    if (text.find('"') == std::string_view::npos) {
        const std::string_view name = trimmed(text);
        if (!name.empty())
            names.emplace_back(name);
        return names;
    }
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
        } else if (text[i] == '"') {
            // An unclosed quote runs to the end of the text, so '"a b' gives "a b".
            const std::size_t close = text.find('"', i + 1);
            const std::size_t end = close == std::string_view::npos ? text.size() : close;
            // An empty pair of quotes adds no name.
            if (end > i + 1)
                names.emplace_back(text.substr(i + 1, end - i - 1));
            // Without a closing quote, end + 1 passes the size and ends the loop.
            i = end + 1;
        } else {
            // An unquoted name stops at a blank or at a quote, so 'a"b c"' gives "a" and "b c".
            std::size_t end = text.find_first_of(" \"", i);
            if (end == std::string_view::npos)
                end = text.size();
            names.emplace_back(text.substr(i, end - i));
            i = end;
        }
    }
    return names;
}

std::string JoinFtpFileNames(const std::vector<std::string> &names)
{
    // One name stays bare even if it has blanks, and SplitFtpFileNames reads it back whole because
    // it contains no quote. An empty vector gives an empty text.
    if (names.size() == 1)
        return names.front();
    std::string text;
    for (const std::string &name : names) {
        if (!text.empty())
            text += ' ';
        text += '"' + name + '"';
    }
    return text;
}

std::string NewFtpDirectoryName(const CFtpFileList &listing)
{
    std::set<std::string> taken;
    for (const CFtpFileInfo &entry : listing)
        if (entry.m_directory)
            taken.insert(entry.OwnName());
    const std::string base = "NewDirectory";
    if (!taken.count(base))
        return base;
    // The listing is finite, so some number is always free.
    for (int n = 1;; ++n)
        if (!taken.count(base + std::to_string(n)))
            return base + std::to_string(n);
}

std::string FtpDeleteQuestion(const std::vector<std::string> &directories, const std::vector<std::string> &files)
{
    constexpr std::size_t kListed = 10;
    auto list = [](const std::vector<std::string> &names) {
        std::string text;
        // Names after the tenth are replaced by one "..." line. pop_back drops the last line feed
        // so the caller sets the spacing.
        for (std::size_t i = 0; i < names.size() && i < kListed; ++i)
            text += "   " + names[i] + "\n";
        if (names.size() > kListed)
            text += "...\n";
        if (!text.empty())
            text.pop_back();
        return text;
    };
    std::string text;
    if (!directories.empty()) {
        const bool one = directories.size() == 1;
        text = one ? "This will permanently delete the directory...\n" : "This will permanently delete the directories...\n";
        text += list(directories);
        text += one ? "\n\nand all its files and sub-directories" : "\n\nand all their files and sub-directories";
        // With both kinds, the files follow the directories after ",\nplus the files...". With
        // directories only, the sentence ends with ".".
        if (!files.empty())
            text += ",\nplus the files...\n" + list(files);
        else
            text += ".";
    } else {
        text = "This will permanently delete the files...\n" + list(files);
    }
    return text + "\n\nDelete?";
}

bool MatchesFtpFilter(std::string_view name, std::string_view filter)
{
    if (trimmed(filter).empty())
        return true;
    const std::string own(name);
    std::size_t start = 0;
    // The loop runs once per ";"-separated piece. "*.txt;*.c" tries "*.txt" and then "*.c". An
    // empty piece, as in ";;" or a trailing ";", is skipped.
    while (start <= filter.size()) {
        std::size_t end = filter.find(';', start);
        if (end == std::string_view::npos)
            end = filter.size();
        const std::string pattern(trimmed(filter.substr(start, end - start)));
        // With flags 0, fnmatch lets "*" and "?" match "/" and a leading dot too.
        if (!pattern.empty() && ::fnmatch(pattern.c_str(), own.c_str(), 0) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

int FtpPermissionMode(std::string_view permissions)
{
    int mode = 0;
    // Characters 1 to 9 each give one bit, most significant first, and the type letter is skipped.
    // In "-rwxr-x---", "rwx" gives 111, "r-x" gives 101 and "---" gives 000, which makes 0750. A
    // shorter field yields fewer bits.
    for (std::size_t i = 0; i < 9 && i + 1 < permissions.size(); ++i) {
        const char c = permissions[i + 1];
        mode <<= 1;
        // "s" and "t" stand for execute plus set-id or sticky; "S" and "T" for those without it.
        if (c != '-' && c != 'S' && c != 'T')
            mode |= 1;
    }
    return mode;
}

} // namespace zephyrum
