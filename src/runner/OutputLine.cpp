/*
 * Applies the two patterns separately to one output line, after stripping a trailing newline and
 * then a carriage return, and turns the line pattern's first group into an int.
 */
#include "runner/OutputLine.h"

#include "search/Regex.h"

#include <cstdlib>

namespace zephyrum {

std::optional<OutputRef> parseOutputLine(std::string_view filePattern, std::string_view linePattern,
                                         std::string_view line)
{
    if (!line.empty() && line.back() == '\n')
        line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    SubMatchList groups;
    if (filePattern.empty() || !RegexMatch(filePattern, line, 0, &groups) || groups.size() < 2)
        return std::nullopt;
    std::string file = groups[1];
    const char *blanks = " \t";
    const std::size_t b = file.find_first_not_of(blanks);
    file = b == std::string::npos ? std::string() : file.substr(b, file.find_last_not_of(blanks) - b + 1);
    if (file.empty() || linePattern.empty() || !RegexMatch(linePattern, line, 0, &groups) || groups.size() < 2)
        return std::nullopt;
    std::string number = groups[1];
    // For "src/a.c (1,234): x" the number "1,234" passes, loses its commas and gives 1234; "12.5"
    // gives 12 because strtol stops at the point.
    if (!RegexMatch("^[+-]?(?:\\d{1,3}(?:,\\d{3})+|\\d+)(?:\\.\\d*)?$", number, 0))
        return std::nullopt;
    std::erase(number, ',');
    return OutputRef{file, static_cast<int>(std::strtol(number.c_str(), nullptr, 10))};
}

} // namespace zephyrum
