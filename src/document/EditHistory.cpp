/*
 * Records each edit a view makes as a command on its undo stack and plays commands backwards or
 * forwards through the document's edit operations. Before recording, undoing or redoing,
 * followChanges walks the document's change log from m_seen and moves the recorded commands past
 * edits that other views made. A change that cannot be followed drops that command and every older
 * one and sets m_cutShort. Each record, undo and redo then sets m_seen to the current serial, so a
 * view's own edits are never treated as foreign.
 */
#include "document/EditHistory.h"

#include "document/BlockIndent.h"
#include "document/ForeignChanges.h"
#include "document/Hint.h"
#include "document/Replacements.h"
#include "document/TextDoc.h"
#include "document/UserPrompts.h"
#include "document/ViewState.h"

namespace zephyrum {

namespace {

void insertAt(CTextDoc &doc, CTextPos at, std::string_view text)
{
    doc.insertText(at, text);
}

std::vector<std::string> repeated(const CCmd &cmd)
{
    return std::vector<std::string>(std::size_t(cmd.blockRange.end.line - cmd.blockRange.start.line + 1),
                                     cmd.insertedText);
}

void applyUndo(CTextDoc &doc, const CCmd &cmd, CViewState *view);
void applyRedo(CTextDoc &doc, const CCmd &cmd, CViewState *view);

void applyUndo(CTextDoc &doc, const CCmd &cmd, CViewState *view)
{
    switch (cmd.kind) {
    case CCmd::Insert:
        // The inserted text still spans exactly the recorded range, so deleting that range
        // restores the text.
        doc.deleteRange({cmd.rangeStart, cmd.rangeEnd});
        break;
    case CCmd::Delete:
        insertAt(doc, cmd.rangeStart, cmd.removedText);
        break;
    case CCmd::Replace:
        // The inserted text starts at rangeStart, so its end is found from its own content. After
        // deleting it, putting the removed text back at the same start restores the original.
        doc.deleteRange({cmd.rangeStart, endOfInsertion(cmd.rangeStart, cmd.insertedText)});
        insertAt(doc, cmd.rangeStart, cmd.removedText);
        break;
    case CCmd::Indent:
    case CCmd::Unindent: {
        const std::int32_t first = cmd.blockRange.start.line;
        if (cmd.kind == CCmd::Indent)
            BlockIndent::removePrefixes(doc, first, repeated(cmd));
        else
            BlockIndent::addPrefixes(doc, first, cmd.removedPrefixes);
        // The view is null for group parts, so only a top-level indent or unindent sets the block
        // selection. Undo and redo then keep that selection.
        if (view)
            view->setSelection(BlockIndent::blockSelection(doc, first, cmd.blockRange.end.line));
        break;
    }
    case CCmd::Split:
        // A split at rangeStart left the tail on the next line, so joining that line with the next
        // one removes the break.
        doc.joinLines(cmd.rangeStart.line);
        break;
    case CCmd::Join:
        // rangeStart is the end of the first line, so splitting there recreates the break.
        doc.splitLine(cmd.rangeStart.line, cmd.rangeStart.col);
        break;
    case CCmd::Move:
        // Taking the text off where it landed gives the text as it was with the source removed,
        // in which the source's start is where the text belongs.
        doc.deleteRange(cmd.moveLanded);
        insertAt(doc, cmd.moveSource.start, cmd.insertedText);
        break;
    case CCmd::Group:
        // Parts are undone newest first, because each later part's positions assume the earlier
        // parts were already made.
        for (auto it = cmd.parts.rbegin(); it != cmd.parts.rend(); ++it)
            applyUndo(doc, *it, nullptr);
        break;
    case CCmd::Replacements:
        undoReplacements(doc, cmd);
        break;
    case CCmd::None:
        break;
    }
}

void applyRedo(CTextDoc &doc, const CCmd &cmd, CViewState *view)
{
    switch (cmd.kind) {
    case CCmd::Insert:
        insertAt(doc, cmd.rangeStart, cmd.insertedText);
        break;
    case CCmd::Delete:
        doc.deleteRange({cmd.rangeStart, cmd.rangeEnd});
        break;
    case CCmd::Replace:
        doc.deleteRange({cmd.rangeStart, endOfInsertion(cmd.rangeStart, cmd.removedText)});
        insertAt(doc, cmd.rangeStart, cmd.insertedText);
        break;
    case CCmd::Indent:
    case CCmd::Unindent: {
        const std::int32_t first = cmd.blockRange.start.line;
        if (cmd.kind == CCmd::Indent)
            BlockIndent::addPrefixes(doc, first, repeated(cmd));
        else
            BlockIndent::removePrefixes(doc, first, cmd.removedPrefixes);
        if (view)
            view->setSelection(BlockIndent::blockSelection(doc, first, cmd.blockRange.end.line));
        break;
    }
    case CCmd::Split:
        doc.splitLine(cmd.rangeStart.line, cmd.rangeStart.col);
        break;
    case CCmd::Join:
        doc.joinLines(cmd.rangeStart.line);
        break;
    case CCmd::Move:
        // moveLanded was recorded in the text with the source already removed, so the source comes
        // out first.
        doc.deleteRange(cmd.moveSource);
        insertAt(doc, cmd.moveLanded.start, cmd.insertedText);
        break;
    case CCmd::Group:
        // Parts are redone in the order they were made, the reverse of undo.
        for (const CCmd &part : cmd.parts)
            applyRedo(doc, part, nullptr);
        break;
    case CCmd::Replacements:
        redoReplacements(doc, cmd);
        break;
    case CCmd::None:
        break;
    }
}

} // namespace

void CEditHistory::onHint(const CHint &hint, std::int32_t undoMax)
{
    switch (hint.code) {
    case HintSettingsChanged:
    case HintSyntaxReloaded:
        // The limit also applies to redo, since each undo moves a command onto the redo stack.
        m_undo.setLimit(undoMax);
        m_redo.setLimit(undoMax);
        break;
    case HintReloaded:
        m_undo.clear();
        m_redo.clear();
        // With both stacks empty there is no longer anything cut short to report.
        m_cutShort = false;
        break;
    default:
        break;
    }
}

void CEditHistory::followChanges(const CTextDoc &doc, CTextDoc::ChangeSerial upTo)
{
    // With no commands to move, the log is skipped up to upTo.
    if (m_undo.empty() && m_redo.empty()) {
        m_seen = upTo;
        return;
    }
    // m_seen counts up to upTo but stops before it: from 5 to 8, changes 5, 6 and 7 are followed.
    for (; m_seen < upTo; ++m_seen) {
        const CTextChange *seen = doc.change(m_seen);
        // A change the document no longer keeps, or a reset of the whole text, cannot be followed.
        // The message is owed only if undo history was actually lost to a change that is missing.
        if (!seen || seen->reset) {
            m_cutShort = m_cutShort || (!seen && !m_undo.empty());
            m_undo.clear();
            m_redo.clear();
            m_seen = upTo;
            return;
        }
        // What was undone no longer fits a text someone else changed.
        m_redo.clear();
        CTextChange change = *seen;
        // Commands are visited from the top, the newest, whose positions lie closest to the
        // current text. The first one that cannot follow the change ends the history there.
        for (std::int32_t i = 0; CCmd *cmd = m_undo.at(i); ++i)
            if (!followChange(*cmd, change)) {
                m_undo.dropFrom(i);
                m_cutShort = true;
                break;
            }
        // Once every command is gone, the remaining changes are not worth walking.
        if (m_undo.empty()) {
            m_seen = upTo;
            return;
        }
    }
}

void CEditHistory::record(CTextDoc &doc, std::unique_ptr<CCmd> cmd)
{
    if (!cmd)
        return;
    // The edit just made is this view's own; anything before it came from elsewhere.
    followChanges(doc, doc.openEditSerial());
    // Closing the edit yields the states on either side, which undo and redo later compare against
    // stateId.
    const auto [before, after] = doc.closeEdit();
    cmd->stateBefore = before;
    cmd->stateAfter = after;
    m_redo.clear();
    m_undo.push(std::move(cmd));
    // The recorded edit's own changes are marked as seen so that the next follow does not treat
    // them as foreign.
    m_seen = doc.changeSerial();
}

void CEditHistory::recordInsert(CTextDoc &doc, CTextPos start, CTextPos end, std::string inserted,
                                CTextPos caretBefore, CTextPos caretAfter)
{
    auto cmd = std::make_unique<CCmd>();
    cmd->kind = CCmd::Insert;
    cmd->rangeStart = start;
    cmd->rangeEnd = end;
    cmd->insertedText = std::move(inserted);
    cmd->caretBefore = caretBefore;
    cmd->caretAfter = caretAfter;
    record(doc, std::move(cmd));
}

void CEditHistory::recordDelete(CTextDoc &doc, CTextPos start, CTextPos end, std::string removed,
                                CTextPos caretBefore, CTextPos caretAfter)
{
    auto cmd = std::make_unique<CCmd>();
    cmd->kind = CCmd::Delete;
    cmd->rangeStart = start;
    cmd->rangeEnd = end;
    cmd->removedText = std::move(removed);
    cmd->caretBefore = caretBefore;
    cmd->caretAfter = caretAfter;
    record(doc, std::move(cmd));
}

void CEditHistory::recordReplace(CTextDoc &doc, CTextPos start, std::string removed, std::string inserted,
                                 CTextPos caretBefore, CTextPos caretAfter)
{
    auto cmd = std::make_unique<CCmd>();
    cmd->kind = CCmd::Replace;
    cmd->rangeStart = start;
    cmd->removedText = std::move(removed);
    cmd->insertedText = std::move(inserted);
    cmd->caretBefore = caretBefore;
    cmd->caretAfter = caretAfter;
    record(doc, std::move(cmd));
}

void CEditHistory::recordIndent(CTextDoc &doc, std::int32_t firstLine, std::int32_t lastLine, std::string indentText,
                                CTextPos caretBefore, CTextPos caretAfter)
{
    auto cmd = std::make_unique<CCmd>();
    cmd->kind = CCmd::Indent;
    cmd->blockRange = {{firstLine, 0}, {lastLine, 0}};
    cmd->rangeStart = caretBefore;
    cmd->insertedText = std::move(indentText);
    cmd->caretBefore = caretBefore;
    cmd->caretAfter = caretAfter;
    record(doc, std::move(cmd));
}

void CEditHistory::recordUnindent(CTextDoc &doc, std::int32_t firstLine, std::int32_t lastLine,
                                  std::vector<std::string> removedPrefixes, CTextPos caretBefore, CTextPos caretAfter)
{
    auto cmd = std::make_unique<CCmd>();
    cmd->kind = CCmd::Unindent;
    cmd->blockRange = {{firstLine, 0}, {lastLine, 0}};
    cmd->rangeStart = caretBefore;
    cmd->removedPrefixes = std::move(removedPrefixes);
    cmd->caretBefore = caretBefore;
    cmd->caretAfter = caretAfter;
    record(doc, std::move(cmd));
}

void CEditHistory::recordSplit(CTextDoc &doc, CTextPos pos, CTextPos caretAfter)
{
    auto cmd = std::make_unique<CCmd>();
    cmd->kind = CCmd::Split;
    cmd->rangeStart = pos;
    cmd->caretBefore = pos;
    cmd->caretAfter = caretAfter;
    record(doc, std::move(cmd));
}

void CEditHistory::recordJoin(CTextDoc &doc, CTextPos pos, CTextPos caretBefore, CTextPos caretAfter)
{
    auto cmd = std::make_unique<CCmd>();
    cmd->kind = CCmd::Join;
    cmd->rangeStart = pos;
    cmd->caretBefore = caretBefore;
    cmd->caretAfter = caretAfter;
    record(doc, std::move(cmd));
}

void CEditHistory::recordMove(CTextDoc &doc, CTextRange source, CTextPos destination, CTextRange landed,
                              std::string text, CTextPos caretBefore, CTextPos caretAfter)
{
    auto cmd = std::make_unique<CCmd>();
    cmd->kind = CCmd::Move;
    cmd->moveSource = source.normalised();
    cmd->moveSourceStart = cmd->moveSource.start;
    cmd->moveDestination = destination;
    cmd->moveLanded = landed;
    cmd->insertedText = std::move(text);
    cmd->caretBefore = caretBefore;
    cmd->caretAfter = caretAfter;
    record(doc, std::move(cmd));
}

void CEditHistory::recordGroup(CTextDoc &doc, std::vector<CCmd> parts, CTextPos caretBefore, CTextPos caretAfter)
{
    auto cmd = std::make_unique<CCmd>();
    cmd->kind = CCmd::Group;
    cmd->parts = std::move(parts);
    cmd->caretBefore = caretBefore;
    cmd->caretAfter = caretAfter;
    record(doc, std::move(cmd));
}

bool CEditHistory::undo(CTextDoc &doc, CViewState &view, CUserPrompts &ui)
{
    // Other views' edits are followed first, so the command popped matches the current text.
    followChanges(doc, doc.changeSerial());
    std::unique_ptr<CCmd> cmd = m_undo.pop();
    if (!cmd) {
        // An empty stack that lost history to other views explains why nothing could be undone.
        if (m_cutShort)
            ui.status(kCutShort);
        return false;
    }
    // Only when the text is exactly the state the command left can undoing it reach the state
    // before it; otherwise (edits from another view in between) the result is a new text.
    const bool exact = !doc.editOpen() && doc.stateId() == cmd->stateAfter;
    view.clearSelection();
    applyUndo(doc, *cmd, &view);
    view.setCaret(cmd->caretBefore);
    // For the other kinds any selection that applying the command left behind is dropped, so only
    // the caret remains.
    if (cmd->kind != CCmd::Indent && cmd->kind != CCmd::Unindent)
        view.clearSelection();
    view.scrollCaretIntoView();
    // Restoring the state before the edit lets the document recognise the text as it stood then,
    // for example the saved one. Otherwise closing the edit makes the undo's changes a new state.
    if (exact)
        doc.restoreState(cmd->stateBefore);
    else
        doc.closeEdit();
    // The undo's own changes are not followed later as foreign ones.
    m_seen = doc.changeSerial();
    if (m_undo.empty())
        ui.status(m_cutShort ? kCutShort : "Undo complete");
    m_redo.push(std::move(cmd));
    return true;
}

bool CEditHistory::redo(CTextDoc &doc, CViewState &view, CUserPrompts &ui)
{
    followChanges(doc, doc.changeSerial());
    std::unique_ptr<CCmd> cmd = m_redo.pop();
    if (!cmd)
        return false;
    // Exact only when no edit is open and the text is exactly the state the command started from.
    const bool exact = !doc.editOpen() && doc.stateId() == cmd->stateBefore;
    view.clearSelection();
    applyRedo(doc, *cmd, &view);
    view.setCaret(cmd->caretAfter);
    if (cmd->kind != CCmd::Indent && cmd->kind != CCmd::Unindent)
        view.clearSelection();
    view.scrollCaretIntoView();
    // Mirrors undo: either return to the recorded after-state or make the redo's changes a new
    // state.
    if (exact)
        doc.restoreState(cmd->stateAfter);
    else
        doc.closeEdit();
    m_undo.push(std::move(cmd));
    // The redo's changes are the view's own and are marked as seen.
    m_seen = doc.changeSerial();
    if (m_redo.empty())
        ui.status("Redo complete");
    return true;
}

} // namespace zephyrum
