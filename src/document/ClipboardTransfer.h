#pragma once
// Copy, Cut and Paste between a view's selection and the clipboard, with their undo records.
// Lines of a selection are joined with CR LF on the clipboard whatever the document's format;
// CR, LF and CR LF in pasted text each break a line; zero bytes are text like any other.
#include <string>

namespace zephyrum {

class CClipboard;
class CEditHistory;
class CTextDoc;
class CUserPrompts;
class CViewState;

namespace ClipboardTransfer {

// The selection's text as it goes to the clipboard.
std::string selectionText(const CTextDoc &doc, const CViewState &view);

// Puts the selection (possibly empty) on the clipboard; false after a message saying what failed.
bool copy(const CTextDoc &doc, const CViewState &view, CClipboard &clipboard, CUserPrompts &ui);

// Records the deletion, copies, and deletes the selection (even when the copy failed: it can be
// undone). Refused with the refusal sound on a read-only document.
bool cut(CTextDoc &doc, CViewState &view, CEditHistory &history, CClipboard &clipboard, CUserPrompts &ui);

// Replaces the selection by the clipboard's text and records one command for it. Refused with
// the refusal sound on a read-only document.
bool paste(CTextDoc &doc, CViewState &view, CEditHistory &history, CClipboard &clipboard, CUserPrompts &ui);

} // namespace ClipboardTransfer

} // namespace zephyrum
