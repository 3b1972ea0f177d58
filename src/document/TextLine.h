#pragma once
// One line of the buffer: its bytes without any line end and the bookmark flag. The record is 16
// bytes and trivially copyable so the line array can move lines with one memmove; the text either
// lives in storage the array adopted in one block when a file was read (borrowed, never freed
// singly) or in the line's own heap block once the line is edited. Only CLineArray changes the
// text. The lexer's states live apart, in the document's CLineStateCache.
#include <cstdint>
#include <string_view>

namespace zephyrum {

class CTextLine {
public:
    std::string_view text() const { return {m_data, m_length}; }
    std::int32_t length() const { return static_cast<std::int32_t>(m_length); }

    bool bookmarked() const { return (m_capacityAndFlag & BookmarkBit) != 0; }
    void setBookmarked(bool on)
    {
        m_capacityAndFlag = on ? (m_capacityAndFlag | BookmarkBit) : (m_capacityAndFlag & ~BookmarkBit);
    }

private:
    friend class CLineArray;
    static constexpr std::uint32_t BookmarkBit = 0x80000000u;

    std::uint32_t capacity() const { return m_capacityAndFlag & ~BookmarkBit; }
    void setCapacity(std::uint32_t capacity) { m_capacityAndFlag = (m_capacityAndFlag & BookmarkBit) | capacity; }

    char *m_data = nullptr;
    std::uint32_t m_length = 0;
    std::uint32_t m_capacityAndFlag = 0; // owned capacity (0 = borrowed or none) and the bookmark bit
};

static_assert(sizeof(CTextLine) <= 16, "a line record must stay compact: one is kept per line");

} // namespace zephyrum
