/*
 * Keeps commands in a deque with the newest at the front, so push and pop work at the front while
 * the limit trims from the back.
 */
#include "document/CmdStack.h"

namespace zephyrum {

bool CCmdStack::push(std::unique_ptr<CCmd> cmd)
{
    if (!cmd)
        return false;
    while (count() >= m_limit)
        m_cmds.pop_back();
    m_cmds.push_front(std::move(cmd));
    ++m_counter;
    return true;
}

std::unique_ptr<CCmd> CCmdStack::pop()
{
    if (m_cmds.empty())
        return nullptr;
    std::unique_ptr<CCmd> cmd = std::move(m_cmds.front());
    m_cmds.pop_front();
    // Only popping lowers the counter; trimming at the limit and dropFrom leave it.
    --m_counter;
    return cmd;
}

void CCmdStack::dropFrom(std::int32_t index)
{
    if (index >= 0 && index < count())
        m_cmds.erase(m_cmds.begin() + index, m_cmds.end());
}

void CCmdStack::clear()
{
    m_cmds.clear();
    m_counter = 0;
}

} // namespace zephyrum
