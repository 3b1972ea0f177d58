#pragma once
// The line records of a buffer in one array with a gap at the place of the last edit: inserting or
// removing lines moves only the records between the last edit and this one, so editing in one
// region of a huge file does not move the whole array each time. Records are moved as raw bytes.
#include "document/TextLine.h"

#include <cstddef>

namespace zephyrum {

class CLineGapArray {
public:
    CLineGapArray() = default;
    ~CLineGapArray();
    CLineGapArray(const CLineGapArray &) = delete;
    CLineGapArray &operator=(const CLineGapArray &) = delete;
    CLineGapArray(CLineGapArray &&other) noexcept;
    CLineGapArray &operator=(CLineGapArray &&other) noexcept;

    std::size_t size() const { return m_capacity - (m_gapEnd - m_gapStart); }
    bool empty() const { return size() == 0; }
    std::size_t capacity() const { return m_capacity; }

    CTextLine &operator[](std::size_t i) { return m_data[i < m_gapStart ? i : i + (m_gapEnd - m_gapStart)]; }
    const CTextLine &operator[](std::size_t i) const
    {
        return m_data[i < m_gapStart ? i : i + (m_gapEnd - m_gapStart)];
    }
    CTextLine &back() { return (*this)[size() - 1]; }
    const CTextLine &back() const { return (*this)[size() - 1]; }

    // Inserts n records before position pos (throws std::bad_alloc when it cannot grow).
    void insert(std::size_t pos, const CTextLine *records, std::size_t n);
    void push_back(const CTextLine &record) { insert(size(), &record, 1); }
    // Removes the n records from pos on (their text is the caller's to free).
    void erase(std::size_t pos, std::size_t n);
    // Room to insert n more records without growing (so the insert cannot fail).
    void reserveGap(std::size_t n)
    {
        if (m_gapEnd - m_gapStart < n)
            grow(size() + n);
    }
    // Room for this many records in all.
    void reserve(std::size_t n);
    // Forgets every record and frees the storage.
    void clear();

private:
    void moveGapTo(std::size_t pos);
    void grow(std::size_t minimumCapacity);

    CTextLine *m_data = nullptr;
    std::size_t m_capacity = 0;
    std::size_t m_gapStart = 0;
    std::size_t m_gapEnd = 0;
};

} // namespace zephyrum
