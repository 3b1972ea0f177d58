#pragma once
// A handle on one line of a CLineArray: its bytes without any line end and its bookmark. It is a
// line number and the array, cheap to copy; inserting or removing lines above it makes it name
// another line. Only CLineArray changes the text. The lexer's states live apart, in the
// document's CLineStateCache.
#include <cstdint>
#include <string_view>

namespace zephyrum {

class CLineArray;

class CTextLine {
public:
    std::string_view text() const;
    std::int32_t length() const { return static_cast<std::int32_t>(text().size()); }

    bool bookmarked() const;
    void setBookmarked(bool on);

private:
    friend class CLineArray;
    CTextLine(CLineArray *array, std::int32_t line) : m_array(array), m_line(line) {}

    CLineArray *m_array;
    std::int32_t m_line;
};

} // namespace zephyrum
