// Display columns of the view's positions. A line of a few kilobytes is counted from its start; a
// longer one through boundaries the view keeps, so that the caret, a mouse click or a repaint at
// the end of a 200 MB line costs no more than at the end of a short one.
#include "view/TextView.h"

#include "base/DisplayColumns.h"
#include "document/Hint.h"
#include "document/TextDoc.h"

#include <algorithm>

namespace zephyrum {

namespace {

// Lines at least this long keep their boundaries.
constexpr std::size_t kLongLine = 4 * CDisplayIndex::kStride;
// The most long lines kept at once; more (a file of many long lines scrolled through) start over.
constexpr std::size_t kMaxKeptLines = 256;

} // namespace

int CTextView::displayOf(CTextPos pos) const
{
    if (pos.line < 0 || pos.line >= m_doc->lineCount())
        return pos.col;
    const std::string_view text = m_doc->lineText(pos.line);
    if (text.size() < kLongLine)
        return displayColumn(text, pos.col, tabSize());
    if (m_displayIndex.size() >= kMaxKeptLines && !m_displayIndex.count(pos.line))
        m_displayIndex.clear();
    return m_displayIndex[pos.line].displayOf(text, pos.col, tabSize());
}

CDisplayPoint CTextView::atDisplay(int line, int display) const
{
    const std::string_view text = m_doc->lineText(line);
    if (text.size() < kLongLine) {
        CDisplayPoint p;
        p.column = columnFromDisplay(text, display, tabSize(), 0, 0, &p.display);
        return p;
    }
    if (m_displayIndex.size() >= kMaxKeptLines && !m_displayIndex.count(line))
        m_displayIndex.clear();
    return m_displayIndex[line].atDisplay(text, display, tabSize());
}

void CTextView::forgetDisplayIndex(const CHint &hint)
{
    if (m_displayIndex.empty())
        return;
    auto forgetLinesFrom = [this](int first) {
        std::erase_if(m_displayIndex, [first](const auto &entry) { return entry.first >= first; });
    };
    switch (hint.code) {
    case HintLineChanged:
    case HintCharDeleted:
    case HintDeletedInLine:
        if (auto it = m_displayIndex.find(hint.line); it != m_displayIndex.end())
            it->second.forgetFrom(hint.col);
        break;
    case HintMultiLineDeleted:
        // The line keeps its text before the column; the lines after it have moved.
        if (auto it = m_displayIndex.find(hint.line); it != m_displayIndex.end())
            it->second.forgetFrom(hint.col);
        forgetLinesFrom(hint.line + 1);
        break;
    case HintLinesChanged:
        forgetLinesFrom(hint.line);
        break;
    case HintSaved:
        break;
    default: // reloaded, tab size or language, settings: everything may have moved
        m_displayIndex.clear();
        break;
    }
}

} // namespace zephyrum
