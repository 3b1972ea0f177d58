#pragma once
// Keeps what a client posts, in order, and lets a thread wait for a state: for callers without a
// window of their own (the command-line tool, tests). An optional observer sees each message as
// it arrives, on the client's worker thread.
#include "ftp/FtpClient.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace zephyrum {

class CFtpMessageLog {
public:
    struct Message {
        std::uint32_t message;
        std::int64_t value;
        std::uintptr_t word;
    };
    using Observer = std::function<void(const Message &)>;

    explicit CFtpMessageLog(Observer observer = {}) : m_observer(std::move(observer)) {}

    // The callback to give a client; the log must outlive the client's messages.
    CFtpClient::Notify Notify();

    // Waits up to `limit` until the state has been posted `count` times in all.
    bool WaitForState(int state, int count = 1, std::chrono::milliseconds limit = std::chrono::seconds(30));

    std::vector<int> States() const;
    std::vector<Message> All() const;
    int Count(std::uint32_t message, std::int64_t value) const;
    void Clear();

private:
    int countLocked(std::uint32_t message, std::int64_t value) const;

    Observer m_observer;
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Message> m_list;
};

} // namespace zephyrum
