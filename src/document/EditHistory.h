#pragma once
// A view's undo and redo stacks with the operations that record edits and undo and redo them.
// Every recording empties the redo stack; undo and redo act on the document through its edit
// operations (so views repaint through the usual hints) and on the view's caret and selection.
// Edits made meanwhile through other views of the document move the recorded commands with the
// text; a command whose text another view changed ends the history there.
#include "document/CmdStack.h"
#include "document/TextDoc.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zephyrum {

class CHint;
class CTextDoc;
class CUserPrompts;
class CViewState;

class CEditHistory {
public:
    CCmdStack &undoStack() { return m_undo; }
    CCmdStack &redoStack() { return m_redo; }
    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }

    // A view passes on every hint: settings changed and languages reloaded set both limits to
    // undoMax (the UndoMax preference); a reload from disk clears both stacks.
    void onHint(const CHint &hint, std::int32_t undoMax);

    // Recording, after the edit was made through the document. The edits made since the last
    // recording become the command.
    void recordInsert(CTextDoc &doc, CTextPos start, CTextPos end, std::string inserted, CTextPos caretBefore,
                      CTextPos caretAfter);
    void recordDelete(CTextDoc &doc, CTextPos start, CTextPos end, std::string removed, CTextPos caretBefore,
                      CTextPos caretAfter);
    void recordReplace(CTextDoc &doc, CTextPos start, std::string removed, std::string inserted,
                       CTextPos caretBefore, CTextPos caretAfter);
    void recordIndent(CTextDoc &doc, std::int32_t firstLine, std::int32_t lastLine, std::string indentText,
                      CTextPos caretBefore, CTextPos caretAfter);
    void recordUnindent(CTextDoc &doc, std::int32_t firstLine, std::int32_t lastLine,
                        std::vector<std::string> removedPrefixes, CTextPos caretBefore, CTextPos caretAfter);
    // pos: where the line was split; the caret before is pos.
    void recordSplit(CTextDoc &doc, CTextPos pos, CTextPos caretAfter);
    // pos: the end of the first line, where a split would recreate the break.
    void recordJoin(CTextDoc &doc, CTextPos pos, CTextPos caretBefore, CTextPos caretAfter);
    void recordMove(CTextDoc &doc, CTextRange source, CTextPos destination, CTextRange landed, std::string text,
                    CTextPos caretBefore, CTextPos caretAfter);
    // Several edits (each a command of kinds 1 to 8, without carets or states) as one step.
    void recordGroup(CTextDoc &doc, std::vector<CCmd> parts, CTextPos caretBefore, CTextPos caretAfter);
    // Any command already filled in; its states are set here.
    void record(CTextDoc &doc, std::unique_ptr<CCmd> cmd);

    // Undoes the newest command: "Undo complete" in the status bar when none is left. False when
    // there was nothing to undo.
    bool undo(CTextDoc &doc, CViewState &view, CUserPrompts &ui);
    // Redoes the newest undone command: "Redo complete" when none is left.
    bool redo(CTextDoc &doc, CViewState &view, CUserPrompts &ui);

    // Shown when the undo history ends early because other views changed its text.
    static constexpr const char *kCutShort = "Cannot undo further: the text was changed in another window";

private:
    // Follows the changes the document made from the last one seen up to `upTo` (not counting).
    void followChanges(const CTextDoc &doc, CTextDoc::ChangeSerial upTo);

    CCmdStack m_undo;
    CCmdStack m_redo;
    CTextDoc::ChangeSerial m_seen = 0;
    bool m_cutShort = false; // the undo stack lost its older commands to other views' changes
};

} // namespace zephyrum
