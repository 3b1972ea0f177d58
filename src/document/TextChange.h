#pragma once
// One change of a document's text as its views' undo histories need to know it: the text from
// `at` to `removedEnd` (positions before the change) was replaced by text that now reaches from
// `at` to `insertedEnd`. A reset means the whole text was replaced (a reload).
#include "document/TextPos.h"

namespace zephyrum {

struct CTextChange {
    CTextPos at;
    CTextPos removedEnd;
    CTextPos insertedEnd;
    bool reset = false;

    bool removes() const { return removedEnd != at; }
};

// Where a position before the change is after it. A position inside the removed text goes to the
// change's start; one exactly at an insertion point stays before the inserted text unless
// `afterInsertion` is set.
CTextPos mapThrough(const CTextChange &change, CTextPos pos, bool afterInsertion);

// A position that keeps its distance to an anchor when the anchor moves from `from` to `to` (the
// end of a piece of text whose start is the anchor).
CTextPos keepShape(CTextPos from, CTextPos to, CTextPos pos);

} // namespace zephyrum
