/*
 * Checks each tool for a missing menu text or a command that cannot be found, and turns the
 * resulting messages into one question text.
 */
#include "project/ToolsCheck.h"

#include "base/Numbers.h"
#include "project/ToolsCmds.h"
#include "runner/ProgramSearch.h"

namespace zephyrum {

std::vector<std::string> toolsFindings(const CToolsCmds &tools, const std::string &folder)
{
    std::vector<std::string> findings;
    for (std::size_t n = 0; n < tools.size(); ++n) {
        const CToolsCmd &tool = tools.commands()[n];
        if (tool.m_menuText.empty()) {
            // A blank entry gets no command check; entries are numbered from 0.
            findings.push_back(strprintf("Tools entry %zu is blank and will be removed", n));
            continue;
        }
        // A tool's own start folder takes precedence over the given folder.
        const std::string &from = tool.m_folder.empty() ? folder : tool.m_folder;
        if (FindProgram(tool.command(), nullptr, from).empty())
            findings.push_back(strprintf("I cannot find the command \"%s\" for the menu entry \"%s\".",
                                         tool.command().c_str(), tool.m_menuText.c_str()));
    }
    return findings;
}

std::string findingsQuestion(const std::vector<std::string> &findings)
{
    if (findings.empty())
        return {};
    std::string list;
    // With twelve findings the first nine are listed, then "more..."; a single finding gets the
    // shorter question below.
    for (std::size_t i = 0; i < findings.size() && i < kMaxFindingsShown; ++i)
        list += (i ? "\n" : "") + findings[i];
    if (findings.size() > kMaxFindingsShown)
        list += "\nmore...";
    if (findings.size() == 1)
        return strprintf("%s\n\nDo you want to change this?", list.c_str());
    return strprintf("The following items look kind of funny...\n\n%s\n\nDo you want to change any them?",
                     list.c_str());
}

} // namespace zephyrum
