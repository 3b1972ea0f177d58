// Pixel geometry: gutter, hit testing, scroll limits and caret-into-view.
#include "editor/ViewGeometry.h"

#include <gtest/gtest.h>

using namespace zephyrum;

namespace {

CViewGeometry make()
{
    CViewGeometry g;
    g.charWidth = 8;
    g.lineHeight = 16;
    g.clientWidth = 8 * 80 + 67;
    g.clientHeight = 16 * 25 + 5;
    g.lineCount = 1000;
    g.longestLine = 200;
    g.setGutter(true, true);
    return g;
}

TEST(ViewGeometry, GutterAndHitTesting)
{
    CViewGeometry g = make();
    EXPECT_EQ(g.gutterWidth, 67);
    EXPECT_EQ(g.xOfDisplay(0), 67);
    EXPECT_EQ(g.displayAt(67 + 3), 0);
    EXPECT_EQ(g.displayAt(67 + 4), 1);
    EXPECT_EQ(g.displayAt(0), 0);
    EXPECT_EQ(g.lineAt(-40), 0);       // above the window: line 0, never negative
    EXPECT_EQ(g.lineAt(16 * 5000), 999);
    g.scroll = {16, 32};
    EXPECT_EQ(g.xOfDisplay(2), 67);    // the gutter does not scroll sideways
    EXPECT_EQ(g.lineAt(0), 2);
    g.setGutter(false, false);
    EXPECT_EQ(g.gutterWidth, 0);
}

TEST(ViewGeometry, ScrollSizesAndLimits)
{
    CViewGeometry g = make();
    EXPECT_EQ(g.visibleColumns(), 80);
    EXPECT_EQ(g.visibleLines(), 25);
    EXPECT_EQ(g.totalHeight(), 1000 * 16 + 405 + 405 % 16);
    EXPECT_EQ(g.pageY(), 24 * 16);
    EXPECT_EQ(g.pageX(), 40 * 8);
    const ScrollPoint c = g.clamped({100000, 100000});
    EXPECT_EQ(c.x % 8, 0);
    EXPECT_EQ(c.y % 16, 0);
    EXPECT_EQ(g.clamped({-5, -5}), (ScrollPoint{0, 0}));
    // The last line can be scrolled to the top.
    EXPECT_GE(g.maxScrollY(), 999 * 16);
}

TEST(ViewGeometry, CaretIntoView)
{
    CViewGeometry g = make();
    EXPECT_EQ(g.caretIntoView(10, 10), (ScrollPoint{0, 0}));
    EXPECT_EQ(g.caretIntoView(24, 0).y, 16);         // below: last line of the area
    EXPECT_EQ(g.caretIntoView(100, 0).y, (100 - 23) * 16);
    EXPECT_EQ(g.caretIntoView(0, 90).x, (90 - 80 + 5) * 8); // 5 cells inside the right edge
    g.scroll = {400, 800};
    EXPECT_EQ(g.caretIntoView(10, 3), (ScrollPoint{24, 160}));
    EXPECT_EQ(g.centred(500), (ScrollPoint{0, (500 - 12) * 16}));
    EXPECT_EQ(g.centred(3).y, 0);
}

TEST(ViewGeometry, HugeDocumentsStillScrollToTheirEnd)
{
    // More pixels down (and across) than an int counts: 200 million lines of 16 pixels.
    CViewGeometry g = make();
    g.lineCount = 200'000'000;
    g.longestLine = 400'000'000;
    EXPECT_GE(g.maxScrollY(), std::int64_t(199'999'999) * 16);
    EXPECT_GE(g.maxScrollX(), std::int64_t(400'000'000 - 80) * 8);
    g.scroll = g.caretIntoView(199'999'999, 399'999'999);
    EXPECT_EQ(g.scroll, g.clamped(g.scroll));
    EXPECT_EQ(g.lastLineIn(g.clientHeight - 1), 199'999'999);
    EXPECT_EQ(g.lineAt(g.yOfLine(199'999'990)), 199'999'990);
    EXPECT_EQ(g.displayAt(g.xOfDisplay(399'999'999)), 399'999'999);
    EXPECT_EQ(g.yOfLine(0), CViewGeometry::toClient(-g.scroll.y)); // far above: held, not wrapped
    EXPECT_LT(g.yOfLine(0), 0);
}

} // namespace
