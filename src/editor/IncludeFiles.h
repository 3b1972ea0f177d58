#pragma once
// The files a line of text names, as include lines of C sources do ("a.h" or <a.h>): the text
// view's context menu offers to open each one that exists.
#include <string>
#include <string_view>
#include <vector>

namespace zephyrum {

// The most entries one line gives.
inline constexpr std::size_t kMaxIncludeEntries = 9;

// The pieces of a line between double quotes and angle brackets (quotes and brackets in a row give
// no empty pieces). A line without any gives its whole text as one piece.
std::vector<std::string> includeTokens(std::string_view line);

// Where to look for a name: the folders first (empty ones skipped), then the ":"-separated
// folder lists (the INCLUDE and CPATH variables, say).
struct IncludeSearch {
    std::vector<std::string> folders;
    std::vector<std::string> pathLists;

    // The document's folder and the project's folder, then INCLUDE and CPATH from the environment.
    static IncludeSearch fromEnvironment(std::string documentFolder, std::string projectFolder);
};

// The full path of the regular file `name` names (trimmed of blanks) in the first place of
// `search` that holds one; empty when there is none. Folders and other special files never count.
std::string findIncludeFile(std::string_view name, const IncludeSearch &search);

struct IncludeEntry {
    std::string name; // as written on the line, trimmed of blanks
    std::string path; // the file found
};

// The files of a line that can be found, in line order, each file once, at most kMaxIncludeEntries.
std::vector<IncludeEntry> includeEntries(std::string_view line, const IncludeSearch &search);

} // namespace zephyrum
