/*
 * Every call holds the one mutex for its whole body, so another thread sees an Append either whole
 * or not at all.
 */
#include "ftp/LockedString.h"

namespace zephyrum {

void CLockedString::Append(std::string_view bytes)
{
    std::lock_guard lock(m_lock);
    m_text.append(bytes);
}

bool CLockedString::IsEmpty() const
{
    std::lock_guard lock(m_lock);
    return m_text.empty();
}

std::size_t CLockedString::Size() const
{
    std::lock_guard lock(m_lock);
    return m_text.size();
}

bool CLockedString::Take(std::string &out)
{
    std::lock_guard lock(m_lock);
    if (m_text.empty())
        return false;
    out = std::move(m_text);
    // The string is cleared after the move because a moved-from string is left valid but
    // unspecified.
    m_text.clear();
    return true;
}

std::string CLockedString::Peek() const
{
    std::lock_guard lock(m_lock);
    return m_text;
}

void CLockedString::Clear()
{
    std::lock_guard lock(m_lock);
    m_text.clear();
}

} // namespace zephyrum
