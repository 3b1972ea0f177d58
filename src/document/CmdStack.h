#pragma once
// A view's undo or redo stack: the most recent command on top, at most `limit` commands (the
// oldest falls off the bottom). Push and pop take constant time.
#include "document/Cmd.h"

#include <cstdint>
#include <deque>
#include <memory>

namespace zephyrum {

class CCmdStack {
public:
    // Puts the command on top, first dropping the oldest while the stack is full. A null command
    // is refused.
    bool push(std::unique_ptr<CCmd> cmd);
    // Takes the top command off; null when the stack is empty.
    std::unique_ptr<CCmd> pop();
    // The top command without taking it; null when empty.
    const CCmd *top() const { return m_cmds.empty() ? nullptr : m_cmds.front().get(); }
    void clear();
    // The command `index` places below the top (0 = the top); null past the bottom.
    CCmd *at(std::int32_t index) { return index >= 0 && index < count() ? m_cmds[std::size_t(index)].get() : nullptr; }
    // Forgets that command and every older one (as the limit does, the counter stays).
    void dropFrom(std::int32_t index);

    std::int32_t count() const { return static_cast<std::int32_t>(m_cmds.size()); }
    bool empty() const { return m_cmds.empty(); }
    std::int32_t limit() const { return m_limit; }
    void setLimit(std::int32_t limit) { m_limit = limit < 1 ? 1 : limit; }
    // Commands pushed minus commands popped since the last clear (dropping the oldest does not
    // lower it).
    std::int32_t counter() const { return m_counter; }

private:
    std::deque<std::unique_ptr<CCmd>> m_cmds; // front = top
    std::int32_t m_limit = 100;
    std::int32_t m_counter = 0;
};

} // namespace zephyrum
