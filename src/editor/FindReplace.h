#pragma once
// Find next, Find previous, the Replace dialog's test of the selection and Replace All on a
// document and a view's caret and selection, without any window. The view adds the messages,
// the status texts, the scrolling and the repainting.
#include "document/TextPos.h"
#include "search/FindText.h"
#include "search/ReplaceAll.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zephyrum {

class CEditHistory;
class CTextDoc;
class CViewState;

// What Find next and Find previous return.
enum : int { FIND_NONE = 0, FIND_FOUND = 1, FIND_WRAPPED = 2 };

struct FindOutcome {
    int result = FIND_NONE; // found directly, found only after wrapping, or not at all
    CTextRange match;
    std::string problem; // why the search could not run or was stopped (result is then FIND_NONE)
};

// Forward (FIND_DOWN in flags): from the end of the selection (or the caret) to the end of the
// document, then once over the whole document. Backward: the last match before the start of the
// selection (or the caret), then from the end of the document down to that point (to the start of
// the word the caret stands in). An empty match right at the start point is passed over, so that
// repeating the search moves on. subMatches receives a regular expression's groups. Changes
// nothing.
FindOutcome findNext(const CTextDoc &doc, const CViewState &view, std::string_view pattern,
                     std::uint32_t flags, SubMatchList *subMatches);

// Whether the selection is something the Replace dialog may replace: not empty and equal to the
// pattern (plain text; with or without regard to case by the flags), or wholly matched by it
// (regular expression: `groups` then receives the groups of that match).
bool selectionMatches(const CTextDoc &doc, const CViewState &view, std::string_view pattern,
                      std::uint32_t flags, SubMatchList *groups);

struct ReplaceAllOutcome {
    int count = 0;
    std::string problem; // why nothing was replaced other than finding nothing
};

// Replaces every match in the selection (inSelection) or in the whole document as one undoable
// step recorded in `history`; the last replacement's text becomes the selection, the caret at its
// end. The caller checks that the document may be changed.
ReplaceAllOutcome replaceAll(CTextDoc &doc, CViewState &view, CEditHistory &history,
                             const ReplaceRequest &request, bool inSelection);

} // namespace zephyrum
