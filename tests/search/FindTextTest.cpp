/*
 * FindText is checked against a table of line lists, patterns, flags and ranges. Positions are
 * {line, column} pairs with columns counted in bytes, and a range end of {-1, 0} runs to the end
 * of the text. Separate tests check that regex groups reach the caller, that bad or runaway
 * patterns report a problem, and that CTextSearch finds the same matches forward and backward on
 * the flat joined text.
 */
#include "search/FindText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace zephyrum;

namespace {

struct Found {
    RegexPos start, end;
};

struct Case {
    const char *name;
    std::vector<std::string> lines;
    std::string pattern;
    std::uint32_t flags;
    FindRange range;
    std::optional<Found> expected;
};

constexpr std::uint32_t DOWN = FIND_DOWN;
// Leaving out the FIND_DOWN bit means searching backward.
constexpr std::uint32_t UP = 0;
constexpr std::uint32_t NOCASE = FIND_IGNORECASE;
constexpr std::uint32_t WORD = FIND_WHOLEWORD;
constexpr std::uint32_t RE = FIND_REGEX;
const FindRange all{{0, 0}, {-1, 0}};

Found at(int l1, int c1, int l2, int c2)
{
    return {{l1, c1}, {l2, c2}};
}

TEST(FindText, Table)
{
    // Columns are byte offsets. In "a\xC3\xA9 b a", "aé" is one word, so the lone "a" sits at
    // bytes 6 to 7. In "int x = (int)y;", a range starting at column 1 skips the first "int", and
    // the match is at 9 to 12. Going backward to {0, 7} in "ab ab ab", the match at 6 would end at
    // 8, past the range, so 3 to 5 is found.
    const Case cases[] = {
        {"plain forward", {"int x = (int)y;"}, "int", DOWN, {{0, 1}, {-1, 0}}, at(0, 9, 0, 12)},
        {"case matters", {"Hello HELLO hello"}, "hello", DOWN, all, at(0, 12, 0, 17)},
        {"caseless", {"Hello HELLO"}, "hello", DOWN | NOCASE, {{0, 1}, {-1, 0}}, at(0, 6, 0, 11)},
        {"'_' is a word character", {"a int_ b", "(int) x"}, "int", DOWN | WORD, all, at(1, 1, 1, 4)},
        {"line end separates words", {"xint", "int"}, "int", DOWN | WORD, all, at(1, 0, 1, 3)},
        {"a multi-byte letter is a word character", {"a\xC3\xA9 b a"}, "a", DOWN | WORD, all, at(0, 6, 0, 7)},
        {"whole word of letters outside ASCII",
         {"\xC3\xA9t\xC3\xA9s \xC3\xA9t\xC3\xA9"},
         "\xC3\xA9t\xC3\xA9",
         DOWN | WORD,
         all,
         at(0, 7, 0, 12)},
        {"backward: the nearest match that ends before the range end",
         {"ab ab ab"},
         "ab",
         UP,
         {{0, 0}, {0, 7}},
         at(0, 3, 0, 5)},
        {"backward whole words", {"int x; print; int"}, "int", UP | WORD, {{0, 0}, {0, 13}}, at(0, 0, 0, 3)},
        {"a line end reads as a line feed", {"xa", "by"}, "a\nb", DOWN, all, at(0, 1, 1, 1)},
        {"a match must end inside the range", {"abcdef"}, "cde", DOWN, {{0, 0}, {0, 4}}, std::nullopt},
        {"caseless folds letters outside ASCII",
         {"Un \xC3\x89T\xC3\x89 chaud"},
         "\xC3\xA9t\xC3\xA9",
         DOWN | NOCASE,
         all,
         at(0, 3, 0, 8)},
        {"caseless 'k' finds the Kelvin sign", {"5 \xE2\x84\xAA"}, "k", DOWN | NOCASE, all, at(0, 2, 0, 5)},
        {"never inside a UTF-8 sequence", {"\xC3\xA9"}, "\xA9", DOWN, all, std::nullopt},
        {"a stray byte equals only itself",
         {"caf\xE9 caf\xC3\xA9"},
         "caf\xE9",
         DOWN | NOCASE,
         all,
         at(0, 0, 0, 4)},
        {"zero bytes are text", {std::string("a\0b", 3)}, std::string("\0b", 2), DOWN, all, at(0, 1, 0, 3)},
        {"regex groups and range start",
         {"mail: joe@host"},
         "(\\w+)@(\\w+)",
         DOWN | RE,
         all,
         at(0, 6, 0, 14)},
        {"regex ignores whole words and direction down",
         {"int_"},
         "int",
         DOWN | WORD | RE,
         all,
         at(0, 0, 0, 3)},
        {"regex backward finds the nearest match",
         {"foo1 foo2 foo3"},
         "foo\\d",
         UP | RE,
         {{0, 0}, {0, 12}},
         at(0, 5, 0, 9)},
        {"regex backward across lines",
         {"foo1", "foo2", "x"},
         "foo\\d$",
         UP | RE,
         {{0, 0}, {2, 1}},
         at(1, 0, 1, 4)},
        {"regex caseless outside ASCII",
         {"Un \xC3\x89T\xC3\x89"},
         "\xC3\xA9t\xC3\xA9",
         DOWN | RE | NOCASE,
         all,
         at(0, 3, 0, 8)},
        {"regex '^' only at a real line start",
         {"ab", "cb"},
         "^b|^c",
         DOWN | RE,
         {{0, 1}, {-1, 0}},
         at(1, 0, 1, 1)},
        {"regex across lines", {"ab", "cd"}, "b\\nc", DOWN | RE, all, at(0, 1, 1, 1)},
        {"empty pattern", {"abc"}, "", DOWN, all, std::nullopt},
        {"empty range", {"abc"}, "a", DOWN, {{0, 0}, {0, 0}}, std::nullopt},
    };
    for (const Case &c : cases) {
        const CRegexSubject text(c.lines);
        FindRange result;
        SubMatchList groups;
        const bool found = FindText(text, c.pattern, c.range, result, c.flags, &groups);
        // ASSERT ends the loop at the first case whose found flag is wrong, so no expected offsets
        // are read from an empty optional.
        ASSERT_EQ(found, c.expected.has_value()) << c.name;
        if (found) {
            EXPECT_EQ(result.start, c.expected->start) << c.name;
            EXPECT_EQ(result.end, c.expected->end) << c.name;
        }
    }
}

TEST(FindText, RegexGroupsReachTheCaller)
{
    const CRegexSubject text(std::vector<std::string>{"mail: joe@host"});
    FindRange result;
    SubMatchList groups;
    ASSERT_TRUE(FindText(text, "(\\w+)@(\\w+)", {{0, 0}, {-1, 0}}, result, FIND_DOWN | FIND_REGEX, &groups));
    // Group 0 is the whole match, followed by the two captured groups in order.
    EXPECT_EQ(groups, (SubMatchList{"joe@host", "joe", "host"}));
}

TEST(FindText, BadPatternsAreReportedNotHung)
{
    const CRegexSubject text(std::vector<std::string>{"(abc"});
    FindRange result;
    std::string problem;
    EXPECT_FALSE(FindText(text, "a(b", {{0, 0}, {-1, 0}}, result, FIND_DOWN | FIND_REGEX, nullptr, &problem));
    EXPECT_NE(problem.find("missing closing parenthesis"), std::string::npos) << problem;
    // The pattern "a(b" is three bytes long, and the error is placed at its end.
    EXPECT_NE(problem.find("offset 3"), std::string::npos) << problem;
    // Not found is not a problem.
    EXPECT_FALSE(FindText(text, "xyz", {{0, 0}, {-1, 0}}, result, FIND_DOWN | FIND_REGEX, nullptr, &problem));
    // A plain miss empties problem even though the previous call left a message there.
    EXPECT_TRUE(problem.empty());

    // A pattern that backtracks without end on a long line runs out of its budget.
    const CRegexSubject line(std::vector<std::string>{std::string(100000, 'a') + "!"});
    EXPECT_FALSE(
        FindText(line, "(a|aa)+(b|c)", {{0, 0}, {-1, 0}}, result, FIND_DOWN | FIND_REGEX, nullptr, &problem));
    EXPECT_EQ(problem, tooComplexMessage());
}

TEST(FindText, BackwardAndForwardAgreeOnEveryMatch)
{
    // Every occurrence found forward is found backward too, in reverse order, in both modes.
    const CRegexSubject text(std::vector<std::string>{"Ab ab AB", "xab", "", "aB ab"});
    for (std::uint32_t flags : {0u, FIND_IGNORECASE, FIND_REGEX, FIND_REGEX | FIND_IGNORECASE}) {
        const CTextSearch search("ab", flags);
        std::vector<std::size_t> forward, backward;
        std::size_t s = 0, e = 0;
        // Forward scanning resumes at the previous match's end. Backward scanning searches only
        // before the previous start and puts each find at the front, so both lists end up in text
        // order.
        for (std::size_t pos = 0;
             search.findForward(text, pos, text.Text().size(), s, e) == RegexResult::Match; pos = e)
            forward.push_back(s);
        for (std::size_t to = text.Text().size();
             search.findBackward(text, 0, to, s, e) == RegexResult::Match; to = s)
            backward.insert(backward.begin(), s);
        EXPECT_EQ(forward, backward) << flags;
        EXPECT_EQ(forward.size(), (flags & FIND_IGNORECASE) ? 6u : 3u) << flags;
    }
}

} // namespace
