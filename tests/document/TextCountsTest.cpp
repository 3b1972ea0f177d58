/*
 * Tests countText, which counts characters, with each UTF-8 sequence and each stray byte as one,
 * and words, which are runs of non-blank bytes including zero bytes. It also tests countsText,
 * which formats the counts with thousands separators.
 */
#include "document/TextCounts.h"

#include <gtest/gtest.h>

using namespace zephyrum;

namespace {

TEST(TextCounts, CharactersWordsAndTheirText)
{
    struct Case {
        const char *name;
        std::string text;
        std::int64_t chars, words;
    } cases[] = {
        {"empty", "", 0, 0},
        {"blanks only", " \t\n ", 4, 0},
        {"words across lines", "int a;\n  b = c;", 15, 5},
        {"UTF-8 is counted in characters", "caf\xc3\xa9 \xe2\x82\xac", 6, 2},
        {"a stray byte is one character", "a\xff" "b", 3, 1},
        {"a zero byte is part of a word", std::string("a\0b c", 5), 5, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TextCounts counts = countText(c.text);
        EXPECT_EQ(counts.chars, c.chars);
        EXPECT_EQ(counts.words, c.words);
    }
    EXPECT_EQ(countsText({1234567, 1000}, 12), "1,234,567 Chars / 1,000 Words / 12 Lines");
}

} // namespace
