#pragma once
// Collects what a client posts, as a window would receive it, and lets a test wait for a state.
#include "ftp/FtpClient.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace ztest {

class FtpMessages {
public:
    struct Message {
        std::uint32_t message;
        std::int64_t value;
        std::uintptr_t word;
    };

    zephyrum::CFtpClient::Notify notify()
    {
        return [this](std::uint32_t message, std::int64_t value, std::uintptr_t word) {
            std::lock_guard lock(m_lock);
            m_list.push_back({message, value, word});
            m_changed.notify_all();
        };
    }

    // Waits (up to a generous limit) until the state has been posted `count` times in all.
    bool waitForState(int state, int count = 1, std::chrono::seconds limit = std::chrono::seconds(30))
    {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, limit, [&] { return countLocked(zephyrum::WM_FTP_STATE, state) >= count; });
    }

    std::vector<int> states() const
    {
        std::lock_guard lock(m_lock);
        std::vector<int> out;
        for (const Message &m : m_list)
            if (m.message == zephyrum::WM_FTP_STATE)
                out.push_back(static_cast<int>(m.value));
        return out;
    }
    std::vector<Message> all() const
    {
        std::lock_guard lock(m_lock);
        return m_list;
    }
    int count(std::uint32_t message, std::int64_t value) const
    {
        std::lock_guard lock(m_lock);
        return countLocked(message, value);
    }
    void clear()
    {
        std::lock_guard lock(m_lock);
        m_list.clear();
    }

private:
    int countLocked(std::uint32_t message, std::int64_t value) const
    {
        int n = 0;
        for (const Message &m : m_list)
            n += m.message == message && m.value == value;
        return n;
    }

    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Message> m_list;
};

} // namespace ztest
