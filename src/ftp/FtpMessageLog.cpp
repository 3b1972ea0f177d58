/*
 * Collects the messages a client posts in a list guarded by m_lock and wakes waiting threads on
 * each one. Notify's callback captures this, and WaitForState re-counts the whole list on every
 * wake-up.
 */
#include "ftp/FtpMessageLog.h"

namespace zephyrum {

CFtpClient::Notify CFtpMessageLog::Notify()
{
    return [this](std::uint32_t message, std::int64_t value, std::uintptr_t word) {
        const Message m{message, value, word};
        // The observer runs before the lock is taken, so it may call All or Count without locking
        // the non-recursive mutex twice.
        if (m_observer)
            m_observer(m);
        std::lock_guard lock(m_lock);
        m_list.push_back(m);
        m_changed.notify_all();
    };
}

bool CFtpMessageLog::WaitForState(int state, int count, std::chrono::milliseconds limit)
{
    std::unique_lock lock(m_lock);
    // The count covers every matching message since construction or the last Clear, not only those
    // posted after this call; false when the limit passes first.
    return m_changed.wait_for(lock, limit, [&] { return countLocked(WM_FTP_STATE, state) >= count; });
}

std::vector<int> CFtpMessageLog::States() const
{
    std::lock_guard lock(m_lock);
    std::vector<int> out;
    for (const Message &m : m_list)
        if (m.message == WM_FTP_STATE)
            out.push_back(static_cast<int>(m.value));
    return out;
}

std::vector<CFtpMessageLog::Message> CFtpMessageLog::All() const
{
    std::lock_guard lock(m_lock);
    return m_list;
}

int CFtpMessageLog::Count(std::uint32_t message, std::int64_t value) const
{
    std::lock_guard lock(m_lock);
    return countLocked(message, value);
}

void CFtpMessageLog::Clear()
{
    std::lock_guard lock(m_lock);
    m_list.clear();
}

// Callers hold m_lock.
int CFtpMessageLog::countLocked(std::uint32_t message, std::int64_t value) const
{
    int n = 0;
    for (const Message &m : m_list)
        n += m.message == message && m.value == value;
    return n;
}

} // namespace zephyrum
