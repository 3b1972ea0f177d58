/*
 * Checks that elapsedText picks a form for each range: seconds, m:ss minutes, h:mm:ss hours, then
 * a day count before the hours, with the leading field padded to two characters by a space.
 */
#include "base/ElapsedTime.h"

#include <gtest/gtest.h>

using namespace zephyrum;

TEST(ElapsedTime, EachRangeHasItsForm)
{
    const struct {
        long long seconds;
        const char *text;
    } cases[] = {
        {0, " 0 secs"},          {5, " 5 secs"},
        {59, "59 secs"},         {75, " 1:15 mins"},
        {3599, "59:59 mins"},    {3600, " 1:00:00 hours"},
        {86399, "23:59:59 hours"}, {86400 * 2 + 3661, "2 days,  1:01:01 hours"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(elapsedText(c.seconds), c.text) << c.seconds;
}
