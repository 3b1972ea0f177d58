#pragma once
// The editing commands of a text view, without any window: typing, Enter, Backspace, Delete, the
// Tab key, tabify and untabify, case changes, refill, the HTML tags, drag-and-drop moves and
// bookmarks. Each command changes the document through its edit operations, records exactly one
// undo command, empties the redo stack, and leaves caret, selection and goal column in the view
// state. Refused edits (read-only document) change nothing and call the refusal hook.
#include "document/EditHistory.h"
#include "document/EditText.h"
#include "editor/LineColumns.h"
#include "editor/Refill.h"
#include "document/TextPos.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace zephyrum {

class CTextDoc;
class CUserPrompts;
class CViewState;

struct EditSettings {
    bool autoIndent = true;
    bool insertSpaces = false;
    bool wordWrap = false;
    int leftMargin = 0;
    int rightMargin = 80;
};

class CEditCommands {
public:
    CEditCommands(CTextDoc &doc, CViewState &state);
    ~CEditCommands();
    CEditCommands(const CEditCommands &) = delete;
    CEditCommands &operator=(const CEditCommands &) = delete;

    EditSettings settings;
    // True while the document may not be changed (by default: the document's file is read-only).
    std::function<bool()> readOnly;
    // Plays the refusal sound.
    std::function<void()> refuse;

    // ---- Keys ------------------------------------------------------------------------------------
    // Types one character (its UTF-8 bytes) at the caret, replacing a selection; wraps at the right
    // margin while word wrap is on; overwrites the character under the caret in overwrite mode.
    bool typeChar(std::string_view utf8, bool overwrite);
    bool newLine();
    bool backspace();
    bool deleteForward();
    // Tab (shift false) or Shift+Tab.
    bool tabKey(bool shift, bool overwrite);
    bool indent();
    bool unindent();

    // ---- Selection commands -----------------------------------------------------------------------
    bool tabify(bool toTabs);
    bool changeCase(zephyrum::CaseChange change);
    bool refill(zephyrum::RefillMode mode);
    bool htmlTag(std::string_view open, std::string_view close);
    // Deletes the selection (if any) and inserts the text at the caret as one command; the caret
    // ends after the text, which is selected when asked.
    bool replaceSelectionCommand(std::string_view text, bool selectInserted = false);

    // ---- Drag and drop -----------------------------------------------------------------------------
    // Drops the selection at dest: copied (the copy selected) or moved (one move command, the moved
    // text selected). A drop inside the selection only moves the caret there.
    bool dropSelection(CTextPos dest, bool copy);

    // ---- Bookmarks ---------------------------------------------------------------------------------
    void toggleBookmark();
    // The next bookmarked line after the caret line, wrapping; -1 when no other line has one.
    int nextBookmark() const;

    // ---- Undo --------------------------------------------------------------------------------------
    CEditHistory &history() { return m_history; }
    bool canUndo() const { return m_history.canUndo(); }
    bool canRedo() const { return m_history.canRedo(); }
    // False when there was nothing to undo / redo; the prompts show "Undo complete" and the like.
    bool undo(CUserPrompts &ui);
    bool redo(CUserPrompts &ui);

    int tabSize() const;
    // Display columns of positions; the owner passes on the document's change hints.
    CLineColumns &columns() { return m_columns; }

private:
    bool allowed();
    void finish(CTextPos caret);
    bool replaceRange(CTextRange range, std::string_view text, CTextPos caretAfter, bool select);
    bool insertAt(CTextPos pos, std::string_view text);
    bool deleteRange(CTextRange range, CTextPos caretAfter);

    CTextDoc &m_doc;
    CViewState &m_state;
    CEditHistory m_history;
    CLineColumns m_columns;
};

} // namespace zephyrum
