#include "search/Regex.h"

#include <gtest/gtest.h>

using namespace zephyrum;

namespace {

TEST(Regex, GroupsOffsetsAndLimits)
{
    CRegex none(-1);
    EXPECT_EQ(none.Options(), 0u);

    CRegex re;
    ASSERT_TRUE(re.Match("(a)|(b)", "xb"));
    ASSERT_EQ(re.SubMatches().size(), 3u);
    EXPECT_EQ(re.SubMatch(0), "b");
    EXPECT_EQ(re.SubMatch(1), "");
    EXPECT_EQ(re.SubMatch(2), "b");
    EXPECT_EQ(re.SubMatch(3), "");
    EXPECT_EQ(re.MatchStart(), 1);
    EXPECT_EQ(re.MatchEnd(), 2);

    std::string twenty;
    for (int i = 0; i < 20; ++i)
        twenty += "(x)";
    SubMatchList subs;
    ASSERT_TRUE(RegexMatch(twenty, std::string(20, 'x'), 0, &subs));
    EXPECT_EQ(subs.size(), 15u);

    // An invalid pattern is simply not found; an empty subject is matched normally.
    EXPECT_FALSE(RegexMatch("(", "(", 0));
    EXPECT_FALSE(re.Match("\\q", "q")); // unknown escapes are errors
    EXPECT_TRUE(RegexMatch("^$", "", 0, &subs));
    EXPECT_EQ(subs, SubMatchList{""});

    // A failed match leaves offsets cleared.
    EXPECT_FALSE(re.Match("zzz", "abc"));
    EXPECT_EQ(re.MatchStart(), 0);
    EXPECT_EQ(re.MatchEnd(), 0);

    // Zero bytes are text like any other.
    int s = -1, e = -1;
    EXPECT_TRUE(RegexMatch(std::string_view("b\0c", 3), std::string_view("ab\0cd", 5), 0, nullptr, &s, &e));
    EXPECT_EQ(s, 1);
    EXPECT_EQ(e, 4);
}

TEST(Regex, OptionBits)
{
    EXPECT_TRUE(RegexMatch("ABC", "xabc", PCRE_CASELESS));
    EXPECT_FALSE(RegexMatch("ABC", "xabc", 0));
    EXPECT_TRUE(RegexMatch("a b c", "abc", PCRE_EXTENDED));
    EXPECT_FALSE(RegexMatch("abc", "xabc", PCRE_ANCHORED));
    EXPECT_TRUE(RegexMatch("^b", "a\nb", PCRE_MULTILINE));
    EXPECT_FALSE(RegexMatch("^b", "a\nb", 0));
    EXPECT_TRUE(RegexMatch("a.b", "a\nb", PCRE_DOTALL));
    EXPECT_FALSE(RegexMatch("a$", "a\n", PCRE_DOLLAR_ENDONLY));
    EXPECT_FALSE(RegexMatch("^a", "a", PCRE_NOTBOL));
    EXPECT_FALSE(RegexMatch("a$", "a", PCRE_NOTEOL));
    SubMatchList subs;
    ASSERT_TRUE(RegexMatch("a+", "aaa", PCRE_UNGREEDY, &subs));
    EXPECT_EQ(subs[0], "a");
    // Compile-time bits must not upset the match step (and the other way round).
    EXPECT_TRUE(RegexMatch("a", "a", PCRE_EXTENDED | PCRE_EXTRA | PCRE_NOTBOL));
}

TEST(Regex, Utf8AndLegacyText)
{
    SubMatchList subs;
    // A dot is one whole character of UTF-8 text...
    ASSERT_TRUE(RegexMatch("^.$", "\xC3\xA9", 0, &subs));
    // ...and one byte of text that is not UTF-8.
    EXPECT_TRUE(RegexMatch("^caf.$", "caf\xE9", 0));
    // Caseless matching folds letters beyond ASCII in UTF-8 text.
    EXPECT_TRUE(RegexMatch("\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\x89", PCRE_CASELESS));
    // No match begins inside a character, even from a start offset inside one.
    int s = -1;
    EXPECT_TRUE(RegexMatchFrom(".", "\xC3\xA9x", 1, 0, nullptr, &s));
    EXPECT_EQ(s, 2);
    EXPECT_FALSE(RegexMatch("\\xA9", "\xC3\xA9", 0)); // U+00A9 is not in the text
    // Whole words know non-ASCII letters.
    EXPECT_TRUE(RegexMatch(WholeWordPattern("caf\xC3\xA9"), "un caf\xC3\xA9 noir", 0));
    EXPECT_FALSE(RegexMatch(WholeWordPattern("caf"), "caf\xC3\xA9", 0));
    EXPECT_TRUE(RegexMatch(WholeWordPattern("a|b"), "xb b", 0, &subs));
    EXPECT_EQ(subs.size(), 1u);
}

TEST(Regex, ExpandTemplates)
{
    CRegex re;
    ASSERT_TRUE(re.Match("(A)(B)", "AB"));
    struct Case {
        const char *templ;
        const char *expanded;
    } cases[] = {
        {"x$3y", "xy"}, {"$$1", "$A"}, {"cost: $", "cost: $"}, {"[$&]", "[AB]"},
        {"$2$1", "BA"}, {"$01", "A"},  {"\\n$1", "\\nA"},     {"$99999999999999999999", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(re.Expand(c.templ), c.expanded) << c.templ;

    SubMatchList subs{"whole", "one"};
    struct Rep {
        std::string_view templ;
        std::string_view expanded;
    } reps[] = {
        {"\\x41", "A"},
        {"\\0101", "A"},
        {"\\101", "101"},
        {"\\q", "q"},
        {"\\n\\t\\r", "\n\t\r"},
        {"\\e", "\x1B"},
        {"\\x1FF", "x1FF"}, // every digit counts: 511 is no byte, so the letter stays literal
        {"\\0777", "0777"},
        {"\\01234", "01234"},
        {"\\x0041", "A"},
        {"\\x10000000041", "x10000000041"}, // a long run never wraps to a small byte
        {"\\0400000000000000000000101", "0400000000000000000000101"},
        {"\\08", std::string_view("\08", 2)},
        {"\\0", std::string_view("\0", 1)},
        {"\\xg", "xg"},
        {"\\\\$1\\$1", "\\one$1"},
        {"$&!", "whole!"},
        {"end\\", "end\\"},
    };
    for (const Rep &r : reps)
        EXPECT_EQ(ExpandReplacement(r.templ, subs), r.expanded) << r.templ;
}

TEST(Regex, QuoteLiteralMatchesExactly)
{
    const std::string text = "a.b\\c^$*+?()[]{}|";
    std::string pattern = QuoteLiteral(text);
    EXPECT_LE(pattern.size(), text.size() * 2);
    SubMatchList subs;
    ASSERT_TRUE(RegexMatch(pattern, "xx" + text + "yy", 0, &subs));
    EXPECT_EQ(subs[0], text);
    EXPECT_FALSE(RegexMatch(QuoteLiteral("a.b"), "axb", 0));
}

TEST(Regex, SearchRangeSeesTheTextAroundTheRange)
{
    CRegexSubject doc(std::vector<std::string>{"foo bar", "xbaz", "end"});
    RegexPos s, e;
    // Mid-line start: ^ does not match there, \b and look-behind see the real neighbours.
    EXPECT_FALSE(RegexSearchRange(doc, "^bar", {0, 4}, {-1, 0}, true, s, e));
    EXPECT_FALSE(RegexSearchRange(doc, "\\bar", {0, 5}, {-1, 0}, true, s, e));
    ASSERT_TRUE(RegexSearchRange(doc, "(?<=x)baz", {0, 4}, {-1, 0}, true, s, e));
    EXPECT_EQ(s, (RegexPos{1, 1}));
    EXPECT_EQ(e, (RegexPos{1, 4}));
    // A match across a line end counts that line end as one character.
    ASSERT_TRUE(RegexSearchRange(doc, "r\\nx", {0, 0}, {-1, 0}, true, s, e));
    EXPECT_EQ(s, (RegexPos{0, 6}));
    EXPECT_EQ(e, (RegexPos{1, 1}));
    // An explicit end: $ matches there only when a line end is there.
    EXPECT_FALSE(RegexSearchRange(doc, "fo$", {0, 0}, {0, 2}, true, s, e));
    EXPECT_TRUE(RegexSearchRange(doc, "bar$", {0, 0}, {0, 7}, true, s, e));
    EXPECT_FALSE(RegexSearchRange(doc, "baz", {0, 0}, {1, 3}, true, s, e));
    // Case.
    EXPECT_FALSE(RegexSearchRange(doc, "END", {0, 0}, {-1, 0}, true, s, e));
    SubMatchList subs;
    ASSERT_TRUE(RegexSearchRange(doc, "E(N)D", {0, 0}, {-1, 0}, false, s, e, &subs));
    EXPECT_EQ(s, (RegexPos{2, 0}));
    EXPECT_EQ(subs[1], "n");
    EXPECT_FALSE(RegexSearchRange(doc, "(", {0, 0}, {-1, 0}, true, s, e));
}

TEST(Regex, MatchAtIsAnchoredAtTheColumn)
{
    int end = -1;
    EXPECT_TRUE(RegexMatchAt("if (x) endif", 7, "end", true, &end));
    EXPECT_EQ(end, 10);
    // Every alternative is tied to the column, with or without a leading caret.
    EXPECT_FALSE(RegexMatchAt("xx b", 0, "^a|b", true, &end));
    EXPECT_FALSE(RegexMatchAt("xx b", 0, "a|b", true, &end));
    EXPECT_TRUE(RegexMatchAt("xx b", 3, "^a|b", true, &end));
    EXPECT_TRUE(RegexMatchAt("xx BEGIN", 3, "begin\\b", false, &end));
    EXPECT_FALSE(RegexMatchAt("xbegin", 1, "\\bbegin", true, &end)); // \b sees the x before
    EXPECT_FALSE(RegexMatchAt("abc", 4, "", true, &end));
}

TEST(Regex, CompiledPatternFirstBytes)
{
    CRegexPattern number("[0-9]+|\\.[0-9]", PCRE_ANCHORED);
    EXPECT_TRUE(number.MayStartWith('7'));
    EXPECT_TRUE(number.MayStartWith('.'));
    EXPECT_FALSE(number.MayStartWith('x'));
    EXPECT_EQ(number.MatchLengthAt("x 123;", 2, RegexText::Bytes), 3);
    EXPECT_EQ(number.MatchLengthAt("x 123;", 1, RegexText::Bytes), -1);
    CRegexPattern word("k", PCRE_ANCHORED | PCRE_CASELESS);
    EXPECT_TRUE(word.MayStartWith('K'));
    EXPECT_TRUE(word.MayStartWith(0xE2)); // the Kelvin sign folds to k in UTF-8 text
    CRegexPattern bad("(", 0);
    EXPECT_FALSE(bad.IsValid());
    EXPECT_EQ(bad.MatchLengthAt("(", 0, RegexText::Bytes), -1);
}

} // namespace
