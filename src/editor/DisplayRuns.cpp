/*
 * Builds the coloured cell runs for one line, or for a display-column window of it. It walks the
 * characters from fromColumn, picks each one's colour item, and expands a tab or swaps a character
 * for its glyph. It adds one end cell once the line's end is reached. emit merges consecutive
 * cells of the same colour into one run.
 */
#include "editor/DisplayRuns.h"

#include "base/DisplayColumns.h"

#include <algorithm>

namespace zephyrum {

namespace {

bool isControl(char32_t c)
{
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0);
}

void emit(std::vector<DisplayRun> &runs, char32_t glyph, int cells, int colour)
{
    if (runs.empty() || runs.back().colour != colour)
        runs.push_back({{}, colour, 0});
    runs.back().text += glyph;
    runs.back().cells += cells;
}

} // namespace

std::vector<DisplayRun> buildDisplayRuns(const DisplayLineInput &in)
{
    std::vector<DisplayRun> runs;
    const int tabSize = clampTabSize(in.tabSize);
    const int size = static_cast<int>(in.text.size());
    int pos = std::clamp(in.fromColumn, 0, size);
    int display = in.fromDisplay;
    // The first span that does not end before the first byte.
    size_t span = static_cast<size_t>(
        std::partition_point(in.spans.begin(), in.spans.end(),
                             [pos](const ColourSpan &s) { return s.start + s.length <= pos; }) -
        in.spans.begin());
    for (; pos < size && display < in.toDisplay;) {
        const CharInfo info = charAt(in.text, pos);
        while (span < in.spans.size() && in.spans[span].start + in.spans[span].length <= pos)
            ++span;

        int colour;
        // The selection overrides both the lexer colour and the highlight; a selEnd of -1 selects
        // through to the line's end.
        if (in.selStart >= 0 && pos >= in.selStart && (in.selEnd < 0 || pos < in.selEnd)) {
            colour = CI_SELECTED_TEXT;
        } else if (!in.hasLanguage) {
            colour = CI_NORMAL_TEXT;
        } else {
            // The current span colours pos only once it has begun, so a gap before it draws as
            // normal text; any highlight range containing pos overrides the span.
            colour = span < in.spans.size() && in.spans[span].start <= pos ? in.spans[span].colour : CI_NORMAL_TEXT;
            for (const auto &[first, last] : in.highlight)
                if (pos >= first && pos < last)
                    colour = CI_HIGHLIGHT;
        }

        if (info.code == '\t' && info.valid) {
            // A tab fills to the next tab stop. With tabSize 4 at display 6 it takes 4 - 6 % 4 = 2
            // cells, and the first cell shows the tab glyph when invisibles are on.
            const int cells = tabSize - display % tabSize;
            emit(runs, in.showInvisibles ? char32_t(GlyphTab) : U' ', 1, colour);
            for (int i = 1; i < cells; ++i)
                emit(runs, U' ', 1, colour);
            display += cells;
        } else if (isControl(info.code)) {
            emit(runs, GlyphControl, 1, colour);
            display += 1;
        } else if (info.code == ' ' && in.showInvisibles) {
            emit(runs, GlyphSpace, 1, colour);
            display += 1;
        } else {
            emit(runs, info.code, info.cells, colour);
            display += info.cells;
        }
        pos += info.bytes;
    }
    // No end cell is added here, since the window ended before the line did.
    if (pos < size)
        return runs; // stopped at the right edge: the line goes on
    // The end cell counts as selected only when the selection is open-ended to the line's end.
    const int endColour = in.selStart >= 0 && in.selEnd < 0 ? CI_SELECTED_TEXT : CI_NORMAL_TEXT;
    char32_t endGlyph = U' ';
    if (in.showInvisibles)
        endGlyph = in.lastLine ? char32_t(GlyphTextEnd) : char32_t(GlyphLineEnd);
    emit(runs, endGlyph, 1, endColour);
    return runs;
}

} // namespace zephyrum
