/*
 * Checks that FindMate finds the token that pairs with the one at the caret and reports the mate's
 * span. FindMate is given a language, a callback that returns a line's text by index, an inclusive
 * range of line indices and a caret. The cases load the test syntax file once and run every search
 * against it. They cover searching forwards and backwards, nested pairs, mates on other lines,
 * carets with no pair, word and pattern tokens, and a case-insensitive language.
 */
#include "syntax/LanguageMgr.h"
#include "syntax/MateSearch.h"

#include "TestData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace zephyrum;

namespace {

struct Case {
    const char *language;
    std::vector<std::string> lines;
    RegexPos caret;
    bool found;
    RegexPos mateStart, mateEnd;
};

TEST(MateSearch, ForwardsBackwardsNestedAndJoined)
{
    CLanguageMgr mgr;
    ASSERT_TRUE(mgr.LoadFiles({syntaxTestData() + "/syntax/lexer.syntax"}));
    const Case cases[] = {
        {"TestC", {"if (a(b)) x"}, {0, 3}, true, {0, 8}, {0, 9}},
        {"TestC", {"if (a(b)) x"}, {0, 8}, true, {0, 3}, {0, 4}},
        {"TestC", {"f(a", "(b)", ")"}, {0, 1}, true, {2, 0}, {2, 1}},
        {"TestC", {"(a"}, {0, 0}, false, {}, {}},
        {"TestC", {"x"}, {0, 0}, false, {}, {}},
        {"TestC", {"begin", "  begin end", "end"}, {0, 0}, true, {2, 0}, {2, 3}},
        {"TestC", {"begin", "  begin end", "end"}, {2, 0}, true, {0, 0}, {0, 5}},
        // Regular-expression tokens: whole words only.
        {"TestC", {"do x; undone; do y done; done"}, {0, 0}, true, {0, 25}, {0, 29}},
        // An opening pattern whose groups shape the tokens searched for.
        {"TestC", {"<div><b></b><div></div></div>"}, {0, 0}, true, {0, 23}, {0, 29}},
        // A case-insensitive language compares literal tokens without case.
        {"Upper", {"Begin", "end"}, {0, 0}, true, {1, 0}, {1, 3}},
    };
    for (const Case &c : cases) {
        const CLanguage *lang = mgr.FindByName(c.language);
        ASSERT_NE(lang, nullptr);
        CMate mate;
        // The range 0 to size - 1 covers every line of the case. The lambda returns a view into
        // c.lines, which outlives the call.
        bool found = FindMate(*lang, [&](int n) { return std::string_view(c.lines[static_cast<std::size_t>(n)]); },
                              0, static_cast<int>(c.lines.size()) - 1, c.caret, mate);
        ASSERT_EQ(found, c.found) << c.lines[0];
        if (found) {
            EXPECT_EQ(mate.mateStart, c.mateStart) << c.lines[0];
            EXPECT_EQ(mate.mateEnd, c.mateEnd) << c.lines[0];
        }
    }

    // The bracket highlight searches only the visible lines.
    const CLanguage *lang = mgr.FindByName("TestC");
    std::vector<std::string> lines = {"(", "x", ")"};
    CMate mate;
    EXPECT_FALSE(FindMate(*lang, [&](int n) { return std::string_view(lines[static_cast<std::size_t>(n)]); }, 0, 1,
                          {0, 0}, mate));
}

} // namespace
