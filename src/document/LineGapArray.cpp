/*
 * Keeps CTextLine records in one malloc'd block with a gap: records [0, m_gapStart) and
 * [m_capacity - (m_capacity - m_gapEnd), m_capacity) are live, and the slots between are free.
 * insert and erase first call moveGapTo, so an edit shifts only the records lying between the
 * gap's old and new places. grow and reserve copy to a new block, keeping the front records at its
 * start and the back records at its end. Records are copied byte by byte, and the block is the
 * only thing freed here.
 */
#include "document/LineGapArray.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

namespace zephyrum {

// memcpy and memmove on records are only valid for trivially copyable types.
static_assert(std::is_trivially_copyable_v<CTextLine>, "line records are moved as raw bytes");

CLineGapArray::~CLineGapArray()
{
    std::free(m_data);
}

CLineGapArray::CLineGapArray(CLineGapArray &&other) noexcept
    : m_data(other.m_data), m_capacity(other.m_capacity), m_gapStart(other.m_gapStart), m_gapEnd(other.m_gapEnd)
{
    // A moved-from array is left empty, so its destructor frees a null pointer.
    other.m_data = nullptr;
    other.m_capacity = other.m_gapStart = other.m_gapEnd = 0;
}

CLineGapArray &CLineGapArray::operator=(CLineGapArray &&other) noexcept
{
    // Without this check, a self-move would free its own block and keep the dangling pointer.
    if (this != &other) {
        std::free(m_data);
        m_data = other.m_data;
        m_capacity = other.m_capacity;
        m_gapStart = other.m_gapStart;
        m_gapEnd = other.m_gapEnd;
        other.m_data = nullptr;
        other.m_capacity = other.m_gapStart = other.m_gapEnd = 0;
    }
    return *this;
}

void CLineGapArray::moveGapTo(std::size_t pos)
{
    if (pos < m_gapStart) {
        const std::size_t n = m_gapStart - pos;
        // Moving left shifts the n records just before the gap to just before m_gapEnd. Example:
        // gap [5,8) and pos 3 give n = 2; records 3 and 4 move to slots 6 and 7, and the gap
        // becomes [3,6).
        std::memmove(m_data + m_gapEnd - n, m_data + pos, n * sizeof(CTextLine));
        m_gapStart -= n;
        m_gapEnd -= n;
    } else if (pos > m_gapStart) {
        const std::size_t n = pos - m_gapStart;
        // Moving right slides the first n records after the gap down into its start.
        std::memmove(m_data + m_gapStart, m_data + m_gapEnd, n * sizeof(CTextLine));
        m_gapStart += n;
        m_gapEnd += n;
    }
}

void CLineGapArray::grow(std::size_t minimumCapacity)
{
    if (minimumCapacity <= m_capacity)
        return;
    // A gap of about 3 % of the lines: little memory per line, and a full copy only after that
    // many lines were added.
    const std::size_t capacity = std::max(minimumCapacity, size() + std::max(size() / 32, std::size_t(1024)));
    auto *data = static_cast<CTextLine *>(std::malloc(capacity * sizeof(CTextLine)));
    if (!data)
        throw std::bad_alloc();
    // The records before the gap stay at the front, those after it go to the end.
    const std::size_t after = m_capacity - m_gapEnd;
    if (m_gapStart)
        std::memcpy(data, m_data, m_gapStart * sizeof(CTextLine));
    if (after)
        std::memcpy(data + capacity - after, m_data + m_gapEnd, after * sizeof(CTextLine));
    std::free(m_data);
    m_data = data;
    // The back records now end at the new capacity, so the gap ends where they begin.
    m_gapEnd = capacity - after;
    m_capacity = capacity;
}

void CLineGapArray::insert(std::size_t pos, const CTextLine *records, std::size_t n)
{
    if (n == 0)
        return;
    // Growing keeps the gap where it was, so the move that follows still shifts only the records
    // between the two edit places.
    if (m_gapEnd - m_gapStart < n)
        grow(size() + n);
    moveGapTo(pos);
    std::memcpy(m_data + m_gapStart, records, n * sizeof(CTextLine));
    m_gapStart += n;
}

void CLineGapArray::erase(std::size_t pos, std::size_t n)
{
    if (n == 0)
        return;
    moveGapTo(pos);
    // Widening the gap over the n records drops them without touching them. pos + n must not
    // exceed size(), since nothing here checks it.
    m_gapEnd += n;
}

void CLineGapArray::reserve(std::size_t n)
{
    if (n > m_capacity) {
        // Reserving sizes the array exactly (a file being read knows its line count).
        const std::size_t after = m_capacity - m_gapEnd;
        auto *data = static_cast<CTextLine *>(std::malloc(n * sizeof(CTextLine)));
        if (!data)
            throw std::bad_alloc();
        if (m_gapStart)
            std::memcpy(data, m_data, m_gapStart * sizeof(CTextLine));
        if (after)
            std::memcpy(data + n - after, m_data + m_gapEnd, after * sizeof(CTextLine));
        std::free(m_data);
        m_data = data;
        // The gap takes the whole of the new room.
        m_gapEnd = n - after;
        m_capacity = n;
    }
}

void CLineGapArray::clear()
{
    std::free(m_data);
    m_data = nullptr;
    m_capacity = m_gapStart = m_gapEnd = 0;
}

} // namespace zephyrum
