/*
 * ApplyKeepCase gives the replacement the case pattern of the replaced text. All upper, or no
 * letters at all, gives all upper. A capital followed by lower case gives each word a capital. Any
 * other pattern gives lower case. Letters outside ASCII are recased as UTF-8, and a stray byte
 * passes through unchanged.
 */
#include "search/KeepCase.h"

#include <gtest/gtest.h>

using namespace zephyrum;

TEST(KeepCase, FollowsTheReplacedText)
{
    struct Case {
        const char *replaced, *replacement, *expected;
    };
    const Case cases[] = {
        {"Foo Bar", "baz qux", "Baz Qux"},
        {"FOO", "baz qux", "BAZ QUX"},
        {"fOO", "baz qux", "baz qux"},
        {"foo", "BaZ", "baz"},
        {"123", "abc", "ABC"}, // no letters counts as all upper
        {"", "abc", "abc"},
        {"\xC3\x89T\xC3\x89", "hiver", "HIVER"},
        {"\xC3\x89t\xC3\xA9", "hiver doux", "Hiver Doux"},
        {"Foo", "\xC3\xA9t\xC3\xA9", "\xC3\x89t\xC3\xA9"},
        {"FOO",
         "a\xFF"
         "b",
         "A\xFF"
         "B"}, // a stray byte is left alone, never split
    };
    for (const Case &c : cases)
        EXPECT_EQ(ApplyKeepCase(c.replaced, c.replacement), c.expected)
            << c.replaced << " / " << c.replacement;
}
