#pragma once
// Replacing a view's selection by text: the edit under typing over a selection, Cut and Paste.
#include <string_view>

namespace zephyrum {

class CTextDoc;
class CViewState;

// Deletes the selected range (caret to its start, selection cleared), inserts the text at the
// caret when it is not empty, and puts the caret after it; with selectInserted the inserted text
// becomes the selection and the anchor. The caller records the undo command.
void replaceSelection(CTextDoc &doc, CViewState &view, std::string_view text, bool selectInserted = false);

} // namespace zephyrum
