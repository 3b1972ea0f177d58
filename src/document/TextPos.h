#pragma once
// Positions and ranges in the text: (line, column) pairs counted from 0, the column a byte index
// that may equal the line's length. Compared line first, then column.
#include <compare>
#include <cstdint>

namespace zephyrum {

struct CTextPos {
    std::int32_t line = 0;
    std::int32_t col = 0;

    friend constexpr bool operator==(const CTextPos &, const CTextPos &) = default;
    friend constexpr auto operator<=>(const CTextPos &, const CTextPos &) = default;
};

// A stream of text from start to end; empty when both are equal. Operations that need it ordered
// call normalised() first.
struct CTextRange {
    CTextPos start;
    CTextPos end;

    constexpr bool empty() const { return start == end; }
    // The same range with its ends in order.
    constexpr CTextRange normalised() const { return end < start ? CTextRange{end, start} : *this; }
    // True when start <= pos < end; never for an empty range.
    constexpr bool contains(CTextPos pos) const { return !empty() && start <= pos && pos < end; }

    friend constexpr bool operator==(const CTextRange &, const CTextRange &) = default;
};

} // namespace zephyrum
