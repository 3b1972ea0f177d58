// Cells on the grid: tabs, UTF-8 characters, wide characters and stray bytes, and the word rules.
#include "base/DisplayColumns.h"
#include "editor/WordBoundaries.h"

#include <gtest/gtest.h>

#include <string>

using namespace zephyrum;

namespace {

// Each case gives a byte offset into text and the display cell expected at that offset; name
// labels a failure.
struct ColumnCase {
    const char *name;
    std::string text;
    int column;
    int display;
};

TEST(DisplayColumns, DisplayColumnOfColumn)
{
    // With tab size 4, "a\tb" at byte 2 gives 4 because a takes cell 0 and the tab runs on to the
    // next multiple of 4. Offsets past the end add one cell per byte, and each byte of a stray or
    // truncated sequence is one cell.
    const ColumnCase cases[] = {
        {"tab after a", "a\tb", 2, 4},
        {"before tab", "a\tb", 1, 1},
        {"beyond end counts one each", "ab", 5, 5},
        {"two-byte letters", "\xC3\xA9t\xC3\xA9", 5, 3},
        {"CJK is two cells", "\xE6\xBC\xA2\xE5\xAD\x97x", 6, 4},
        {"stray byte is one cell", "\xFF\xFEz", 2, 2},
        {"truncated sequence is bytes", "\xE6\xBC", 2, 2},
        {"tab after wide char", "\xE6\xBC\xA2\t", 4, 4},
    };
    for (const auto &c : cases)
        EXPECT_EQ(displayColumn(c.text, c.column, 4), c.display) << c.name;
}

TEST(DisplayColumns, ClickTargetsAroundTabsAndWideChars)
{
    struct Case { std::string text; int target; int column; };
    // A target maps to the start of the character covering that cell, not to the nearest edge:
    // cells 1 to 3 lie in the tab of "a\tb", so targets 2 and 3 give byte 1. Targets past the end
    // clamp to the text length.
    const Case cases[] = {
        {"a\tb", 2, 1}, {"a\tb", 3, 1}, {"a\tb", 4, 2}, {"a\tb", 9, 3},
        {"\xE6\xBC\xA2x", 1, 0}, {"\xE6\xBC\xA2x", 2, 3}, {"\xE6\xBC\xA2x", 3, 4},
        {"\xC3\xA9\xC3\xA9", 1, 2}, {"", 3, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(columnFromDisplay(c.text, c.target, 4), c.column) << c.text << " @" << c.target;
}

TEST(DisplayColumns, StepsNeverStopInsideASequence)
{
    // Twelve bytes: a, then a two-, three- and four-byte sequence, a stray byte, and z. snapColumn
    // moves an offset inside a sequence back to its start, so 4 gives 3 and 8 gives 6.
    const std::string text = "a\xC3\xA9\xE6\xBC\xA2\xF0\x9F\x98\x80\xFFz";
    std::vector<int> forward{0};
    // The loop ends only because each step advances at least one byte.
    for (int c = 0; c < static_cast<int>(text.size());)
        forward.push_back(c = nextColumn(text, c));
    EXPECT_EQ(forward, (std::vector<int>{0, 1, 3, 6, 10, 11, 12}));
    std::vector<int> backward{12};
    for (int c = 12; c > 0;)
        backward.push_back(c = prevColumn(text, c));
    EXPECT_EQ(backward, (std::vector<int>{12, 11, 10, 6, 3, 1, 0}));
    EXPECT_EQ(snapColumn(text, 4), 3);
    EXPECT_EQ(snapColumn(text, 8), 6);
}

TEST(DisplayColumns, InvalidSequencesFallBackToWindows1252)
{
    EXPECT_EQ(charAt("\x80", 0).code, U'\u20AC');
    EXPECT_FALSE(charAt("\xC0\x80", 0).valid);       // overlong
    EXPECT_FALSE(charAt("\xED\xA0\x80", 0).valid);   // surrogate
    EXPECT_EQ(charAt("\xE9t", 0).code, U'\u00E9');
    EXPECT_EQ(clampTabSize(0), 1);
    EXPECT_EQ(displayColumn("\t\t", 2, 0), 2); // a tab size of 0 must not divide by zero
}

TEST(WordBoundaries, CtrlLeftRightAndDoubleClick)
{
    // Byte layout: spaces 0-1, foo_bar 2-8, += 10-11, x, a two-byte letter and y at 13-16, and ;
    // at 17. The underscore and the multibyte letter count as word characters, and a punctuation
    // run is its own stop.
    const std::string text = "  foo_bar += x\xC3\xA9y;";
    EXPECT_EQ(wordRight(text, 0), 2);
    EXPECT_EQ(wordRight(text, 2), 10);
    EXPECT_EQ(wordRight(text, 10), 13);
    EXPECT_EQ(wordRight(text, 13), 17);
    EXPECT_EQ(wordLeft(text, 17), 13);
    EXPECT_EQ(wordLeft(text, 13), 10);
    EXPECT_EQ(wordLeft(text, 10), 2);
    EXPECT_EQ(wordLeft(text, 2), 0);
    EXPECT_EQ(wordAround(text, 5, isDefaultWordChar), std::make_pair(2, 9));
    EXPECT_EQ(wordAround(text, 14, isDefaultWordChar), std::make_pair(13, 17));
    // Past the end the range is empty at the given offset rather than clamped.
    EXPECT_EQ(wordAround(text, 40, isDefaultWordChar), std::make_pair(40, 40));
}

} // namespace
