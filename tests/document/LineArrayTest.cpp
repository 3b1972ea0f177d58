#include "document/LineArray.h"
#include "document/TextFile.h"
#include "document/TextFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zephyrum;

namespace {

using namespace std::string_literals;

std::vector<std::string> linesOf(const CLineArray &a)
{
    std::vector<std::string> out;
    for (std::int32_t i = 0; i < a.lineCount(); ++i)
        out.emplace_back(a.text(i));
    return out;
}

void fill(CLineArray &a, const std::vector<std::string> &lines)
{
    for (const std::string &line : lines)
        a.appendLine(line);
}

TEST(LineArray, InsertTextSplitsOnEveryKindOfBreakAndKeepsTheRemainder)
{
    CLineArray a;
    fill(a, {"XYZ"});
    CTextPos pos{0, 2};
    ASSERT_TRUE(a.insertText(pos, "a\r\nb\rc\nd"));
    EXPECT_EQ(linesOf(a), (std::vector<std::string>{"XYa", "b", "c", "dZ"}));
    EXPECT_EQ(pos, (CTextPos{3, 1}));
}

TEST(LineArray, InsertTextKeepsZeroBytesAndRefusesEmptyText)
{
    CLineArray a;
    fill(a, {"ab"});
    CTextPos pos{0, 1};
    EXPECT_FALSE(a.insertText(pos, ""));
    EXPECT_EQ(pos, (CTextPos{0, 1}));
    ASSERT_TRUE(a.insertText(pos, "x\0y\n\0"s));
    EXPECT_EQ(linesOf(a), (std::vector<std::string>{"ax\0y"s, "\0b"s}));
    EXPECT_EQ(pos, (CTextPos{1, 1}));
}

TEST(LineArray, InsertTextFromItsOwnLine)
{
    CLineArray a;
    fill(a, {"abc\ndef"});
    CTextPos pos{0, 1};
    a.insertText(pos, a.text(0));
    EXPECT_EQ(linesOf(a), (std::vector<std::string>{"aabc", "defbc\ndef"}));
}

TEST(LineArray, DeleteRangeJoinsAndKeepsTheWidestLength)
{
    CLineArray a;
    fill(a, {"abcdef", "gh", "ijkl"});
    a.deleteRange({{0, 2}, {2, 3}});
    EXPECT_EQ(linesOf(a), (std::vector<std::string>{"abl"}));
    EXPECT_EQ(a.widest(), 6);
    a.clear();
    EXPECT_EQ(a.widest(), 0);
    EXPECT_EQ(a.lineCount(), 0);
}

TEST(LineArray, EmptyBufferGrowsALineOnInsertAndSplit)
{
    CLineArray a;
    a.insertChar('q', 0, 0);
    EXPECT_EQ(linesOf(a), (std::vector<std::string>{"q"}));
    CLineArray b;
    b.splitLine(0, 0);
    EXPECT_EQ(linesOf(b), (std::vector<std::string>{"", ""}));
    CLineArray c;
    CTextPos pos;
    c.insertText(pos, "\n");
    EXPECT_EQ(linesOf(c), (std::vector<std::string>{"", ""}));
}

TEST(LineArray, CharacterOperationsAndWidest)
{
    CLineArray a;
    fill(a, {"abc", "de"});
    a.insertChar('X', 1, 1);
    a.insertChar('Y', 1, 3);
    EXPECT_EQ(a.text(1), "dXeY");
    EXPECT_EQ(a.widest(), 4);
    a.overwriteChar('Z', 0, 0);
    EXPECT_EQ(a.deleteChar(0, 1), 'b');
    EXPECT_EQ(a.text(0), "Zc");
    a.splitLine(1, 2);
    EXPECT_EQ(linesOf(a), (std::vector<std::string>{"Zc", "dX", "eY"}));
    a.joinLine(0);
    EXPECT_EQ(linesOf(a), (std::vector<std::string>{"ZcdX", "eY"}));
    EXPECT_EQ(a.charAt(0, 4), '\n');
    EXPECT_EQ(a.charAt(0, 3), 'X');
}

TEST(LineArray, CountAndGetTextFollowTheFormat)
{
    CLineArray a;
    fill(a, {"abc", "defg"});
    struct Case {
        std::int32_t format;
        std::int64_t count;
        std::string text;
    } cases[] = {
        {TextFormat::Dos, 9, "abc\r\ndefg"}, {TextFormat::Unix, 8, "abc\ndefg"},
        {TextFormat::Mac, 8, "abc\rdefg"},   {TextFormat::Binary, 7, "abcdefg"},
        {42, 7, "abcdefg"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(a.countChars({{0, 0}, {1, 4}}, c.format), c.count);
        EXPECT_EQ(a.getText({{0, 0}, {1, 4}}, c.format), c.text);
        EXPECT_EQ(a.getText({{0, 0}, {-1, 0}}, c.format), c.text);
    }
    EXPECT_EQ(a.getText({{0, 1}, {0, 2}}, TextFormat::Dos), "b");
    EXPECT_EQ(a.getText({{1, 1}, {1, 1}}, TextFormat::Dos), "");
}

TEST(LineArray, PositionWalking)
{
    CLineArray a;
    fill(a, {"ab", "", "cde"});
    CTextPos p{0, 2};
    EXPECT_TRUE(a.nextPos(p));
    EXPECT_EQ(p, (CTextPos{1, 0}));
    p = {2, 3};
    EXPECT_FALSE(a.nextPos(p));
    p = {1, 0};
    EXPECT_TRUE(a.prevPos(p));
    EXPECT_EQ(p, (CTextPos{0, 2}));
    p = {0, 0};
    EXPECT_FALSE(a.prevPos(p));

    p = {0, 1};
    a.movePos(p, 4); // b, line end, line end, c
    EXPECT_EQ(p, (CTextPos{2, 1}));
    a.movePos(p, -4);
    EXPECT_EQ(p, (CTextPos{0, 1}));
    a.movePos(p, -10);
    EXPECT_EQ(p, (CTextPos{0, 0}));
    a.movePos(p, 100);
    EXPECT_EQ(p, (CTextPos{2, 3}));

    EXPECT_EQ(a.stepBack({2, 0}), (CTextPos{1, 0}));
    EXPECT_EQ(a.stepBack({0, 0}), (CTextPos{0, 0}));
    EXPECT_TRUE(a.isValidPos({2, 3}));
    EXPECT_FALSE(a.isValidPos({2, 4}));
    EXPECT_FALSE(a.isValidPos({3, 0}));
    EXPECT_TRUE(CLineArray().isValidPos({0, 0}));
    EXPECT_TRUE(a.isBlank(1));
    EXPECT_FALSE(a.isBlank(0));
}

TEST(LineArray, RangesNormaliseAndContain)
{
    CTextRange r{{2, 1}, {1, 5}};
    EXPECT_EQ(r.normalised(), (CTextRange{{1, 5}, {2, 1}}));
    EXPECT_TRUE(r.normalised().contains({1, 5}));
    EXPECT_FALSE(r.normalised().contains({2, 1}));
    EXPECT_FALSE((CTextRange{{1, 1}, {1, 1}}).contains({1, 1}));
}

TEST(LineArray, BookmarkSurvivesEditsOfTheLine)
{
    CLineArray a;
    fill(a, {"abc", "def"});
    a.line(0).setBookmarked(true);
    a.line(1).setBookmarked(true);
    a.insertChar('x', 0, 3);
    a.splitLine(0, 1);
    EXPECT_TRUE(a.line(0).bookmarked());
    EXPECT_FALSE(a.line(1).bookmarked());
    EXPECT_TRUE(a.line(2).bookmarked());
    EXPECT_EQ(a.text(0), "a");
}

} // namespace

namespace {

// Line inserts and removals all over a growing buffer agree with a plain vector of strings.
TEST(LineArray, ScatteredEditsMatchAModel)
{
    CLineArray a;
    std::vector<std::string> model;
    std::uint32_t seed = 12345;
    auto next = [&](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    a.appendLine("start");
    model.push_back("start");
    for (int step = 0; step < 4000; ++step) {
        const auto line = static_cast<std::int32_t>(next(std::uint32_t(model.size())));
        if (next(3) != 0 || model.size() < 3) {
            CTextPos pos{line, 0};
            const std::string text = "n" + std::to_string(step) + "\n";
            a.insertText(pos, text);
            model.insert(model.begin() + line, "n" + std::to_string(step));
        } else {
            const std::int32_t last = std::min<std::int32_t>(line + 2, std::int32_t(model.size()) - 1);
            a.deleteRange({{line, 0}, {last, 0}});
            model.erase(model.begin() + line, model.begin() + last);
        }
    }
    ASSERT_EQ(a.lineCount(), std::int32_t(model.size()));
    for (std::size_t i = 0; i < model.size(); ++i)
        ASSERT_EQ(a.text(std::int32_t(i)), model[i]) << i;
    CLineArray moved(std::move(a));
    EXPECT_EQ(moved.lineCount(), std::int32_t(model.size()));
    EXPECT_EQ(a.lineCount(), 0);
}

} // namespace

namespace {

// Lines read from a file share one block until edited; an edit in the middle of a long one must
// copy all of it.
TEST(LineArray, EditingTheMiddleOfALongBorrowedLine)
{
    const std::string longLine(200, 'a');
    CLineArray a;
    TextFile::split(longLine + "\n" + longLine + "\n", a);
    CTextPos pos{0, 10};
    a.insertText(pos, "X\nY");
    EXPECT_EQ(a.text(0), std::string(10, 'a') + "X");
    EXPECT_EQ(a.text(1), "Y" + std::string(190, 'a'));
    a.deleteChar(2, 100);
    a.overwriteChar('Z', 2, 150);
    EXPECT_EQ(a.text(2), std::string(150, 'a') + "Z" + std::string(48, 'a'));
}

} // namespace

namespace {

std::string joined(const CLineArray &a)
{
    std::string out;
    for (std::int32_t i = 0; i < a.lineCount(); ++i)
        out += (i ? "\n" : "") + std::string(a.text(i));
    return out;
}

// Searching uses the block a file was read into as the whole text when it still is exactly that;
// any doubt must give no view rather than a view that differs from the lines.
TEST(LineArray, ContiguousTextIsTheJoinedLinesOrNothing)
{
    struct Case {
        const char *name;
        std::string file;
        void (*edit)(CLineArray &);
        bool view;
    };
    const Case cases[] = {
        {"as read", "one\ntwo\n\nfour\n", [](CLineArray &) {}, true},
        {"no final line end", "one\ntwo", [](CLineArray &) {}, true},
        {"CRLF line ends", "one\r\ntwo\r\n", [](CLineArray &) {}, false},
        {"edit inside a line", "one\ntwo\nsix\n", [](CLineArray &a) { a.insertChar('X', 1, 1); }, false},
        {"lines removed at the end", "one\ntwo\nsix\n",
         [](CLineArray &a) { a.deleteRange(CTextRange{{0, 3}, {2, 3}}); }, true},
        {"a line removed in the middle", "one\ntwo\nsix\n",
         [](CLineArray &a) { a.deleteRange(CTextRange{{1, 0}, {2, 0}}); }, false},
        {"last line shortened", "one\ntwo\nsix", [](CLineArray &a) { a.deleteChar(2, 1); }, false},
        {"a line split", "one\ntwo\n", [](CLineArray &a) { a.splitLine(0, 1); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CLineArray a;
        TextFile::split(c.file, a);
        c.edit(a);
        const auto whole = a.contiguousText();
        ASSERT_EQ(whole.has_value(), c.view);
        if (whole) {
            EXPECT_EQ(whole->text, joined(a));
        }
    }
}

TEST(LineArray, ContiguousTextOutlivesTheLines)
{
    CLineArray a;
    TextFile::split("alpha\nbeta\n", a);
    auto whole = a.contiguousText();
    ASSERT_TRUE(whole);
    a.clear();
    EXPECT_EQ(whole->text, "alpha\nbeta");
}

} // namespace
