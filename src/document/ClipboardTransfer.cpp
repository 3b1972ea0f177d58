/*
 * Implements copy, cut and paste against the CClipboard interface. Failures are reported through
 * CUserPrompts, and undo steps are recorded in CEditHistory. Copy sends the selection in Dos
 * format, while cut and paste keep the removed text in Unix format for the history. Paste deletes
 * the selection first, then inserts, and records a single insert, replace or delete according to
 * what actually happened.
 */
#include "document/ClipboardTransfer.h"

#include "document/Clipboard.h"
#include "document/EditHistory.h"
#include "document/SelectionEdit.h"
#include "document/TextDoc.h"
#include "document/UserPrompts.h"
#include "document/ViewState.h"

#include <new>

namespace zephyrum {

namespace ClipboardTransfer {

std::string selectionText(const CTextDoc &doc, const CViewState &view)
{
    return doc.lines().getText(view.selection(), TextFormat::Dos);
}

bool copy(const CTextDoc &doc, const CViewState &view, CClipboard &clipboard, CUserPrompts &ui)
{
    // Every failure after a successful open closes the clipboard before the message.
    if (!clipboard.open()) {
        ui.message("Cannot open the Clipboard");
        return false;
    }
    if (!clipboard.empty()) {
        clipboard.close();
        ui.message("Cannot empty the Clipboard");
        return false;
    }
    std::string text;
    // Only bad_alloc is caught here, and it becomes the memory message.
    try {
        text = selectionText(doc, view);
    } catch (const std::bad_alloc &) {
        clipboard.close();
        ui.message("Cannot allocate memory for the Clipboard");
        return false;
    }
    if (!clipboard.setText(text)) {
        clipboard.close();
        ui.message("Unable to set Clipboard data");
        return false;
    }
    clipboard.close();
    return true;
}

bool cut(CTextDoc &doc, CViewState &view, CEditHistory &history, CClipboard &clipboard, CUserPrompts &ui)
{
    if (doc.isReadOnly()) {
        ui.refuse();
        return false;
    }
    const CTextRange selection = view.selection();
    const CTextPos caretBefore = view.caret();
    // The removed text is read before replaceSelection discards it.
    std::string removed = doc.lines().getText(selection, TextFormat::Unix);
    // copy's result is ignored. The deletion still goes ahead and is recorded, so it can be
    // undone.
    copy(doc, view, clipboard, ui);
    replaceSelection(doc, view, {});
    // An empty selection records nothing, yet the call still returns true.
    if (!selection.empty())
        history.recordDelete(doc, selection.start, selection.end, std::move(removed), caretBefore, selection.start);
    return true;
}

bool paste(CTextDoc &doc, CViewState &view, CEditHistory &history, CClipboard &clipboard, CUserPrompts &ui)
{
    if (doc.isReadOnly()) {
        ui.refuse();
        return false;
    }
    const CTextPos caretBefore = view.caret();
    const CTextRange selection = view.selection();
    std::string removed;
    if (!selection.empty()) {
        removed = doc.lines().getText(selection, TextFormat::Unix);
        replaceSelection(doc, view, {});
    }

    std::string text;
    bool inserted = false;
    if (clipboard.open()) {
        if (!clipboard.hasText()) {
            clipboard.close();
        } else if (!clipboard.getText(text)) {
            clipboard.close();
            ui.message("Not enough memory to paste");
        } else {
            CTextPos end = view.caret();
            // In an empty document the recorded insert starts at the origin, whatever the caret
            // holds.
            const CTextPos start = doc.lineCount() == 0 ? CTextPos{} : end;
            // After the insert, end serves as both the caret and the recorded end of the insert.
            inserted = doc.insertText(end, text);
            if (inserted) {
                view.setCaret(end);
                view.clearSelection();
                view.scrollCaretIntoView();
            }
            clipboard.close();
            // With no prior selection the insert is recorded here. With one, the deletion and the
            // insert become one replace below.
            if (inserted && selection.empty())
                history.recordInsert(doc, start, end, std::move(text), caretBefore, view.caret());
        }
    }
    if (inserted && !selection.empty())
        history.recordReplace(doc, selection.start, std::move(removed), std::move(text), caretBefore, view.caret());
    else if (!inserted && !selection.empty())
        history.recordDelete(doc, selection.start, selection.end, std::move(removed), caretBefore, view.caret());
    // Returns true even when nothing was pasted.
    return true;
}

} // namespace ClipboardTransfer

} // namespace zephyrum
