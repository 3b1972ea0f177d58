#pragma once
// Reading a file and line number out of an output line, with the pane's two patterns.
#include <optional>
#include <string>
#include <string_view>

namespace zephyrum {

// The patterns of Find in Files result lines, "folder/name (12): text". Anchored at the line
// start and needing " (digits): ", so "(x86)" in a folder name and a blank before the bracket do
// not confuse them.
inline constexpr const char *kFindFilePattern = "^(.*?) \\((\\d+)\\): ";
inline constexpr const char *kFindLinePattern = "^.*? \\((\\d+)\\): ";

struct OutputRef {
    std::string file;
    int line = 0;
};

// Group 1 of the file pattern is the file (trimmed of blanks), group 1 of the line pattern the
// line number (an optional sign, digits grouped in threes by commas or not, at most one decimal
// point; the integer part counts). Nothing when either is missing or the file is empty.
std::optional<OutputRef> parseOutputLine(std::string_view filePattern, std::string_view linePattern,
                                         std::string_view line);

} // namespace zephyrum
