/*
 * Runs the document search for Find next and Find previous on a view and turns its outcome into
 * view state: the selection, the caret, the goal column, and the status or message text. Both
 * public entry points share one helper and differ only in direction. The other two functions serve
 * the find dialogs: one picks their starting text from the selection or from the word at the
 * caret, the other scrolls the caret's line clear of a dialog that covers the view.
 */
#include "search/ui/FindNext.h"

#include "base/DisplayColumns.h"
#include "base/Numbers.h"
#include "base/Utf8.h"
#include "document/TextDoc.h"
#include "editor/CaretMotion.h"
#include "editor/FindReplace.h"
#include "editor/WordBoundaries.h"
#include "search/FindSettings.h"
#include "view/TextView.h"

#include <algorithm>

namespace zephyrum {

namespace {

int findNextOnView(CTextView &view, const CFindSettings &settings, SubMatchList &lastSubMatches, bool down,
                   bool showMessage, std::string *problem)
{
    // Cleared first, so a successful search never leaves an earlier problem in the caller's
    // string.
    if (problem)
        problem->clear();
    const std::string pattern = settings.lastFind();
    // With an empty last find, nothing is searched and no message appears.
    if (pattern.empty())
        return FIND_NONE;
    const std::uint32_t flags = settings.flags(down);
    SubMatchList groups;
    const FindOutcome out = findNext(*view.textDoc(), view, pattern, flags, &groups);
    if (out.result == FIND_NONE) {
        if (problem)
            *problem = out.problem;
        if (showMessage)
            view.prompts().message(out.problem.empty() ? strprintf("Cannot find \"%s\"", pattern.c_str())
                                                       : out.problem);
        return FIND_NONE;
    }
    // Groups are kept only from regex searches; a plain search leaves the previous groups
    // untouched.
    if (flags & FIND_REGEX)
        lastSubMatches = std::move(groups);
    if (out.result == FIND_WRAPPED) {
        view.prompts().status("Passed the end of text");
        view.clearSelection();
        view.viewport()->repaint();
    } else {
        view.prompts().status("");
    }
    // The end first, then the start: the view shows the match's end and its first line.
    view.setSelection(out.match);
    view.placeCaret(out.match.end);
    view.placeCaret(out.match.start);
    // The goal column comes from the match start, with tabs expanded at the document's clamped tab
    // size, so a following up or down move keeps that column.
    view.setGoalColumn(displayColumnOf(view.textDoc()->lines(), out.match.start, clampTabSize(view.textDoc()->tabSize())));
    return out.result;
}

} // namespace

int FindNextDown(CTextView &view, const CFindSettings &settings, SubMatchList &lastSubMatches, bool showMessage,
                 std::string *problem)
{
    return findNextOnView(view, settings, lastSubMatches, true, showMessage, problem);
}

int FindNextUp(CTextView &view, const CFindSettings &settings, SubMatchList &lastSubMatches, bool showMessage,
               std::string *problem)
{
    return findNextOnView(view, settings, lastSubMatches, false, showMessage, problem);
}

std::string initialFindText(CTextView &view, bool oneLineOnly)
{
    const CTextDoc &doc = *view.textDoc();
    if (view.hasSelection()) {
        const CTextRange selection = view.selection();
        // With oneLineOnly, a selection across lines yields nothing, so multi-line text never
        // lands in a one-line box.
        if (oneLineOnly && selection.start.line != selection.end.line)
            return std::string();
        return doc.lines().getText(selection, TextFormat::Unix);
    }
    const CTextPos caret = view.caret();
    // A caret past the last line yields nothing.
    if (caret.line >= doc.lineCount())
        return std::string();
    const std::string_view line = doc.lineText(caret.line);
    const auto [start, end] = wordAround(line, caret.col, isWordCharacter);
    return std::string(line.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
}

void showCaretLineAbove(CTextView &view, const QWidget &dialog)
{
    // At least 1, so the division below is never by zero.
    const int lineHeight = std::max(view.geometry().lineHeight, 1);
    const int dialogTop = dialog.mapToGlobal(QPoint(0, 0)).y();
    const int viewTop = view.viewport()->mapToGlobal(QPoint(0, 0)).y();
    // Whole lines that fit between the view's top and the dialog's top, less one: with the dialog
    // 300 px below the view top and 20 px lines, the band is 14. A dialog at or above the view's
    // top gives a band under 2, so nothing scrolls.
    const int band = (dialogTop - viewTop) / lineHeight - 1;
    const int first = view.geometry().firstLineIn(0);
    const int line = view.caret().line;
    if ((line >= first && line < first + band) || band < 2)
        return;
    const int top = std::max(0, line - band + 2);
    view.scrollTo(view.scrollPosition().x, std::int64_t(top) * lineHeight);
    view.viewport()->repaint();
}

} // namespace zephyrum
