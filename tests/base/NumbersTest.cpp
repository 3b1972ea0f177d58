/*
 * Checks the number helpers: digit grouping with commas, and formatting and parsing that keep a
 * C-locale dot whatever LC_NUMERIC the user has set.
 */
#include "base/Numbers.h"

#include <clocale>
#include <gtest/gtest.h>

using namespace zephyrum;

TEST(Numbers, GroupsDigitsInThrees)
{
    // INT64_MIN has no positive int64 counterpart, so it checks that grouping handles the one
    // value whose negation overflows.
    const struct { std::int64_t in; const char *out; } cases[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {123456, "123,456"}, {1234567, "1,234,567"},
        {-1234, "-1,234"}, {INT64_MIN, "-9,223,372,036,854,775,808"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(groupDigits(c.in), c.out) << c.in;
}

TEST(Numbers, FormatsAndParsesInTheCLocaleWhateverTheUserLocale)
{
    // A user locale with a decimal comma must not leak into stored values.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_EQ(formatG(0.25), "0.25");
    EXPECT_EQ(formatG(1e6), "1e+06");
    EXPECT_EQ(formatG(3.0), "3");
    EXPECT_EQ(parseDouble("1.5"), 1.5);
    // Resets LC_NUMERIC so that the later checks and other tests run in the C locale.
    std::setlocale(LC_NUMERIC, "C");

    EXPECT_EQ(parseInteger("42"), 42);
    EXPECT_EQ(parseInteger("-7"), -7);
    EXPECT_EQ(parseInteger("+7"), 7);
    // parseInteger accepts a leading sign. It rejects empty text, trailing characters, leading
    // space and values that overflow, returning an empty optional rather than a partial number.
    for (const char *bad : {"", "x", "12x", " 12", "99999999999999999999"})
        EXPECT_FALSE(parseInteger(bad).has_value()) << bad;
    EXPECT_FALSE(parseDouble("1,5").has_value());
    EXPECT_EQ(strprintf("%s has %d lines in %g secs", "a.c", 3, 0.5), "a.c has 3 lines in 0.5 secs");
}
