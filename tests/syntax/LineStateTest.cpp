#include "syntax/LineState.h"

#include <gtest/gtest.h>
#include <string>

using namespace zephyrum;

TEST(LineState, EqualExactlyWhenEveryFieldAndTheTagNameAreEqual)
{
    CLineState a, b;
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.tagName(), "");

    a.setTagName("script");
    EXPECT_NE(a, b);
    b.setTagName(std::string("scr") + "ipt"); // a different buffer with the same bytes
    EXPECT_EQ(a, b);
    EXPECT_EQ(b.tagName(), "script");

    b.setTagName("Script");
    EXPECT_NE(a, b); // compared byte for byte, case included

    CLineState c, d;
    c.blockCommentIndex = 1;
    EXPECT_NE(c, d);
    d.blockCommentIndex = 1;
    d.regexDelimiter = '/';
    EXPECT_NE(c, d);
}
