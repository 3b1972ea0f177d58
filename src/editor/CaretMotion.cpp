/*
 * Works out where the caret goes on a CLineArray for character, word and vertical moves, and how a
 * Shift-move reshapes the selection. Each move handles an empty array by returning (0, 0).
 * Otherwise it works inside one line's bytes through the column helpers, and crosses to a
 * neighbouring line only at a line's start or end.
 */
#include "editor/CaretMotion.h"

#include "base/DisplayColumns.h"
#include "document/LineArray.h"
#include "editor/WordBoundaries.h"

#include <algorithm>

namespace zephyrum {

CTextPos documentEnd(const CLineArray &lines)
{
    if (lines.lineCount() == 0)
        return {0, 0};
    const std::int32_t last = lines.lineCount() - 1;
    return {last, lines.length(last)};
}

CTextPos clampPos(const CLineArray &lines, CTextPos pos)
{
    if (lines.lineCount() == 0)
        return {0, 0};
    pos.line = std::clamp(pos.line, 0, lines.lineCount() - 1);
    // Clamping the column to the line's length before snapping keeps the index inside the text;
    // snapColumn then puts it on a character boundary.
    pos.col = snapColumn(lines.text(pos.line), std::clamp(pos.col, 0, lines.length(pos.line)));
    return pos;
}

CTextPos caretLeft(const CLineArray &lines, CTextPos pos)
{
    if (lines.lineCount() == 0)
        return {0, 0};
    if (pos.col > 0)
        return {pos.line, prevColumn(lines.text(pos.line), pos.col)};
    if (pos.line > 0)
        return {pos.line - 1, lines.length(pos.line - 1)};
    return pos;
}

CTextPos caretRight(const CLineArray &lines, CTextPos pos)
{
    if (lines.lineCount() == 0)
        return {0, 0};
    if (pos.col < lines.length(pos.line))
        return {pos.line, nextColumn(lines.text(pos.line), pos.col)};
    if (pos.line + 1 < lines.lineCount())
        return {pos.line + 1, 0};
    return pos;
}

CTextPos caretWordLeft(const CLineArray &lines, CTextPos pos)
{
    if (lines.lineCount() == 0)
        return {0, 0};
    // At column 0 a word move acts like a plain Left and stops at the previous line's end.
    if (pos.col == 0)
        return pos.line > 0 ? CTextPos{pos.line - 1, lines.length(pos.line - 1)} : pos;
    return {pos.line, wordLeft(lines.text(pos.line), pos.col)};
}

CTextPos caretWordRight(const CLineArray &lines, CTextPos pos)
{
    if (lines.lineCount() == 0)
        return {0, 0};
    if (pos.col >= lines.length(pos.line))
        return pos.line + 1 < lines.lineCount() ? CTextPos{pos.line + 1, 0} : pos;
    return {pos.line, wordRight(lines.text(pos.line), pos.col)};
}

CTextPos caretAtGoal(const CLineArray &lines, std::int32_t line, std::int32_t goal, int tabSize)
{
    if (lines.lineCount() == 0)
        return {0, 0};
    line = std::clamp(line, 0, lines.lineCount() - 1);
    return {line, columnFromDisplay(lines.text(line), goal, tabSize)};
}

std::int32_t displayColumnOf(const CLineArray &lines, CTextPos pos, int tabSize)
{
    // A line outside the array has no text to measure, so the byte column is returned unchanged.
    if (pos.line < 0 || pos.line >= lines.lineCount())
        return pos.col;
    return displayColumn(lines.text(pos.line), pos.col, tabSize);
}

CTextRange extendSelection(CTextRange selection, CTextRange &anchor, CTextPos oldCaret, CTextPos newCaret)
{
    selection = selection.normalised();
    if (selection.empty()) {
        anchor = {oldCaret, oldCaret};
        return CTextRange{oldCaret, newCaret}.normalised();
    }
    // The end that is not anchored follows the caret. For example, with selection (2,4)-(2,9),
    // anchor start (2,4) and a caret moving to (1,0), the range becomes (2,4)-(1,0), which
    // normalises to (1,0)-(2,4).
    if (selection.start == anchor.start)
        selection.end = newCaret;
    else
        selection.start = newCaret;
    return selection.normalised();
}

} // namespace zephyrum
