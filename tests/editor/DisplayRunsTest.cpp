// Building what one line draws: cells, glyphs and colours.
#include "editor/DisplayRuns.h"

#include <gtest/gtest.h>

using namespace zephyrum;

namespace {

// "text|colour text|colour" for compact expectations.
std::string describe(const std::vector<DisplayRun> &runs)
{
    // Code points below 0x80 print as themselves. The glyph constants print as '>' for a tab, '.'
    // for a space, '$' for a line end, '#' for the text end and '?' for a control; any other code
    // point prints as '*'. Each run then appends its colour number.
    std::string out;
    for (const DisplayRun &r : runs) {
        for (char32_t c : r.text)
            out += c < 0x80 ? static_cast<char>(c) : c == GlyphTab ? '>' : c == GlyphSpace ? '.' : c == GlyphLineEnd ? '$' : c == GlyphTextEnd ? '#' : c == GlyphControl ? '?' : '*';
        out += '|' + std::to_string(r.colour) + ' ';
    }
    return out;
}

TEST(DisplayRuns, CellsGlyphsAndColours)
{
    struct Case {
        const char *name;
        DisplayLineInput in;
        std::string expected;
    };
    const std::vector<ColourSpan> cSpans{{0, 2, 2}, {2, 3, 3}};
    // In these expectations, colour 1 marks the selection and 21 the bracket highlight. A
    // selection end of -1 runs on into the end cell, and every full line ends with one blank end
    // cell.
    const Case cases[] = {
        {"tab at display column 6", {"abcdef\tx", {}, false, -1, -1, {}, 4}, "abcdef  x |0 "},
        {"invisibles", {"a\t b", {}, false, -1, -1, {}, 4, true}, "a>  .b$|0 "},
        {"last line end glyph", {"a", {}, false, -1, -1, {}, 4, true, true}, "a#|0 "},
        {"form feed is one cell", {"a\fb", {}, false, -1, -1, {}, 4}, "a?b |0 "},
        {"no language: normal, selection kept", {"abcde", cSpans, false, 1, 3, {}, 4}, "a|0 bc|1 de |0 "},
        {"language colours", {"abcde", cSpans, true, -1, -1, {}, 4}, "ab|2 cde|3  |0 "},
        {"selection runs past the end", {"abc", {}, false, 2, -1, {}, 4}, "ab|0 c |1 "},
        {"selection ends at column 0", {"abc", {}, false, 0, 0, {}, 4}, "abc |0 "},
        {"highlight beats the lexer, not the selection", {"(a)", {{0, 3, 6}}, true, 2, -1, {{0, 1}, {2, 3}}, 4}, "(|21 a|6 ) |1 "},
        {"wide and stray", {"\xE6\xBC\xA2\xFF", {}, false, -1, -1, {}, 4}, "** |0 "},
        {"empty line", {"", {}, false, -1, -1, {}, 4}, " |0 "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(describe(buildDisplayRuns(c.in)), c.expected) << c.name;
}

TEST(DisplayRuns, CellsAddUpToTheDisplayLength)
{
    // The wide character takes 2 cells and the tab then fills display columns 2 to 4, giving 4.
    // The letter, the control byte and the end cell add 1 each.
    DisplayLineInput in{"\xE6\xBC\xA2\ta\x01", {}, false, -1, -1, {}, 4};
    int cells = 0;
    for (const DisplayRun &r : buildDisplayRuns(in))
        cells += r.cells;
    EXPECT_EQ(cells, 4 + 1 + 1 + 1);
}

TEST(DisplayRuns, OnlyTheWantedPartOfALongLine)
{
    DisplayLineInput in{"ab\tcdefgh", {{0, 3, 2}, {3, 6, 3}}, true, -1, -1, {}, 4};
    // Each window names the byte column where drawing starts, its display column and the right
    // edge in display columns.
    struct Window {
        int fromColumn, fromDisplay, toDisplay;
        const char *expected;
    } windows[] = {
        {3, 4, 6, "cd|3 "},           // stops at the right edge: no end cell
        {2, 2, 6, "  |2 cd|3 "},      // a tab keeps its width from where it really is
        {7, 8, INT_MAX, "gh|3  |0 "}, // to the end: the end cell
    };
    for (const Window &w : windows) {
        in.fromColumn = w.fromColumn;
        in.fromDisplay = w.fromDisplay;
        in.toDisplay = w.toDisplay;
        EXPECT_EQ(describe(buildDisplayRuns(in)), w.expected) << w.fromColumn;
    }
}

} // namespace
