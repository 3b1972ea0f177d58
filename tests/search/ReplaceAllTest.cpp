/*
 * Checks that CollectReplacements gathers the matches of a ReplaceRequest over an offset range of
 * a CRegexSubject built from lines, and that ApplyReplacements turns the gathered list into new
 * text and its length. A table runs literal, regular-expression, group, multi-line, keep-case and
 * whole-word cases. Two further tests pin down the end of a range and a pattern that fails to
 * compile.
 */
#include "search/ReplaceAll.h"

#include <gtest/gtest.h>

using namespace zephyrum;

namespace {

// Splits at '\n' only, so the result always has at least one line: "" gives one empty line, and a
// trailing newline gives a final empty one.
std::vector<std::string> splitLines(std::string_view text)
{
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    return lines;
}

} // namespace

TEST(ReplaceAll, Table)
{
    struct Case {
        const char *name;
        const char *text;
        ReplaceRequest request;
        const char *expected;
        std::size_t count;
    };
    // In the empty-match case "x*" matches nothing at each of the four positions of "abc", the end
    // included, so four dashes go in and the count is 4.
    const Case cases[] = {
        {"a by aa", "aaa", {"a", "aa", 0, false}, "aaaaaa", 3},
        {"by nothing", "banana", {"an", "", 0, false}, "ba", 2},
        {"an empty match moves on", "abc", {"x*", "-", FIND_REGEX, false}, "-a-b-c-", 4},
        {"line starts", "a\nb", {"^", "> ", FIND_REGEX, false}, "> a\n> b", 2},
        {"groups", "x=1, y=2", {"(\\w)=(\\d)", "$2=$1\\t", FIND_REGEX, false}, "1=x\t, 2=y\t", 2},
        {"across lines", "ab\ncd\nab\ncd", {"b\\nc", "B+C", FIND_REGEX, false}, "aB+Cd\naB+Cd", 2},
        {"keep case", "Foo FOO foo fOO", {"foo", "bar", FIND_IGNORECASE, true}, "Bar BAR bar bar", 4},
        {"whole words", "int x; print int_", {"int", "long", FIND_WHOLEWORD, false}, "long x; print int_", 1},
        {"nothing to replace", "abc", {"z", "y", 0, false}, "abc", 0},
    };
    for (const Case &c : cases) {
        const CRegexSubject text(splitLines(c.text));
        CReplaceList list;
        std::string problem;
        ASSERT_TRUE(CollectReplacements(text, c.request, 0, text.Text().size(), list, &problem)) << c.name;
        EXPECT_EQ(list.size(), c.count) << c.name;
        std::size_t size = 0;
        // The result is read as exactly size bytes, the length ApplyReplacements reports.
        const std::unique_ptr<char[]> out = ApplyReplacements(text.Text(), list, size);
        EXPECT_EQ(std::string(out.get(), size), c.expected) << c.name;
    }
}

TEST(ReplaceAll, ARangeCoversExactlyItsText)
{
    // Offsets: "a1" is 0-1, the first newline 2, "a2" 3-4 and the second newline 5. The range 0..6
    // therefore ends exactly where "a3" starts, and only the matches at 0 and 3 fall inside.
    const CRegexSubject text(splitLines("a1\na2\na3"));
    CReplaceList list;
    // "^" at the very end of the range (the start of the third line) belongs to what follows.
    ASSERT_TRUE(CollectReplacements(text, {"^a", "b", FIND_REGEX, false}, 0, 6, list));
    EXPECT_EQ(list.size(), 2u);
    // The same list is passed again and still holds 2, so each call replaces what the list held
    // rather than adding to it.
    ASSERT_TRUE(CollectReplacements(text, {"^", "#", FIND_REGEX, false}, 0, 6, list));
    EXPECT_EQ(list.size(), 2u);
}

TEST(ReplaceAll, AnInvalidPatternReplacesNothing)
{
    const CRegexSubject text(splitLines("abc"));
    CReplaceList list;
    std::string problem;
    EXPECT_FALSE(CollectReplacements(text, {"[a", "b", FIND_REGEX, false}, 0, 3, list, &problem));
    EXPECT_TRUE(list.empty());
    EXPECT_NE(problem.find("offset"), std::string::npos) << problem;
}
