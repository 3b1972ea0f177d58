#pragma once
// The checks made when an edited command list is accepted: entries without a menu text and
// commands that cannot be found, put to the user as one question.
#include <string>
#include <vector>

namespace zephyrum {

class CToolsCmds;

// The most findings a question lists before it ends in "more...".
inline constexpr std::size_t kMaxFindingsShown = 9;

// What is wrong with the tools, in list order: "Tools entry %d is blank and will be removed" for
// an entry without menu text, "I cannot find the command ..." for a command not found (relative
// commands are looked for from `folder`, or from the tool's own start folder when it has one).
std::vector<std::string> toolsFindings(const CToolsCmds &tools, const std::string &folder = {});

// The question for the findings (the first nine, then "more..."); empty when there are none.
std::string findingsQuestion(const std::vector<std::string> &findings);

} // namespace zephyrum
