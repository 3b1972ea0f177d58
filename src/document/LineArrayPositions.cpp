// The line array's read-only walks: counting and copying ranges, moving positions, checking them.
#include "document/LineArray.h"

#include "document/TextFormat.h"

#include <algorithm>

namespace zephyrum {

namespace {

bool isBlankChar(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n';
}

} // namespace

std::int64_t CLineArray::countChars(CTextRange r, std::int32_t format) const
{
    if (r.end.line == -1)
        r.end = endPos();
    if (r.empty() || m_count == 0)
        return 0;
    if (r.start.line == r.end.line)
        return r.end.col - r.start.col;
    const std::int64_t eol = static_cast<std::int64_t>(TextFormat::copyLineEnd(format).size());
    std::int64_t n = (length(r.start.line) - r.start.col) + eol;
    forEachText(r.start.line + 1, r.end.line, [&n, eol](std::string_view text) { n += std::int64_t(text.size()) + eol; });
    return n + r.end.col;
}

std::string CLineArray::getText(CTextRange r, std::int32_t format) const
{
    if (r.end.line == -1)
        r.end = endPos();
    std::string out;
    if (r.empty() || m_count == 0)
        return out;
    // Sizing with the same range and format lets the string be allocated once for the whole copy.
    out.reserve(static_cast<std::size_t>(countChars(r, format)));
    if (r.start.line == r.end.line) {
        out.append(text(r.start.line).substr(r.start.col, r.end.col - r.start.col));
        return out;
    }
    const std::string_view eol = TextFormat::copyLineEnd(format);
    out.append(text(r.start.line).substr(r.start.col));
    out.append(eol);
    forEachText(r.start.line + 1, r.end.line, [&out, eol](std::string_view text) {
        out.append(text);
        out.append(eol);
    });
    out.append(text(r.end.line).substr(0, r.end.col));
    return out;
}

// Rows or columns out of range, and the column just past the last character, read as '\n'. To a
// caller, every line then seems to end in a line break.
char CLineArray::charAt(std::int32_t line, std::int32_t col) const
{
    if (line < 0 || line >= lineCount() || col < 0)
        return '\n';
    const std::string_view t = text(line);
    return col < std::int32_t(t.size()) ? t[col] : '\n';
}

// A column may equal the line length, which is the place after the last character. From there the
// step goes to column 0 of the next line. At the end of the last line it returns false and leaves
// pos unchanged.
bool CLineArray::nextPos(CTextPos &pos) const
{
    if (pos.col + 1 > length(pos.line)) {
        if (pos.line + 1 >= lineCount())
            return false;
        pos = {pos.line + 1, 0};
        return true;
    }
    ++pos.col;
    return true;
}

// From column 0 the step lands at the end of the line above. At (0,0) it returns false and pos
// stays unchanged.
bool CLineArray::prevPos(CTextPos &pos) const
{
    if (pos.col > 0) {
        --pos.col;
        return true;
    }
    if (pos.line <= 0)
        return false;
    --pos.line;
    pos.col = length(pos.line);
    return true;
}

void CLineArray::movePos(CTextPos &pos, std::int64_t n) const
{
    // Whole lines at a time: a line end counts as one character.
    while (n > 0) {
        // Example: lines "abc" and "de", pos (0,1), n = 4. Here left = 2 and 4 > 2, so n becomes 4
        // - 3 = 1 and pos becomes (1,0). Then 1 <= 2 gives (1,1).
        std::int64_t left = length(pos.line) - pos.col;
        if (n <= left) {
            pos.col += static_cast<std::int32_t>(n);
            return;
        }
        // Moving past the last line stops at the end of the text instead of failing.
        if (pos.line + 1 >= lineCount()) {
            pos.col = length(pos.line);
            return;
        }
        n -= left + 1;
        pos = {pos.line + 1, 0};
    }
    while (n < 0) {
        if (-n <= pos.col) {
            pos.col += static_cast<std::int32_t>(n);
            return;
        }
        if (pos.line == 0) {
            pos.col = 0;
            return;
        }
        // Crossing back over a line start uses up the columns before pos plus one for the line
        // end.
        n += pos.col + 1;
        --pos.line;
        pos.col = length(pos.line);
    }
}

// Unlike prevPos, stepping back from (0,0) gives (0,0) rather than a failure.
CTextPos CLineArray::stepBack(CTextPos pos) const
{
    if (pos.col > 0)
        return {pos.line, pos.col - 1};
    if (pos.line > 0)
        return {pos.line - 1, length(pos.line - 1)};
    return {0, 0};
}

CTextPos CLineArray::endPos() const
{
    if (m_count == 0)
        return {0, 0};
    return {lineCount() - 1, length(lineCount() - 1)};
}

bool CLineArray::isValidPos(CTextPos pos) const
{
    // An empty array has only the single position (0,0).
    if (m_count == 0)
        return pos.line == 0 && pos.col == 0;
    return pos.line >= 0 && pos.line < lineCount() && pos.col >= 0 && pos.col <= length(pos.line);
}

bool CLineArray::isValidRange(const CTextRange &range) const
{
    // An empty range passes without its positions being checked.
    return range.empty() || (isValidPos(range.start) && isValidPos(range.end));
}

// A line of zero length counts as blank, because all_of holds on an empty range.
bool CLineArray::isBlank(std::int32_t line) const
{
    std::string_view t = text(line);
    return std::all_of(t.begin(), t.end(), isBlankChar);
}

} // namespace zephyrum
