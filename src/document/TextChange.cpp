/*
 * Maps positions through one text change, and moves positions along with a moved anchor.
 */
#include "document/TextChange.h"

namespace zephyrum {

CTextPos mapThrough(const CTextChange &change, CTextPos pos, bool afterInsertion)
{
    // A position at the change's start stays put when text is removed or it belongs before the
    // insertion.
    if (pos < change.at || (pos == change.at && (change.removes() || !afterInsertion)))
        return pos;
    if (pos < change.removedEnd)
        return change.at;
    // Example: a change at (2,4) removing to (2,9) and inserting to (3,1) maps (2,12) to (3,4).
    if (pos.line == change.removedEnd.line)
        return {change.insertedEnd.line, change.insertedEnd.col + (pos.col - change.removedEnd.col)};
    return {pos.line + (change.insertedEnd.line - change.removedEnd.line), pos.col};
}

CTextPos keepShape(CTextPos from, CTextPos to, CTextPos pos)
{
    if (pos.line == from.line)
        return {to.line, to.col + (pos.col - from.col)};
    return {to.line + (pos.line - from.line), pos.col};
}

} // namespace zephyrum
