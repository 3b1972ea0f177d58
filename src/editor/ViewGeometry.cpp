#include "editor/ViewGeometry.h"

#include <algorithm>

namespace zephyrum {

void CViewGeometry::setGutter(bool selMargin, bool lineNumbers)
{
    gutterWidth = (selMargin ? SelMarginWidth : 0) + (lineNumbers ? 6 * charWidth : 0);
}

int CViewGeometry::lineAt(int y) const
{
    const int line = (y + scroll.y) / std::max(lineHeight, 1) - (y + scroll.y < 0 ? 1 : 0);
    return std::clamp(line, 0, std::max(lineCount - 1, 0));
}

int CViewGeometry::displayAt(int x) const
{
    const int cw = std::max(charWidth, 1);
    const int offset = x + scroll.x - gutterWidth + cw / 2;
    return offset <= 0 ? 0 : offset / cw;
}

int CViewGeometry::visibleColumns() const
{
    return std::max(clientWidth - gutterWidth, 0) / std::max(charWidth, 1);
}

int CViewGeometry::visibleLines() const
{
    return std::max(clientHeight, 0) / std::max(lineHeight, 1);
}

int CViewGeometry::totalWidth() const
{
    return charWidth * (longestLine + visibleColumns() / 2);
}

int CViewGeometry::totalHeight() const
{
    return lineCount * lineHeight + clientHeight + clientHeight % std::max(lineHeight, 1);
}

int CViewGeometry::maxScrollX() const
{
    const int room = std::max(totalWidth() - std::max(clientWidth - gutterWidth, 0), 0);
    return room / std::max(charWidth, 1) * charWidth;
}

int CViewGeometry::maxScrollY() const
{
    const int room = std::max(totalHeight() - clientHeight, 0);
    return room / std::max(lineHeight, 1) * lineHeight;
}

ScrollPoint CViewGeometry::clamped(ScrollPoint p) const
{
    return {std::clamp(p.x, 0, maxScrollX()), std::clamp(p.y, 0, maxScrollY())};
}

ScrollPoint CViewGeometry::caretIntoView(int line, int display) const
{
    ScrollPoint to = scroll;
    const int cw = std::max(charWidth, 1);
    const int lh = std::max(lineHeight, 1);
    // The visible area in document pixels (right of the gutter), cut to whole lines less one.
    const int left = scroll.x;
    const int right = scroll.x + std::max(clientWidth - gutterWidth, 0);
    const int top = scroll.y;
    const int bottom = scroll.y + std::max(visibleLines() - 1, 1) * lh;
    const int x = display * cw;
    const int y = line * lh;
    if (x < left)
        to.x = x / cw * cw;
    else if (x >= right)
        to.x = std::max(x - (right - left) + 5 * cw, 0) / cw * cw;
    if (y < top)
        to.y = y;
    else if (y >= bottom)
        to.y = y - (bottom - top) + lh;
    to.y = std::max(to.y, 0);
    to.x = std::max(to.x, 0);
    return to;
}

ScrollPoint CViewGeometry::centred(int line) const
{
    const int lh = std::max(lineHeight, 1);
    return {0, std::max((line - clientHeight / 2 / lh) * lh, 0)};
}

bool CViewGeometry::lineVisible(int line) const
{
    const int y = yOfLine(line);
    return y >= 0 && y + lineHeight <= clientHeight;
}

int CViewGeometry::firstLineIn(int top) const
{
    const int lh = std::max(lineHeight, 1);
    return std::clamp(top / lh + scroll.y / lh, 0, std::max(lineCount - 1, 0));
}

int CViewGeometry::lastLineIn(int bottom) const
{
    const int lh = std::max(lineHeight, 1);
    return std::clamp(bottom / lh + scroll.y / lh, 0, std::max(lineCount - 1, 0));
}

} // namespace zephyrum
