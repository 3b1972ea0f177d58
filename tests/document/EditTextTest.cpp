// The text transformations of the editing commands, before and after.
#include "document/EditText.h"
#include "editor/Refill.h"

#include <gtest/gtest.h>

using namespace zephyrum;

namespace {

TEST(EditText, CaseCommandsKeepSequencesWhole)
{
    EXPECT_EQ(changeCase("hELLO wORLD", CaseChange::Capitalise), "Hello World");
    EXPECT_EQ(changeCase("\xC3\xA9t\xC3\xA9 \xC3\x9F", CaseChange::Upper), "\xC3\x89T\xC3\x89 \xC3\x9F");
    EXPECT_EQ(changeCase("\xC3\x89T\xC3\x89", CaseChange::Lower), "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(changeCase("aB\xC3\xA9", CaseChange::Toggle), "Ab\xC3\x89");
    // Stray bytes survive untouched, even next to letters.
    EXPECT_EQ(changeCase("a\xE9" "b\xC3", CaseChange::Upper), "A\xE9" "B\xC3");
    EXPECT_EQ(changeCase(std::string("a\0b", 3), CaseChange::Upper), std::string("A\0B", 3));
}

TEST(EditText, TabifyAndUntabify)
{
    struct Case { std::string text; int start; std::string tabbed; };
    const Case cases[] = {
        {"a   b", 0, "a\tb"},
        {"abc b", 0, "abc\tb"},          // one blank before a tab stop
        {"a  b", 0, "a  b"},             // does not reach a stop
        {"a  \tb", 0, "a\tb"},           // a tab ends the run
        {"x\n    y", 0, "x\n\ty"},       // a line feed restarts the columns
        {"  z", 2, "\tz"},               // starts at display column 2
    };
    for (const auto &c : cases)
        EXPECT_EQ(tabify(c.text, c.start, 4), c.tabbed) << c.text;
    EXPECT_EQ(untabify("abc\tb", 0, 4), "abc b");
    EXPECT_EQ(untabify("\xE6\xBC\xA2\tb\n\tc", 0, 4), "\xE6\xBC\xA2  b\n    c");
}

TEST(EditText, IndentPiecesAndBlankBackspace)
{
    EXPECT_EQ(leadingSpace(10, 4, false), "\t\t  ");
    EXPECT_EQ(leadingSpace(6, 4, true), "      ");
    EXPECT_EQ(indentText(4, true), "    ");
    EXPECT_EQ(unindentLength("  \tx", 4), 3);
    EXPECT_EQ(unindentLength("\t\tx", 4), 1);
    EXPECT_EQ(unindentLength("      x", 4), 4);
    EXPECT_EQ(unindentLength("x", 4), 0);
    // Backspace on a blank line goes back to the previous stop of the document's tab size.
    EXPECT_EQ(blankBackspaceLength("        ", 8, 4), 4);
    EXPECT_EQ(blankBackspaceLength("        ", 6, 4), 2);
    EXPECT_EQ(blankBackspaceLength("  \t", 3, 4), 3);
    EXPECT_EQ(blankBackspaceLength("    \t", 5, 4), 1);
    EXPECT_EQ(blankBackspaceLength(" ", 1, 4), 1);
    EXPECT_EQ(leadingWhite("  \tab  ", 7), "  \t");
    EXPECT_EQ(leadingWhite("    ab", 2), "  ");
}

TEST(EditText, WrapBreakPoint)
{
    EXPECT_EQ(wrapBreakColumn("aaaa bbbb", 7, 8), 5);  // inside a word: back to its start
    EXPECT_EQ(wrapBreakColumn("aaaa   bb", 5, 8), 7);  // on a blank: forward to the word
    EXPECT_EQ(wrapBreakColumn("aaaaaaaaa", 5, 8), 5);  // no blank before: at the margin
    EXPECT_EQ(wrapBreakColumn("aaaa ", 5, 8), 5);      // at the end after a blank
}

TEST(Refill, AlignmentsAndJustifySpreading)
{
    RefillSettings s{0, 20, 4, true};
    const std::string text = "The quick brown fox\njumps over   the lazy dog again";
    EXPECT_EQ(*refill(text, RefillMode::Left, s), "The quick brown fox\njumps over the lazy\ndog again");
    EXPECT_EQ(*refill(text, RefillMode::Right, s), " The quick brown fox\n jumps over the lazy\n           dog again");
    EXPECT_EQ(*refill(text, RefillMode::Centre, s), "The quick brown fox\njumps over the lazy\n     dog again");
    EXPECT_EQ(*refill(text, RefillMode::Justify, s), "The quick  brown fox\njumps over  the lazy\ndog again");
    s.leftMargin = 4;
    EXPECT_EQ(*refill("a bb ccc dddd", RefillMode::Left, s), "    a bb ccc dddd");
    s.insertSpaces = false;
    EXPECT_EQ(*refill("a bb ccc dddd", RefillMode::Left, s), "\ta bb ccc dddd");
}

TEST(Refill, LongWordsAndNoRoom)
{
    RefillSettings s{0, 4, 4, true};
    EXPECT_EQ(*refill("ab abcdefghij c", RefillMode::Left, s), "ab\nabcd\nefgh\nij c");
    s.rightMargin = 0;
    EXPECT_FALSE(refill("anything", RefillMode::Left, s).has_value());
}

TEST(Refill, GapChoice)
{
    EXPECT_EQ(justifyGaps(4, 1), (std::vector<int>{0, 0, 1, 0}));
    EXPECT_EQ(justifyGaps(4, 2), (std::vector<int>{0, 1, 1, 0}));
    EXPECT_EQ(justifyGaps(6, 3), (std::vector<int>{1, 0, 0, 1, 0, 1}));
    EXPECT_EQ(justifyGaps(3, 7), (std::vector<int>{2, 3, 2}));
    const std::vector<int> many = justifyGaps(10, 9);
    int total = 0;
    for (int g : many) {
        EXPECT_LE(g, 1);
        total += g;
    }
    EXPECT_EQ(total, 9);
}

} // namespace
