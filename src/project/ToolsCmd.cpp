#include "project/ToolsCmd.h"

#include <atomic>

namespace zephyrum {

namespace {

int nextIdentity()
{
    static std::atomic<int> last{0};
    return ++last;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

} // namespace

CToolsCmd::CToolsCmd() : m_identity(nextIdentity())
{
}

void CToolsCmd::setCommand(std::string_view command)
{
    while (!command.empty() && isBlank(command.front()))
        command.remove_prefix(1);
    while (!command.empty() && isBlank(command.back()))
        command.remove_suffix(1);
    m_command = std::string(command);
}

std::string plainMenuText(std::string_view menuText)
{
    std::string out;
    out.reserve(menuText.size());
    for (char c : menuText)
        if (c != '&')
            out += c;
    return out;
}

} // namespace zephyrum
