#include "runner/OutputQueue.h"

#include <algorithm>

namespace zephyrum {

COutputQueue::COutputQueue(Notify notify) : m_notify(std::move(notify))
{
}

namespace {

// Texts posted by copy are joined up to this size, and a large one starts a block this roomy that
// later copies fill in place: a flood reaches the taker in few large texts, each copied once.
constexpr std::size_t kBlockBytes = 1 << 20;

} // namespace

void COutputQueue::post(std::string_view text)
{
    if (text.empty())
        return;
    bool notify = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        std::string *last = m_texts.empty() ? nullptr : &m_texts.back();
        if (last && (last->capacity() - last->size() >= text.size() || last->size() + text.size() <= kBlockBytes)) {
            *last += text;
        } else {
            // Only a large text makes a roomy block; a slow trickle of lines keeps small ones.
            std::string block;
            block.reserve(text.size() >= kBlockBytes / 16 ? std::max(text.size(), kBlockBytes) : text.size());
            block = text;
            m_texts.push_back(std::move(block));
        }
        notify = !m_notified;
        m_notified = true;
    }
    if (notify && m_notify)
        m_notify();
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
    maxBytes = std::max<std::size_t>(maxBytes, 1);
    const std::size_t left = m_texts.front().size() - m_frontTaken;
    if (left > maxBytes) {
        // A slice of a large text; the rest stays for the next take.
        out.assign(m_texts.front(), m_frontTaken, maxBytes);
        m_frontTaken += maxBytes;
        return out;
    }
    // How many texts go out, so that the joined text is allocated once rather than grown. A large
    // text goes out alone and without a copy: joining pays off only for many small ones.
    std::size_t count = 1, bytes = left;
    const bool alone = m_frontTaken == 0 && left >= kBlockBytes / 2;
    while (!alone && count < m_texts.size() && bytes + m_texts[count].size() <= maxBytes)
        bytes += m_texts[count++].size();
    if (count == 1 && m_frontTaken == 0) {
        out = std::move(m_texts.front());
        m_texts.pop_front();
    } else {
        out.reserve(bytes);
        out.append(m_texts.front(), m_frontTaken);
        m_texts.pop_front();
        for (--count; count > 0; --count) {
            out += m_texts.front();
            m_texts.pop_front();
        }
    }
    m_frontTaken = 0;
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
