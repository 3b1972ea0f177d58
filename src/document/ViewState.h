#pragma once
// Where a view's caret and selection are, without any window: what undo, redo, the clipboard
// commands and the block operations act on. The text view keeps one and repaints or scrolls when
// the setters run (they are virtual for that).
#include "document/TextPos.h"

#include <cstdint>

namespace zephyrum {

class CViewState {
public:
    CViewState() = default;
    virtual ~CViewState() = default;

    CTextPos caret() const { return m_caret; }
    virtual void setCaret(CTextPos caret) { m_caret = caret; }

    // The selection in order; with nothing selected, the caret as both ends.
    CTextRange selection() const { return m_selection.empty() ? CTextRange{m_caret, m_caret} : m_selection; }
    bool hasSelection() const { return !m_selection.empty(); }
    // Stores the range in order (an empty range clears the selection).
    virtual void setSelection(CTextRange range) { m_selection = range.normalised(); }
    void clearSelection() { setSelection({m_caret, m_caret}); }

    // Where a mouse selection or a Shift-extension began; dragging extends from it.
    CTextRange anchor() const { return m_anchor; }
    void setAnchor(CTextRange anchor) { m_anchor = anchor; }

    // The display column Up, Down, Page Up and Page Down aim for.
    std::int32_t goalColumn() const { return m_goalColumn; }
    void setGoalColumn(std::int32_t column) { m_goalColumn = column; }

    // Asks the view to bring the caret into sight; nothing to do without a window.
    virtual void scrollCaretIntoView() {}

private:
    CTextPos m_caret;
    CTextRange m_selection;
    CTextRange m_anchor;
    std::int32_t m_goalColumn = 0;
};

} // namespace zephyrum
