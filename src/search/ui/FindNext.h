#pragma once
// Find next and Find previous on a text view: the search of editor/FindReplace.h with the head of
// the find history and the search settings' options, and what the user sees of it: the match
// selected and scrolled into view, "Passed the end of text" after wrapping, "Cannot find "%s""
// when nothing is there.
#include "search/Regex.h"

#include <string>

class QWidget;

namespace zephyrum {

class CFindSettings;
class CTextView;

// 0 when nothing was found (a message box says so when showMessage), 1 when the match was found
// directly, 2 when only after wrapping past the end (or the start) of the document. In
// regular-expression mode lastSubMatches receives the match's groups. `problem`, when given,
// receives why a search could not run (an invalid pattern, one too costly for this text); with
// showMessage the message box tells it instead of "Cannot find".
int FindNextDown(CTextView &view, const CFindSettings &settings, SubMatchList &lastSubMatches, bool showMessage,
                 std::string *problem = nullptr);
int FindNextUp(CTextView &view, const CFindSettings &settings, SubMatchList &lastSubMatches, bool showMessage,
               std::string *problem = nullptr);

// The text a find dialog starts with: the selection (with oneLineOnly, only a selection within
// one line, else nothing), or without a selection the word under the caret, or nothing.
std::string initialFindText(CTextView &view, bool oneLineOnly);

// Scrolls the view so that the caret's line shows in the band of lines above the dialog (when the
// band holds at least two lines and the line is not in it already).
void showCaretLineAbove(CTextView &view, const QWidget &dialog);

} // namespace zephyrum
