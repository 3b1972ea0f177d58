#pragma once
// One undoable edit as a view recorded it: what changed, where the caret was before and after,
// and the document states on either side (so undo and redo know when they are back at the text
// that was saved). Commands live in memory only.
#include "document/TextDoc.h"
#include "document/TextPos.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zephyrum {

class CCmd {
public:
    enum Kind : std::int32_t {
        None = 0,
        Insert = 1,   // inserted text over [rangeStart, rangeEnd]
        Delete = 2,   // removed text that was [rangeStart, rangeEnd]
        Replace = 3,  // removed text replaced by inserted text at rangeStart
        Indent = 4,   // inserted text put at the start of every line of the block
        Unindent = 5, // removedPrefixes taken from the start of the block's lines
        Split = 6,    // a line split at rangeStart
        Join = 7,     // rangeStart's line joined with the next (rangeStart = the end of the first line)
        Move = 8,     // moveSource's text moved; it landed at moveLanded
        Group = 9,    // several edits undone and redone as one step (parts, in the order made)
        // Many replacements as one step: replaceParts, their texts pooled in removedText and
        // insertedText, in the order made.
        Replacements = 10,
    };

    // One edit of a Replacements command (the replacements that share lines make one): where it
    // starts in the text with every earlier edit made (so undoing them from the last and redoing
    // them from the first finds each in place), and the sizes of its removed and inserted texts
    // in the pools.
    struct ReplacePart {
        CTextPos start;
        std::size_t removedSize = 0;
        std::size_t insertedSize = 0;
    };

    Kind kind = None;
    CTextPos caretBefore;
    CTextPos caretAfter;
    CTextPos rangeStart;
    CTextPos rangeEnd;
    std::string removedText;
    std::string insertedText;
    // Indent and unindent: start.line and end.line are the first and the last line acted on.
    CTextRange blockRange;
    // Unindent: exactly what came off each line of the block (empty for a line left alone).
    std::vector<std::string> removedPrefixes;
    // Move: where the text came from, where it was asked to go, and where it landed.
    CTextPos moveSourceStart;
    CTextRange moveLanded;
    CTextPos moveDestination;
    CTextRange moveSource;

    // Group: the edits, in the order they were made.
    std::vector<CCmd> parts;
    // Replacements: each one, in the order made.
    std::vector<ReplacePart> replaceParts;

    // The document's text state before and after the edit.
    CTextDoc::StateId stateBefore = 0;
    CTextDoc::StateId stateAfter = 0;
};

} // namespace zephyrum
