#pragma once
// Where the caret movement keys take the caret, and how a Shift-movement stretches the selection.
// Every result is a valid position on a character boundary; at the document's edges the caret
// stays where it is.
#include "document/TextPos.h"

#include <cstdint>


namespace zephyrum {

class CLineArray;

// One character left / right; over a line end to the previous line's end / next line's start.
CTextPos caretLeft(const CLineArray &lines, CTextPos pos);
CTextPos caretRight(const CLineArray &lines, CTextPos pos);
// Ctrl+Left / Ctrl+Right.
CTextPos caretWordLeft(const CLineArray &lines, CTextPos pos);
CTextPos caretWordRight(const CLineArray &lines, CTextPos pos);
// The end of the last line ((0, 0) with no lines).
CTextPos documentEnd(const CLineArray &lines);
// The character of `line` nearest the goal display column, never past the line's end.
CTextPos caretAtGoal(const CLineArray &lines, std::int32_t line, std::int32_t goal, int tabSize);
// The display column of a position (tabs expanded, wide characters two cells).
std::int32_t displayColumnOf(const CLineArray &lines, CTextPos pos, int tabSize);
// The position clamped into the document and snapped to a character boundary.
CTextPos clampPos(const CLineArray &lines, CTextPos pos);

// The selection after a Shift-movement from oldCaret to newCaret. With nothing selected, the anchor
// becomes the old caret; otherwise the end that is not the anchor's start follows the caret.
CTextRange extendSelection(CTextRange selection, CTextRange &anchor, CTextPos oldCaret, CTextPos newCaret);

} // namespace zephyrum
