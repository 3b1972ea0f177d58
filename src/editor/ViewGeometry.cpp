/*
 * Maps a fixed character grid onto window pixels. Columns and lines become document pixels when
 * multiplied by the cell size, and subtracting the scroll and adding the gutter turns those into
 * client pixels. The scroll limits are derived from totalWidth and totalHeight. clamped,
 * caretIntoView and centred return a new scroll position and leave scroll itself unchanged. Each
 * division guards its divisor with max(…, 1), so zero metrics never divide by zero.
 */
#include "editor/ViewGeometry.h"

#include <algorithm>
#include <cstdint>

namespace zephyrum {

void CViewGeometry::setGutter(bool selMargin, bool lineNumbers)
{
    // With charWidth 8, showing both the margin and the line numbers gives 19 + 48 = 67 pixels.
    gutterWidth = (selMargin ? SelMarginWidth : 0) + (lineNumbers ? 6 * charWidth : 0);
}

int CViewGeometry::toClient(std::int64_t pixel)
{
    // The bound is 2^29, so the sum or difference of two results still fits in an int.
    constexpr std::int64_t kFar = 1 << 29;
    return static_cast<int>(std::clamp<std::int64_t>(pixel, -kFar, kFar));
}

int CViewGeometry::lineAt(int y) const
{
    const std::int64_t doc = y + scroll.y;
    const std::int64_t line = doc / std::max(lineHeight, 1) - (doc < 0 ? 1 : 0);
    return static_cast<int>(std::clamp<std::int64_t>(line, 0, std::max(lineCount - 1, 0)));
}

int CViewGeometry::displayAt(int x) const
{
    const int cw = std::max(charWidth, 1);
    // Adding half a cell rounds to the nearest boundary. With charWidth 8 and no scroll or gutter,
    // x 11 gives 15 / 8 = column 1, and x 12 gives 16 / 8 = column 2.
    const std::int64_t offset = x + scroll.x - gutterWidth + cw / 2;
    return offset <= 0 ? 0 : static_cast<int>(std::min<std::int64_t>(offset / cw, INT32_MAX));
}

int CViewGeometry::visibleColumns() const
{
    return std::max(clientWidth - gutterWidth, 0) / std::max(charWidth, 1);
}

int CViewGeometry::visibleLines() const
{
    return std::max(clientHeight, 0) / std::max(lineHeight, 1);
}

std::int64_t CViewGeometry::totalWidth() const
{
    // Half the visible columns are added past the longest line. With longestLine 100, 80 visible
    // columns and charWidth 8, the width is 8 × 140 = 1120 pixels.
    return std::int64_t(charWidth) * (std::int64_t(longestLine) + visibleColumns() / 2);
}

std::int64_t CViewGeometry::totalHeight() const
{
    // One window height plus clientHeight % lineHeight is added past the last line, so maxScrollY
    // comes to lineCount × lineHeight. For 100 lines of 16 pixels in a 300-pixel window: 1600 +
    // 300 + 12 − 300 = 1612, rounded down to 1600.
    return std::int64_t(lineCount) * lineHeight + clientHeight + clientHeight % std::max(lineHeight, 1);
}

std::int64_t CViewGeometry::maxScrollX() const
{
    const std::int64_t room =
        std::max<std::int64_t>(totalWidth() - std::max(clientWidth - gutterWidth, 0), 0);
    // Rounding down to a multiple of charWidth keeps the largest scroll on a column boundary.
    return room / std::max(charWidth, 1) * charWidth;
}

std::int64_t CViewGeometry::maxScrollY() const
{
    const std::int64_t room = std::max<std::int64_t>(totalHeight() - clientHeight, 0);
    return room / std::max(lineHeight, 1) * lineHeight;
}

ScrollPoint CViewGeometry::clamped(ScrollPoint p) const
{
    // Only the bounds are rounded; a position below the maxima keeps its pixel offset.
    return {std::clamp<std::int64_t>(p.x, 0, maxScrollX()), std::clamp<std::int64_t>(p.y, 0, maxScrollY())};
}

ScrollPoint CViewGeometry::caretIntoView(int line, int display) const
{
    ScrollPoint to = scroll;
    const int cw = std::max(charWidth, 1);
    const int lh = std::max(lineHeight, 1);
    // The visible area in document pixels (right of the gutter), cut to whole lines less one.
    const std::int64_t left = scroll.x;
    const std::int64_t right = scroll.x + std::max(clientWidth - gutterWidth, 0);
    const std::int64_t top = scroll.y;
    // bottom is one line above the last whole visible line, but always at least one line below
    // top, even in a window shorter than two lines.
    const std::int64_t bottom = scroll.y + std::int64_t(std::max(visibleLines() - 1, 1)) * lh;
    const std::int64_t x = std::int64_t(display) * cw;
    const std::int64_t y = std::int64_t(line) * lh;
    if (x < left)
        to.x = x / cw * cw;
    else if (x >= right)
        to.x = std::max<std::int64_t>(x - (right - left) + 5 * cw, 0) / cw * cw;
    if (y < top)
        to.y = y;
    else if (y >= bottom)
        to.y = y - (bottom - top) + lh;
    to.y = std::max<std::int64_t>(to.y, 0);
    to.x = std::max<std::int64_t>(to.x, 0);
    return to;
}

ScrollPoint CViewGeometry::centred(int line) const
{
    const int lh = std::max(lineHeight, 1);
    return {0, std::max<std::int64_t>((std::int64_t(line) - clientHeight / 2 / lh) * lh, 0)};
}

bool CViewGeometry::lineVisible(int line) const
{
    const int y = yOfLine(line);
    // A line cut at the top or bottom edge counts as not visible; this test uses lineHeight
    // unguarded.
    return y >= 0 && y + lineHeight <= clientHeight;
}

int CViewGeometry::firstLineIn(int top) const
{
    const int lh = std::max(lineHeight, 1);
    return static_cast<int>(
        std::clamp<std::int64_t>(top / lh + scroll.y / lh, 0, std::max(lineCount - 1, 0)));
}

int CViewGeometry::lastLineIn(int bottom) const
{
    const int lh = std::max(lineHeight, 1);
    return static_cast<int>(
        std::clamp<std::int64_t>(bottom / lh + scroll.y / lh, 0, std::max(lineCount - 1, 0)));
}

} // namespace zephyrum
