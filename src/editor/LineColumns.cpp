#include "editor/LineColumns.h"

#include "base/DisplayColumns.h"
#include "document/Hint.h"
#include "document/TextDoc.h"

namespace zephyrum {

namespace {

// Lines at least this long keep their boundaries.
constexpr std::size_t kLongLine = 4 * CDisplayIndex::kStride;
// The most long lines kept at once; more (a file of many long lines scrolled through) start over.
constexpr std::size_t kMaxKeptLines = 256;

} // namespace

CDisplayIndex &CLineColumns::indexOf(int line)
{
    if (m_lines.size() >= kMaxKeptLines && !m_lines.count(line))
        m_lines.clear();
    return m_lines[line];
}

int CLineColumns::displayOf(CTextPos pos, int tabSize)
{
    if (pos.line < 0 || pos.line >= m_doc.lineCount())
        return pos.col;
    const std::string_view text = m_doc.lineText(pos.line);
    if (text.size() < kLongLine)
        return displayColumn(text, pos.col, tabSize);
    return indexOf(pos.line).displayOf(text, pos.col, tabSize);
}

CDisplayPoint CLineColumns::atDisplay(int line, int display, int tabSize)
{
    const std::string_view text = m_doc.lineText(line);
    if (text.size() < kLongLine) {
        CDisplayPoint p;
        p.column = columnFromDisplay(text, display, tabSize, 0, 0, &p.display);
        return p;
    }
    return indexOf(line).atDisplay(text, display, tabSize);
}

void CLineColumns::onHint(const CHint &hint)
{
    if (m_lines.empty())
        return;
    auto forgetLinesFrom = [this](int first) {
        std::erase_if(m_lines, [first](const auto &entry) { return entry.first >= first; });
    };
    switch (hint.code) {
    case HintLineChanged:
    case HintCharDeleted:
    case HintDeletedInLine:
        if (auto it = m_lines.find(hint.line); it != m_lines.end())
            it->second.forgetFrom(hint.col);
        break;
    case HintMultiLineDeleted:
        // The line keeps its text before the column; the lines after it have moved.
        if (auto it = m_lines.find(hint.line); it != m_lines.end())
            it->second.forgetFrom(hint.col);
        forgetLinesFrom(hint.line + 1);
        break;
    case HintLinesChanged:
        forgetLinesFrom(hint.line);
        break;
    case HintSaved:
        break;
    default: // reloaded, tab size or language, settings: everything may have moved
        m_lines.clear();
        break;
    }
}

} // namespace zephyrum
