/*
 * Replaces a view's selection through the document's view-updating edit operations, moving caret,
 * selection and anchor to match.
 */
#include "document/SelectionEdit.h"

#include "document/TextDoc.h"
#include "document/ViewState.h"

namespace zephyrum {

void replaceSelection(CTextDoc &doc, CViewState &view, std::string_view text, bool selectInserted)
{
    const CTextRange selection = view.selection();
    if (!selection.empty())
        doc.deleteRange(selection);
    view.setCaret(selection.start);
    view.clearSelection();
    CTextPos end = selection.start;
    // An empty text, or an insert that fails, leaves the caret at the selection's start with
    // nothing selected.
    if (!text.empty() && doc.insertText(end, text)) {
        view.setCaret(end);
        if (selectInserted) {
            view.setSelection({selection.start, end});
            view.setAnchor({selection.start, end});
        }
    }
}

} // namespace zephyrum
