#include "search/PlainSearch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zephyrum;

namespace {

// Every match found with regard to case, one after another, against the library's substring
// search; the texts are long enough for the sixteen-byte scan and its tail, and full of near misses.
TEST(PlainSearch, ExactMatchesAgreeWithSubstringSearch)
{
    std::string text;
    unsigned seed = 7;
    for (int i = 0; i < 700; ++i) {
        seed = seed * 1103515245u + 12345u;
        text += "ab \nA"[(seed >> 16) % 5];
    }
    text += "aab";
    for (const std::string pattern : {"ab", "ba", "aab", "b a", "aaaa", "ab\nA", "a", "bb b", "aab"}) {
        const CPlainMatcher matcher(pattern, false);
        std::vector<std::size_t> ours, expected;
        std::size_t s = 0, e = 0;
        for (std::size_t pos = 0; matcher.findForward(text, pos, text.size(), s, e); pos = e) {
            ours.push_back(s);
            EXPECT_EQ(e, s + pattern.size());
        }
        for (std::size_t pos = text.find(pattern); pos != std::string::npos;
             pos = text.find(pattern, pos + pattern.size()))
            expected.push_back(pos);
        EXPECT_EQ(ours, expected) << pattern;
    }
    // A match may not run past the end given.
    std::size_t s = 0, e = 0;
    const CPlainMatcher matcher("aab", false);
    EXPECT_FALSE(matcher.findForward(text, text.size() - 3, text.size() - 1, s, e));
    EXPECT_TRUE(matcher.findForward(text, text.size() - 3, text.size(), s, e));
}

} // namespace
