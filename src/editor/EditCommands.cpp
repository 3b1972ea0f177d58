/*
 * Carries out the editing keys and block commands on a CTextDoc for one view's CViewState, and
 * records each text change in the history for undo. Most commands first check allowed(), then
 * clear the redo stack, and edit through the document, deleteRange or replaceRange. They then
 * record the change and call finish. finish clamps the caret, resets the goal column and scrolls.
 * replaceRange is the common path for replacing the selection. It records an insert, a delete or a
 * replace depending on which side is empty.
 */
#include "editor/EditCommands.h"

#include "editor/CaretMotion.h"
#include "base/DisplayColumns.h"
#include "document/BlockIndent.h"
#include "document/SelectionEdit.h"
#include "document/TextDoc.h"
#include "document/TextMove.h"
#include "document/ViewState.h"

#include <algorithm>

namespace zephyrum {

CEditCommands::CEditCommands(CTextDoc &doc, CViewState &state) : m_doc(doc), m_state(state), m_columns(doc)
{
}

CEditCommands::~CEditCommands() = default;

int CEditCommands::tabSize() const
{
    // Every column calculation here uses this clamped tab size.
    return clampTabSize(m_doc.tabSize());
}

bool CEditCommands::allowed()
{
    // A readOnly callback, when set, takes the place of the document's own flag; a refused edit
    // calls refuse if that is set.
    if (readOnly ? readOnly() : m_doc.isReadOnly()) {
        if (refuse)
            refuse();
        return false;
    }
    return true;
}

void CEditCommands::finish(CTextPos caret)
{
    // The caret is clamped first, so a position past a line's end or below the last line lands on
    // a valid boundary. The goal column is reset so the next Up or Down aims from the new place.
    caret = clampPos(m_doc.lines(), caret);
    m_state.setCaret(caret);
    m_state.setGoalColumn(m_columns.displayOf(caret, tabSize()));
    m_state.scrollCaretIntoView();
}

bool CEditCommands::insertAt(CTextPos pos, std::string_view text)
{
    CTextPos end = pos;
    // insertText moves end past the inserted text; a failed insert records nothing.
    if (!m_doc.insertText(end, text))
        return false;
    m_history.recordInsert(m_doc, pos, end, std::string(text), m_state.caret(), end);
    return true;
}

bool CEditCommands::deleteRange(CTextRange range, CTextPos caretAfter)
{
    range = range.normalised();
    if (range.empty())
        return false;
    // The removed text is read with format 0 (Unix, line feeds) before deleting, so the history
    // keeps it. An empty range records nothing.
    std::string removed = m_doc.lines().getText(range, 0);
    const CTextPos before = m_state.caret();
    m_doc.deleteRange(range);
    m_history.recordDelete(m_doc, range.start, range.end, std::move(removed), before, caretAfter);
    return true;
}

bool CEditCommands::replaceRange(CTextRange range, std::string_view text, CTextPos caretAfter, bool select)
{
    range = range.normalised();
    const CTextPos before = m_state.caret();
    // If both sides are empty, nothing changes and false is returned.
    std::string removed = range.empty() ? std::string() : m_doc.lines().getText(range, 0);
    if (removed.empty() && text.empty())
        return false;
    // The selection collapses to the range start before the text changes, so it never points into
    // removed text.
    m_state.setSelection({range.start, range.start});
    if (!range.empty())
        m_doc.deleteRange(range);
    CTextPos end = range.start;
    if (!text.empty())
        m_doc.insertText(end, text);
    // A caretAfter with a negative line means the end of the inserted text.
    if (caretAfter.line < 0)
        caretAfter = end;
    if (removed.empty())
        m_history.recordInsert(m_doc, range.start, end, std::string(text), before, caretAfter);
    else if (text.empty())
        m_history.recordDelete(m_doc, range.start, range.end, std::move(removed), before, caretAfter);
    else
        m_history.recordReplace(m_doc, range.start, std::move(removed), std::string(text), before, caretAfter);
    finish(caretAfter);
    // With select, the inserted text becomes both the selection and the anchor, set after finish
    // has placed the caret.
    if (select) {
        m_state.setSelection({range.start, end});
        m_state.setAnchor({range.start, end});
    }
    return true;
}

bool CEditCommands::replaceSelectionCommand(std::string_view text, bool selectInserted)
{
    if (!allowed())
        return false;
    m_history.redoStack().clear();
    return replaceRange(m_state.selection(), text, {-1, 0}, selectInserted);
}

bool CEditCommands::typeChar(std::string_view utf8, bool overwrite)
{
    if (!allowed() || utf8.empty())
        return false;
    m_history.redoStack().clear();
    if (m_state.hasSelection())
        return replaceRange(m_state.selection(), utf8, {-1, 0}, false);
    // An empty document has no line to clamp into, so the text goes straight to (0, 0).
    if (m_doc.lineCount() == 0) {
        CTextPos end{0, 0};
        m_doc.insertText(end, utf8);
        m_history.recordInsert(m_doc, {0, 0}, end, std::string(utf8), {0, 0}, end);
        finish(end);
        return true;
    }
    const CTextPos caret = clampPos(m_doc.lines(), m_state.caret());
    const std::string_view line = m_doc.lineText(caret.line);
    const int display = m_columns.displayOf(caret, tabSize());
    const bool white = utf8 == " " || utf8 == "\t";
    // A non-blank character typed at or past the right margin breaks the line at wrapBreakColumn.
    // The tail, with the character put in at the caret's place, moves to a new line indented by
    // the left margin. For example, with break 8, left margin 2 and 'x' typed at column 11, 'x'
    // goes at tail index 3 and the caret lands at (line+1, 6).
    if (settings.wordWrap && !white && display >= settings.rightMargin && settings.rightMargin > 0) {
        const int breakAt = wrapBreakColumn(line, settings.rightMargin, tabSize());
        const int lm = std::max(settings.leftMargin, 0);
        std::string tail(line.substr(static_cast<size_t>(breakAt)));
        const int at = std::clamp(caret.col - breakAt, 0, static_cast<int>(tail.size()));
        tail.insert(static_cast<size_t>(at), utf8);
        const std::string inserted = "\n" + std::string(static_cast<size_t>(lm), ' ') + tail;
        const CTextPos after{caret.line + 1, lm + at + static_cast<int>(utf8.size())};
        return replaceRange({{caret.line, breakAt}, {caret.line, static_cast<int>(line.size())}}, inserted, after, false);
    }
    // Overwrite replaces the whole character under the caret, up to nextColumn; at the line's end
    // it falls through to a plain insert.
    if (overwrite && caret.col < static_cast<int>(line.size())) {
        const int next = nextColumn(line, caret.col);
        return replaceRange({caret, {caret.line, next}}, utf8, {caret.line, caret.col + static_cast<int>(utf8.size())}, false);
    }
    CTextPos end = caret;
    m_doc.insertText(end, utf8);
    m_history.recordInsert(m_doc, caret, end, std::string(utf8), caret, end);
    finish(end);
    return true;
}

bool CEditCommands::newLine()
{
    if (!allowed())
        return false;
    m_history.redoStack().clear();
    if (m_state.hasSelection())
        return replaceRange(m_state.selection(), "\n", {-1, 0}, false);
    const CTextPos caret = clampPos(m_doc.lines(), m_state.caret());
    // Auto-indent inserts a newline followed by the leading white space leadingWhite finds for the
    // caret's line and column, recorded as an insert; without it the line is split and recorded as
    // a split.
    if (settings.autoIndent && m_doc.lineCount() > 0) {
        const std::string text = "\n" + std::string(leadingWhite(m_doc.lineText(caret.line), caret.col));
        CTextPos end = caret;
        m_doc.insertText(end, text);
        m_history.recordInsert(m_doc, caret, end, text, caret, end);
        finish(end);
        return true;
    }
    m_doc.splitLine(caret.line, caret.col);
    m_history.recordSplit(m_doc, caret, {caret.line + 1, 0});
    finish({caret.line + 1, 0});
    return true;
}

bool CEditCommands::backspace()
{
    if (!allowed())
        return false;
    m_history.redoStack().clear();
    if (m_state.hasSelection())
        return replaceRange(m_state.selection(), {}, {-1, 0}, false);
    const CTextPos caret = clampPos(m_doc.lines(), m_state.caret());
    // There is nothing before (0, 0) or in an empty document to delete.
    if (m_doc.lineCount() == 0 || (caret.line == 0 && caret.col == 0))
        return false;
    const std::string_view line = m_doc.lineText(caret.line);
    // At column 0 the line joins the previous one, and the caret goes to where that line ended; a
    // previous line of 5 bytes puts it at (line-1, 5).
    if (caret.col == 0) {
        const CTextPos join{caret.line - 1, m_doc.lineLength(caret.line - 1)};
        m_doc.joinLines(caret.line - 1);
        m_history.recordJoin(m_doc, join, caret, join);
        finish(join);
        return true;
    }
    int from = prevColumn(line, caret.col);
    // On a blank line the deletion reaches back blankBackspaceLength bytes for the tab size,
    // instead of one character.
    if (isBlankLine(line))
        from = caret.col - blankBackspaceLength(line, caret.col, tabSize());
    const CTextPos start{caret.line, from};
    deleteRange({start, caret}, start);
    finish(start);
    return true;
}

bool CEditCommands::deleteForward()
{
    if (!allowed())
        return false;
    m_history.redoStack().clear();
    if (m_state.hasSelection())
        return replaceRange(m_state.selection(), {}, {-1, 0}, false);
    if (m_doc.lineCount() == 0)
        return false;
    const CTextPos caret = clampPos(m_doc.lines(), m_state.caret());
    const std::string_view line = m_doc.lineText(caret.line);
    // Delete removes the next whole character. At a line end it joins the next line, and at the
    // last line's end it does nothing.
    if (caret.col < static_cast<int>(line.size())) {
        deleteRange({caret, {caret.line, nextColumn(line, caret.col)}}, caret);
        finish(caret);
        return true;
    }
    if (caret.line + 1 >= m_doc.lineCount())
        return false;
    m_doc.joinLines(caret.line);
    m_history.recordJoin(m_doc, caret, caret, caret);
    finish(caret);
    return true;
}

bool CEditCommands::tabKey(bool shift, bool overwrite)
{
    if (!allowed())
        return false;
    const CTextRange sel = m_state.selection();
    // A selection over several lines turns Tab into a block indent; Shift+Tab unindents in every
    // case.
    if (sel.start.line != sel.end.line)
        return shift ? unindent() : indent();
    if (shift)
        return unindent();
    m_history.redoStack().clear();
    const int ts = tabSize();
    if (m_doc.lineCount() == 0)
        return typeChar(settings.insertSpaces ? std::string(static_cast<size_t>(ts), ' ') : "\t", false);
    const CTextPos caret = clampPos(m_doc.lines(), m_state.caret());
    const std::string_view line = m_doc.lineText(caret.line);
    // In overwrite mode Tab moves to the next tab stop without typing. With tab size 4 at display
    // 5, n = 3 and the aim is display 8. If the line ends before that stop, target falls short.
    // Padding is then appended at the line's end: a tab, or spaces to the stop after the line's
    // end.
    if (overwrite) {
        m_state.clearSelection();
        const int display = displayColumn(line, caret.col, ts);
        const int n = ts - display % ts;
        const int target = columnFromDisplay(line, display + n, ts);
        if (displayColumn(line, target, ts) == display + n) {
            finish({caret.line, target});
            return true;
        }
        const int endDisplay = displayLength(line, ts);
        const std::string pad = settings.insertSpaces ? std::string(static_cast<size_t>(ts - endDisplay % ts), ' ') : "\t";
        const CTextPos end{caret.line, static_cast<int>(line.size())};
        CTextPos after = end;
        m_doc.insertText(after, pad);
        m_history.recordInsert(m_doc, end, after, pad, caret, after);
        finish(after);
        return true;
    }
    // Otherwise the selection, or the caret, is replaced by a tab or by spaces to the next stop
    // from the start; tab size 8 at display 3 gives 5 spaces.
    const int startDisplay = displayColumn(line, sel.start.col, ts);
    const std::string text = settings.insertSpaces ? std::string(static_cast<size_t>(ts - startDisplay % ts), ' ') : "\t";
    return replaceRange(sel, text, {-1, 0}, false);
}

bool CEditCommands::indent()
{
    if (!allowed())
        return false;
    m_history.redoStack().clear();
    // BlockIndent changes the text and records it using the state and the history; here only the
    // goal column follows the caret.
    if (!BlockIndent::indent(m_doc, m_state, m_history, indentText(tabSize(), settings.insertSpaces)))
        return false;
    m_state.setGoalColumn(m_columns.displayOf(m_state.caret(), tabSize()));
    return true;
}

bool CEditCommands::unindent()
{
    if (!allowed())
        return false;
    m_history.redoStack().clear();
    if (!BlockIndent::unindent(m_doc, m_state, m_history, tabSize()))
        return false;
    m_state.setGoalColumn(m_columns.displayOf(m_state.caret(), tabSize()));
    return true;
}

bool CEditCommands::tabify(bool toTabs)
{
    if (!m_state.hasSelection() || !allowed())
        return false;
    const CTextRange sel = m_state.selection();
    const std::string text = m_doc.lines().getText(sel, 0);
    // The selection's starting display column is passed so tab stops in the converted text line up
    // with the line itself.
    const int start = m_columns.displayOf(sel.start, tabSize());
    const std::string result = toTabs ? zephyrum::tabify(text, start, tabSize()) : untabify(text, start, tabSize());
    // An unchanged result is neither applied nor recorded, and the redo stack is kept.
    if (result == text)
        return false;
    m_history.redoStack().clear();
    return replaceRange(sel, result, {-1, 0}, false);
}

bool CEditCommands::changeCase(CaseChange change)
{
    if (!m_state.hasSelection() || !allowed())
        return false;
    const CTextRange sel = m_state.selection();
    const std::string text = m_doc.lines().getText(sel, 0);
    const std::string result = zephyrum::changeCase(text, change);
    if (result == text)
        return false;
    m_history.redoStack().clear();
    return replaceRange(sel, result, {-1, 0}, false);
}

bool CEditCommands::refill(RefillMode mode)
{
    if (m_doc.lineCount() == 0 || !allowed())
        return false;
    CTextRange range = m_state.selection();
    const bool hadSelection = m_state.hasSelection();
    if (hadSelection) {
        // A selection ending at a line start keeps that line break out of the paragraph.
        if (range.end.col == 0 && range.end.line > range.start.line)
            range.end = {range.end.line - 1, m_doc.lineLength(range.end.line - 1)};
    } else {
        // Without a selection the paragraph is the run of non-blank lines around the caret; a
        // blank caret line returns false without the refusal sound.
        const int line = m_state.caret().line;
        if (m_doc.lines().isBlank(line))
            return false;
        int first = line;
        while (first > 0 && !m_doc.lines().isBlank(first - 1))
            --first;
        int last = line;
        while (last + 1 < m_doc.lineCount() && !m_doc.lines().isBlank(last + 1))
            ++last;
        range = {{first, 0}, {last, m_doc.lineLength(last)}};
    }
    const std::string text = m_doc.lines().getText(range, 0);
    const auto result = zephyrum::refill(text, mode, {settings.leftMargin, settings.rightMargin, tabSize(), settings.insertSpaces});
    // An empty result from refill plays the refusal sound and changes nothing.
    if (!result) {
        if (refuse)
            refuse();
        return false;
    }
    if (*result == text)
        return false;
    m_history.redoStack().clear();
    // The caret returns to the paragraph start, and a refilled selection stays selected.
    replaceRange(range, *result, range.start, hadSelection);
    return true;
}

bool CEditCommands::htmlTag(std::string_view open, std::string_view close)
{
    if (!allowed())
        return false;
    const CTextRange sel = m_state.selection();
    // The tags wrap the selected text, or nothing at the caret, and are put in with a single
    // replaceRange.
    std::string text(open);
    text += m_doc.lines().getText(sel, 0);
    text += close;
    m_history.redoStack().clear();
    return replaceRange(sel, text, {-1, 0}, false);
}

bool CEditCommands::dropSelection(CTextPos dest, bool copy)
{
    const CTextRange sel = m_state.selection();
    // A drop with nothing selected, inside the selection or at its end changes no text and skips
    // the read-only check. The caret moves to the drop point, the selection is cleared, and false
    // is returned.
    if (sel.empty() || sel.contains(dest) || dest == sel.end) {
        m_state.clearSelection();
        finish(dest);
        m_state.clearSelection();
        return false;
    }
    if (!allowed())
        return false;
    m_history.redoStack().clear();
    const std::string text = m_doc.lines().getText(sel, 0);
    const CTextPos before = m_state.caret();
    // A copy inserts at dest and leaves the source in place. A move goes through moveText, which
    // adjusts a destination after the range. Either way the landed text becomes the selection.
    if (copy) {
        CTextPos end = dest;
        m_doc.insertText(end, text);
        m_history.recordInsert(m_doc, dest, end, text, before, end);
        finish(end);
        m_state.setSelection({dest, end});
        m_state.setAnchor({dest, end});
        return true;
    }
    const CTextRange landed = moveText(m_doc, sel, dest);
    m_history.recordMove(m_doc, sel, dest, landed, text, before, landed.end);
    finish(landed.end);
    m_state.setSelection(landed);
    m_state.setAnchor(landed);
    return true;
}

void CEditCommands::toggleBookmark()
{
    if (m_doc.lineCount() == 0)
        return;
    // The flag is set through the CTextLine handle, without the read-only check and without a
    // history entry.
    CTextLine line = m_doc.lineRecord(m_state.caret().line);
    line.setBookmarked(!line.bookmarked());
}

int CEditCommands::nextBookmark() const
{
    const int count = m_doc.lineCount();
    // With one line or none there is no other line to jump to.
    if (count <= 1)
        return -1;
    const int from = std::clamp(m_state.caret().line, 0, count - 1);
    // The first bookmark below the caret line, else the first from the top (wrapping).
    const std::vector<std::int32_t> &marks = m_doc.lines().bookmarks();
    // upper_bound needs the bookmarks in ascending order. With marks {2, 7, 9}, a caret on 7 gives
    // 9 and a caret on 9 wraps to 2; with marks {4} and a caret on 4, the result is -1.
    auto below = std::upper_bound(marks.begin(), marks.end(), from);
    if (below != marks.end())
        return *below;
    if (!marks.empty() && marks.front() != from)
        return marks.front();
    return -1;
}

bool CEditCommands::undo(CUserPrompts &ui)
{
    // The history carries out undo and redo itself, given the document, the view state and the
    // prompts.
    return m_history.undo(m_doc, m_state, ui);
}

bool CEditCommands::redo(CUserPrompts &ui)
{
    return m_history.redo(m_doc, m_state, ui);
}

} // namespace zephyrum
