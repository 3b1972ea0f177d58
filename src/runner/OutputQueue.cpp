#include "runner/OutputQueue.h"

namespace zephyrum {

COutputQueue::COutputQueue(Notify notify) : m_notify(std::move(notify))
{
}

void COutputQueue::post(std::string_view text)
{
    post(std::string(text));
}

void COutputQueue::post(std::string &&text)
{
    if (text.empty())
        return;
    bool notify = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_texts.push_back(std::move(text));
        notify = !m_notified;
        m_notified = true;
    }
    if (notify && m_notify)
        m_notify();
}

std::string COutputQueue::take(std::size_t maxBytes)
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::string out;
    if (m_texts.empty()) {
        m_notified = false;
        return out;
    }
    // How many texts go out, so that the joined text is allocated once rather than grown.
    std::size_t count = 1, bytes = m_texts.front().size();
    while (count < m_texts.size() && bytes + m_texts[count].size() <= maxBytes)
        bytes += m_texts[count++].size();
    if (count == 1) {
        out = std::move(m_texts.front());
        m_texts.pop_front();
    } else {
        out.reserve(bytes);
        for (; count > 0; --count) {
            out += m_texts.front();
            m_texts.pop_front();
        }
    }
    if (m_texts.empty())
        m_notified = false;
    return out;
}

bool COutputQueue::empty() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_texts.empty();
}

} // namespace zephyrum
