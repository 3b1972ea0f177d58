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
    if (!m_texts.empty()) {
        out = std::move(m_texts.front());
        m_texts.pop_front();
    }
    while (!m_texts.empty() && out.size() + m_texts.front().size() <= maxBytes) {
        out += m_texts.front();
        m_texts.pop_front();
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
