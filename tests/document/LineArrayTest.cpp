/*
 * Tests CLineArray, the store that holds a document's text as lines. The tests cover inserting
 * text across line breaks, deleting ranges, single-character edits, walking positions, turning
 * ranges into text in each line format, and bookmarks that move with edits. Lines built with
 * appendLine are compared with lines read in one block through TextFile::split. Two long
 * randomised runs replay every edit on a plain vector of strings and a set of bookmarks, and then
 * compare the array with that model. The last tests check that contiguousText gives a view of the
 * read block only while that block still equals the lines joined by LF.
 */
#include "document/LineArray.h"
#include "document/TextFile.h"
#include "document/TextFormat.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace zephyrum;

namespace {

using namespace std::string_literals;

// Copies every line's text into a vector, so that a whole buffer can be compared in one EXPECT_EQ.
std::vector<std::string> linesOf(const CLineArray &a)
{
    std::vector<std::string> out;
    for (std::int32_t i = 0; i < a.lineCount(); ++i)
        out.emplace_back(a.text(i));
    return out;
}

// Appends the lines after whatever the array already holds; appendLine stores each string as one
// line without splitting it.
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
    // CR LF, a lone CR and a lone LF each break exactly once: "XY" takes "a", "b" and "c" become
    // lines, and "Z" follows "d"; pos ends just after the inserted "d", at {3, 1}.
    ASSERT_TRUE(a.insertText(pos, "a\r\nb\rc\nd"));
    EXPECT_EQ(linesOf(a), (std::vector<std::string>{"XYa", "b", "c", "dZ"}));
    EXPECT_EQ(pos, (CTextPos{3, 1}));
}

TEST(LineArray, InsertTextKeepsZeroBytesAndRefusesEmptyText)
{
    CLineArray a;
    fill(a, {"ab"});
    CTextPos pos{0, 1};
    // Empty text is refused with false and leaves pos where it was.
    EXPECT_FALSE(a.insertText(pos, ""));
    EXPECT_EQ(pos, (CTextPos{0, 1}));
    // The s suffix keeps the zero bytes in the literal; they are stored as ordinary characters and
    // only the LF splits.
    ASSERT_TRUE(a.insertText(pos, "x\0y\n\0"s));
    EXPECT_EQ(linesOf(a), (std::vector<std::string>{"ax\0y"s, "\0b"s}));
    EXPECT_EQ(pos, (CTextPos{1, 1}));
}

TEST(LineArray, InsertTextFromItsOwnLine)
{
    CLineArray a;
    // The stored line holds a real LF, because appendLine does not split.
    fill(a, {"abc\ndef"});
    CTextPos pos{0, 1};
    // The source is a view of the very line being edited, yet the result uses all of its original
    // text: "a"+"abc", then "def"+"bc\ndef".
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
    // "de" becomes "dXe"; the column equal to the line length (3) appends, giving "dXeY", which
    // raises the widest length to 4.
    a.insertChar('X', 1, 1);
    a.insertChar('Y', 1, 3);
    EXPECT_EQ(a.text(1), "dXeY");
    EXPECT_EQ(a.widest(), 4);
    a.overwriteChar('Z', 0, 0);
    // deleteChar returns the character it removed.
    EXPECT_EQ(a.deleteChar(0, 1), 'b');
    EXPECT_EQ(a.text(0), "Zc");
    a.splitLine(1, 2);
    EXPECT_EQ(linesOf(a), (std::vector<std::string>{"Zc", "dX", "eY"}));
    a.joinLine(0);
    EXPECT_EQ(linesOf(a), (std::vector<std::string>{"ZcdX", "eY"}));
    // At the line length, charAt gives '\n' although the stored text has no line end.
    EXPECT_EQ(a.charAt(0, 4), '\n');
    EXPECT_EQ(a.charAt(0, 3), 'X');
}

// Only the line break between the two lines depends on the format. There are 7 letters, plus 2 for
// CR LF (9), 1 for LF or CR (8) and none for binary or an unknown format such as 42.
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
        // An end line of -1 selects through the end of the text.
        EXPECT_EQ(a.getText({{0, 0}, {-1, 0}}, c.format), c.text);
    }
    EXPECT_EQ(a.getText({{0, 1}, {0, 2}}, TextFormat::Dos), "b");
    // An empty range gives empty text in any format.
    EXPECT_EQ(a.getText({{1, 1}, {1, 1}}, TextFormat::Dos), "");
}

TEST(LineArray, PositionWalking)
{
    CLineArray a;
    fill(a, {"ab", "", "cde"});
    CTextPos p{0, 2};
    // From the end of a line, the next position is the start of the following line; from the end
    // of the last line there is none.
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
    // Moving beyond either end stops at {0, 0} or at the end of the last line.
    a.movePos(p, -10);
    EXPECT_EQ(p, (CTextPos{0, 0}));
    a.movePos(p, 100);
    EXPECT_EQ(p, (CTextPos{2, 3}));

    EXPECT_EQ(a.stepBack({2, 0}), (CTextPos{1, 0}));
    EXPECT_EQ(a.stepBack({0, 0}), (CTextPos{0, 0}));
    // The column equal to the line length is valid, one past it is not, and so is no line past the
    // last. An empty array still accepts {0, 0}.
    EXPECT_TRUE(a.isValidPos({2, 3}));
    EXPECT_FALSE(a.isValidPos({2, 4}));
    EXPECT_FALSE(a.isValidPos({3, 0}));
    EXPECT_TRUE(CLineArray().isValidPos({0, 0}));
    EXPECT_TRUE(a.isBlank(1));
    EXPECT_FALSE(a.isBlank(0));
}

TEST(LineArray, RangesNormaliseAndContain)
{
    // normalised puts the earlier position first. contains includes the start and excludes the
    // end, so an empty range contains nothing.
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
    // Linear congruential step with a fixed seed, so every run makes the same edits; the shift
    // drops the weakest low bits.
    auto next = [&](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    a.appendLine("start");
    model.push_back("start");
    for (int step = 0; step < 4000; ++step) {
        const auto line = static_cast<std::int32_t>(next(std::uint32_t(model.size())));
        // Two of three steps insert, and steps always insert while there are fewer than 3 lines.
        if (next(3) != 0 || model.size() < 3) {
            CTextPos pos{line, 0};
            // The trailing LF inserted at column 0 makes a new line before `line` and pushes the
            // old text down unchanged.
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
    // Moving the array leaves the source with no lines.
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
    // Both 200-character lines are read from one block rather than appended.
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

// Joins the lines with LF and no final line end, the form contiguousText is expected to give.
std::string joined(const CLineArray &a)
{
    std::string out;
    for (std::int32_t i = 0; i < a.lineCount(); ++i)
        out += (i ? "\n" : "") + std::string(a.text(i));
    return out;
}

// A file as read, then edited all over, agrees with a plain vector of strings and a set of
// bookmarks: lines read and lines edited side by side, edits and removals across the boundaries
// of the store's blocks and of its 16-line groups, pastes large enough to make new blocks, lines
// too long for a compact record (and just short enough) beside short ones, CR, LF and CR LF
// mixed within a block, a last line without a line end, and bookmarks carried along by every
// edit. Saving writes exactly the model's text.
TEST(LineArray, EditsOfAFileAsReadMatchAModel)
{
    std::uint32_t seed = 987654321;
    // An n of zero gives 0 instead of a modulo by zero.
    auto next = [&](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return n ? (seed >> 8) % n : 0;
    };
    // Gives 0 to most lowercase letters.
    auto randomText = [&](std::uint32_t most) {
        std::string t(next(most + 1), 'a');
        for (char &c : t)
            c = char('a' + next(26));
        return t;
    };
    std::vector<std::string> model;
    std::string file;
    // Long lines around the 16-bit limit of a compact line (text and line end together).
    const std::map<int, std::size_t> longLines = {{7000, 70000}, {7001, 65533}, {7003, 65534}, {7015, 65535},
                                                  {7016, 65536}, {12345, 65534}};
    const char *const ends[] = {"\n", "\r\n", "\r"};
    const char *end = "\n";
    // Every ninth line is empty, the listed indices are long lines of 'L', and the rest hold up to
    // 60 random letters.
    for (int i = 0; i < 20000; ++i) {
        const auto isLong = longLines.find(i);
        model.push_back(isLong != longLines.end() ? std::string(isLong->second, 'L')
                        : i % 9 == 0              ? std::string()
                                                  : randomText(60));
        // A CR before an empty line ending in LF would read as one CR LF.
        if (!(std::string_view(end) == "\r" && model.back().empty()))
            end = i < 10000 ? "\n" : ends[next(3)];
        // The last line has no line end.
        file += model.back() + (i + 1 < 20000 ? end : "");
    }
    CLineArray a;
    TextFile::split(file, a);
    std::set<std::int32_t> marks;

    // Compares the line count, every line, the bookmark list, and the whole text with CR LF breaks
    // together with its length.
    auto check = [&](int step) {
        ASSERT_EQ(a.lineCount(), std::int32_t(model.size())) << "step " << step;
        for (std::size_t i = 0; i < model.size(); ++i)
            ASSERT_EQ(a.text(std::int32_t(i)), model[i]) << "line " << i << " step " << step;
        ASSERT_EQ(a.bookmarks(), std::vector<std::int32_t>(marks.begin(), marks.end())) << "step " << step;
        // Copying walks the lines in one pass rather than line by line: the same text.
        std::string whole;
        for (std::size_t i = 0; i < model.size(); ++i)
            whole.append(i ? "\r\n" : "").append(model[i]);
        const CTextRange all{{0, 0}, {-1, 0}};
        ASSERT_TRUE(a.getText(all, TextFormat::Dos) == whole) << "step " << step;
        ASSERT_EQ(a.countChars(all, TextFormat::Dos), std::int64_t(whole.size())) << "step " << step;
    };
    // Lines [from, from + n) leave; bookmarks on them go and those below move up.
    auto modelRemove = [&](std::int32_t from, std::int32_t n) {
        model.erase(model.begin() + from, model.begin() + from + n);
        std::set<std::int32_t> moved;
        for (std::int32_t m : marks)
            if (m < from)
                moved.insert(m);
            else if (m >= from + n)
                moved.insert(m - n);
        marks = moved;
    };
    // Marks at or after `before` move down by the number of lines inserted; marks above stay.
    auto modelInsert = [&](std::int32_t before, const std::vector<std::string> &lines) {
        model.insert(model.begin() + before, lines.begin(), lines.end());
        std::set<std::int32_t> moved;
        for (std::int32_t m : marks)
            moved.insert(m >= before ? m + std::int32_t(lines.size()) : m);
        marks = moved;
    };

    for (int step = 0; step < 3000; ++step) {
        const auto count = std::uint32_t(model.size());
        const auto line = std::int32_t(next(count));
        // col runs from 0 to the line length inclusive, so edits at the line end are covered too.
        const auto col = std::int32_t(next(std::uint32_t(model[line].size()) + 1));
        // 0 pastes, 1 deletes a range, 2 and 3 insert or delete a character, 4 splits, 5 joins,
        // and 6 and 7 toggle a bookmark.
        switch (next(8)) {
        case 0: { // a paste of several lines, now and then a big one
            // One paste in twenty is 9000 lines long.
            const std::uint32_t lines = next(20) == 0 ? 9000 : next(4) + 1;
            std::string text;
            std::vector<std::string> added;
            for (std::uint32_t k = 0; k < lines; ++k) {
                added.push_back(randomText(12));
                // Each added line follows an LF, so the edited line keeps its head, and the rest
                // of it ends up after the last added line; pos finishes on that last line.
                text += "\n" + added.back();
            }
            const std::string head = model[line].substr(0, std::size_t(col));
            const std::string rest = model[line].substr(std::size_t(col));
            CTextPos pos{line, col};
            ASSERT_TRUE(a.insertText(pos, text));
            added.back() += rest;
            model[line] = head;
            modelInsert(line + 1, added);
            ASSERT_EQ(pos.line, line + std::int32_t(lines));
            break;
        }
        case 1: { // a range removed, now and then thousands of lines long
            const auto span = std::int32_t(next(10) == 0 ? next(6000) : next(3));
            const std::int32_t last = std::min<std::int32_t>(line + span, std::int32_t(count) - 1);
            const auto endCol = std::int32_t(next(std::uint32_t(model[last].size()) + 1));
            // A range that ends before its start on one line is skipped.
            if (last == line && endCol < col)
                break;
            a.deleteRange({{line, col}, {last, endCol}});
            // The first line keeps its head and its bookmark, and takes the tail of the last line;
            // lines line+1 to last leave together with their marks.
            model[line] = model[line].substr(0, std::size_t(col)) + model[last].substr(std::size_t(endCol));
            modelRemove(line + 1, last - line);
            break;
        }
        case 2:
            a.insertChar('#', line, col);
            model[line].insert(std::size_t(col), 1, '#');
            break;
        case 3:
            // Only a real character is deleted, never the line end.
            if (col < std::int32_t(model[line].size())) {
                EXPECT_EQ(a.deleteChar(line, col), model[line][std::size_t(col)]);
                model[line].erase(std::size_t(col), 1);
            }
            break;
        case 4:
            // The first half keeps the line's bookmark, and the new line below it starts unmarked.
            a.splitLine(line, col);
            modelInsert(line + 1, {model[line].substr(std::size_t(col))});
            model[line].resize(std::size_t(col));
            break;
        case 5:
            if (line + 1 < std::int32_t(count)) {
                // Joining drops the lower line's bookmark.
                a.joinLine(line);
                model[line] += model[line + 1];
                modelRemove(line + 1, 1);
            }
            break;
        default: {
            const bool on = !marks.count(line);
            a.line(line).setBookmarked(on);
            on ? (void)marks.insert(line) : (void)marks.erase(line);
            break;
        }
        }
        // A full check walks all lines, so it runs every 500 steps and once after the loop.
        if (step % 500 == 0)
            check(step);
    }
    check(-1);

    ztest::TempDir dir;
    const std::string path = dir.file("saved.txt");
    std::string reason;
    // Saving as Unix ends every line with LF, including the last one and lines that were read with
    // CR or CR LF.
    ASSERT_TRUE(TextFile::write(path, a, TextFormat::Unix, reason)) << reason;
    std::string expected;
    for (const std::string &line : model)
        expected += line + "\n";
    EXPECT_TRUE(ztest::readFile(path) == expected);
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
    // A view is expected only where the lines, joined by LF, still equal the read block: untouched
    // LF text, or text cut short at its end.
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
        // Asked only after the edit, so the answer reflects the current lines.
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
    // The view keeps its text after the lines are cleared.
    a.clear();
    EXPECT_EQ(whole->text, "alpha\nbeta");
}

} // namespace
