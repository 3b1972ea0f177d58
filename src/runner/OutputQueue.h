#pragma once
// The texts a background job hands to the window thread. The worker posts; the window thread is
// notified once when the queue stops being empty and then takes what is there in batches, so a
// flood of small texts costs one notification per batch instead of one per text. Both sides hold
// the queue by shared ownership: a new run of the job never frees a queue a worker still uses.
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace zephyrum {

class COutputQueue {
public:
    // Called on the worker's thread, with no lock held; it must only arrange for take() to be
    // called on the window thread.
    using Notify = std::function<void()>;
    explicit COutputQueue(Notify notify = {});

    // Appends a copy of the text (an empty text is dropped), joined to the newest one where that has room.
    void post(std::string_view text);
    // The same without a copy.
    void post(std::string &&text);
    void post(const char *text) { post(std::string_view(text)); }
    // Removes and returns the oldest texts joined, at most `maxBytes` (at least one byte when there
    // is any; a text longer than that comes in slices, cut anywhere, even inside a character; a
    // large text comes alone, so the caller takes until the queue is empty). When
    // this leaves the queue empty, the next post notifies again; otherwise the caller takes the rest
    // later.
    std::string take(std::size_t maxBytes = static_cast<std::size_t>(-1));
    bool empty() const;

private:
    mutable std::mutex m_lock;
    std::deque<std::string> m_texts;
    std::size_t m_frontTaken = 0; // bytes of the oldest text already taken
    bool m_notified = false; // a notification is on its way and the queue has not been emptied since
    Notify m_notify;
};

} // namespace zephyrum
