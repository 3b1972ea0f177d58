/*
 * Maps between byte columns of a line and display cells. charAt decodes one UTF-8 character or
 * falls back to a single Windows-1252 byte, and isWideChar picks one or two cells. The column
 * helpers step, snap and convert positions from those results. displayColumn and columnFromDisplay
 * expand tabs from the running display count and can resume from a known boundary pair.
 */
#include "base/DisplayColumns.h"

#include <algorithm>
#include <iterator>

namespace zephyrum {

int clampTabSize(int tabSize)
{
    // Any value below 1 becomes 1, so the tab-stop modulo in the scans below never divides by
    // zero.
    return std::clamp(tabSize, 1, 64);
}

char32_t windows1252(unsigned char byte)
{
    static const char16_t high[32] = {
        0x20AC, 0x81, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D, 0x017D, 0x8F,
        0x90, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D, 0x017E, 0x0178};
    // Only 0x80..0x9F are looked up in the 32-entry table; every other byte maps to the same code
    // value.
    if (byte >= 0x80 && byte < 0xA0)
        return high[byte - 0x80];
    return byte;
}

bool isWideChar(char32_t c)
{
    struct Range { char32_t first, last; };
    static const Range wide[] = {
        {0x1100, 0x115F}, {0x231A, 0x231B}, {0x2329, 0x232A}, {0x23E9, 0x23EC}, {0x23F0, 0x23F0},
        {0x23F3, 0x23F3}, {0x25FD, 0x25FE}, {0x2614, 0x2615}, {0x2648, 0x2653}, {0x267F, 0x267F},
        {0x2693, 0x2693}, {0x26A1, 0x26A1}, {0x26AA, 0x26AB}, {0x26BD, 0x26BE}, {0x26C4, 0x26C5},
        {0x26CE, 0x26CE}, {0x26D4, 0x26D4}, {0x26EA, 0x26EA}, {0x26F2, 0x26F3}, {0x26F5, 0x26F5},
        {0x26FA, 0x26FA}, {0x26FD, 0x26FD}, {0x2705, 0x2705}, {0x270A, 0x270B}, {0x2728, 0x2728},
        {0x274C, 0x274C}, {0x274E, 0x274E}, {0x2753, 0x2755}, {0x2757, 0x2757}, {0x2795, 0x2797},
        {0x27B0, 0x27B0}, {0x27BF, 0x27BF}, {0x2B1B, 0x2B1C}, {0x2B50, 0x2B50}, {0x2B55, 0x2B55},
        {0x2E80, 0x303E}, {0x3041, 0x33FF}, {0x3400, 0x4DBF}, {0x4E00, 0x9FFF}, {0xA000, 0xA4CF},
        {0xA960, 0xA97F}, {0xAC00, 0xD7A3}, {0xF900, 0xFAFF}, {0xFE10, 0xFE19}, {0xFE30, 0xFE6F},
        {0xFF00, 0xFF60}, {0xFFE0, 0xFFE6}, {0x16FE0, 0x16FE4}, {0x17000, 0x18CFF},
        {0x1B000, 0x1B2FF}, {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF}, {0x1F18E, 0x1F18E},
        {0x1F191, 0x1F19A}, {0x1F200, 0x1F251}, {0x1F300, 0x1F64F}, {0x1F680, 0x1F6FF},
        {0x1F7E0, 0x1F7EB}, {0x1F90C, 0x1F9FF}, {0x1FA70, 0x1FAFF}, {0x20000, 0x2FFFD},
        {0x30000, 0x3FFFD}};
    // Below the first range's start every character is narrow, so no search is needed.
    if (c < 0x1100)
        return false;
    // The ranges are sorted and disjoint, and upper_bound finds the first range starting after c,
    // so only the range before it can hold c. Example: c = 0x5000 lands on {0xA000, ...}, and the
    // previous range {0x4E00, 0x9FFF} contains it.
    auto it = std::upper_bound(std::begin(wide), std::end(wide), c,
                               [](char32_t v, const Range &r) { return v < r.first; });
    return it != std::begin(wide) && c <= std::prev(it)->last;
}

CharInfo charAt(std::string_view text, int column)
{
    CharInfo info;
    auto byte = [&](int i) { return static_cast<unsigned char>(text[static_cast<size_t>(i)]); };
    const unsigned char b0 = byte(column);
    const int size = static_cast<int>(text.size());
    if (b0 < 0x80) {
        info.code = b0;
        return info;
    }
    int need = 0;
    char32_t code = 0;
    char32_t minimum = 0;
    // Lead bytes 0xC0, 0xC1 and 0xF5..0xFF, and stray continuation bytes, leave need at 0 and so
    // are treated as invalid.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1; code = b0 & 0x1F; minimum = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2; code = b0 & 0x0F; minimum = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3; code = b0 & 0x07; minimum = 0x10000;
    }
    // All continuation bytes must lie inside the text: column + need is the index of the last one.
    bool ok = need > 0 && column + need < size;
    for (int i = 1; ok && i <= need; ++i) {
        const unsigned char b = byte(column + i);
        if ((b & 0xC0) != 0x80)
            ok = false;
        else
            code = (code << 6) | (b & 0x3F);
    }
    // Overlong forms, values past U+10FFFF and surrogate code points are rejected even when the
    // byte pattern is well formed.
    if (ok && (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)))
        ok = false;
    if (!ok) {
        info.code = windows1252(b0);
        info.valid = false;
        return info;
    }
    info.code = code;
    info.bytes = need + 1;
    info.cells = isWideChar(code) ? 2 : 1;
    return info;
}

int nextColumn(std::string_view text, int column)
{
    if (column < 0)
        return 0;
    if (column >= static_cast<int>(text.size()))
        return column + 1;
    return column + charAt(text, column).bytes;
}

int snapColumn(std::string_view text, int column)
{
    const int size = static_cast<int>(text.size());
    if (column <= 0 || column >= size)
        return std::max(column, 0);
    // A UTF-8 sequence is at most 4 bytes long: start a little before and walk forwards.
    int start = column;
    // Backs up over at most three continuation bytes to a possible lead byte, then decodes
    // forward. If that sequence proves invalid, each byte counts as its own character and the walk
    // ends on column itself.
    for (int back = 0; back < 3 && start > 0 &&
                       (static_cast<unsigned char>(text[static_cast<size_t>(start)]) & 0xC0) == 0x80;
         ++back)
        --start;
    int pos = start;
    while (pos < column) {
        const int next = pos + charAt(text, pos).bytes;
        if (next > column)
            return pos;
        pos = next;
    }
    return pos;
}

int prevColumn(std::string_view text, int column)
{
    if (column <= 0)
        return 0;
    if (column > static_cast<int>(text.size()))
        return column - 1;
    // column - 1 may land inside a multi-byte character, so it is snapped back to that character's
    // first byte.
    return snapColumn(text, column - 1);
}

int displayColumn(std::string_view text, int column, int tabSize, int startColumn, int startDisplay)
{
    tabSize = clampTabSize(tabSize);
    const int size = static_cast<int>(text.size());
    // Only bytes inside the text are scanned; columns beyond it are added one cell each after the
    // loop.
    const int end = std::min(column, size);
    int display = startDisplay;
    int pos = startColumn;
    while (pos < end) {
        const unsigned char b = static_cast<unsigned char>(text[static_cast<size_t>(pos)]);
        if (b == '\t') {
            // A tab reaches the next multiple of tabSize: at display 5 with size 4 it adds 3,
            // reaching 8.
            display += tabSize - display % tabSize;
            ++pos;
        } else if (b < 0x80) {
            ++display;
            ++pos;
        } else {
            const CharInfo info = charAt(text, pos);
            display += info.cells;
            pos += info.bytes;
        }
    }
    if (column > size)
        display += column - size;
    return display;
}

int displayLength(std::string_view text, int tabSize)
{
    return displayColumn(text, static_cast<int>(text.size()), tabSize);
}

int columnFromDisplay(std::string_view text, int targetDisplay, int tabSize, int startColumn,
                      int startDisplay, int *displayOut)
{
    tabSize = clampTabSize(tabSize);
    const int size = static_cast<int>(text.size());
    int display = startDisplay;
    int pos = startColumn;
    while (pos < size && display < targetDisplay) {
        const unsigned char b = static_cast<unsigned char>(text[static_cast<size_t>(pos)]);
        int cells = 1;
        int bytes = 1;
        if (b == '\t') {
            cells = tabSize - display % tabSize;
        } else if (b >= 0x80) {
            const CharInfo info = charAt(text, pos);
            cells = info.cells;
            bytes = info.bytes;
        }
        // Example: a tab at display 2 with tab size 4 spans cells 2 and 3, so target 3 stops at
        // the tab's column with display 2. A one-cell character cannot overshoot because display
        // is still below the target.
        if (display + cells > targetDisplay && cells > 1)
            break; // the target lies inside a tab or wide character: stop before it
        display += cells;
        pos += bytes;
    }
    if (displayOut)
        *displayOut = display;
    return pos;
}

} // namespace zephyrum
