#include "editor/DisplayIndex.h"

#include "base/DisplayColumns.h"

#include <algorithm>
#include <climits>

namespace zephyrum {

void CDisplayIndex::forgetFrom(int column)
{
    // A boundary depends on the bytes before it, and a stray byte just before it on up to three
    // bytes after it (they might have completed a sequence): keep those clear of the change.
    const int limit = column - 4;
    auto keep = std::min(static_cast<std::size_t>(std::max(column, 0) / kStride + 1), m_points.size());
    while (keep > 1 && m_points[keep - 1].column > limit)
        --keep;
    m_points.resize(keep); // the first boundary, (0, 0), always holds
}

CDisplayPoint CDisplayIndex::nearestBefore(std::string_view text, int column, int display, int tabSize)
{
    tabSize = clampTabSize(tabSize);
    if (tabSize != m_tabSize) {
        m_points.clear();
        m_tabSize = tabSize;
    }
    const int size = static_cast<int>(text.size());
    // A text cut shorter behind our back (every change should have come through forgetFrom) must
    // not leave a boundary past its end.
    while (!m_points.empty() && m_points.back().column > size)
        m_points.pop_back();
    if (m_points.empty())
        m_points.push_back({0, 0});
    // Count further boundaries while the last one is before the wanted place.
    while (m_points.back().column < size && m_points.back().column + kStride <= std::min(column, size) &&
           m_points.back().display <= display) {
        const CDisplayPoint last = m_points.back();
        const int target = static_cast<int>(m_points.size()) * kStride;
        int at = snapColumn(text, std::min(target, size));
        if (at < target && at < size)
            at = nextColumn(text, at);
        if (at <= last.column)
            break;
        m_points.push_back({at, displayColumn(text, at, tabSize, last.column, last.display)});
    }
    // The kept boundary to start from: the last one at or before both limits.
    auto it = std::upper_bound(m_points.begin(), m_points.end(), CDisplayPoint{column, display},
                               [](const CDisplayPoint &want, const CDisplayPoint &p) {
                                   return p.column > want.column || p.display > want.display;
                               });
    return it == m_points.begin() ? m_points.front() : *(it - 1);
}

int CDisplayIndex::displayOf(std::string_view text, int column, int tabSize)
{
    const CDisplayPoint from =
        nearestBefore(text, std::min(column, static_cast<int>(text.size())), INT_MAX, tabSize);
    return displayColumn(text, column, tabSize, from.column, from.display);
}

CDisplayPoint CDisplayIndex::atDisplay(std::string_view text, int display, int tabSize)
{
    const CDisplayPoint from = nearestBefore(text, INT_MAX, display, tabSize);
    CDisplayPoint out;
    out.column = columnFromDisplay(text, display, tabSize, from.column, from.display, &out.display);
    return out;
}

} // namespace zephyrum
