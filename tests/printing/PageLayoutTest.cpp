// Page layout, header and footer texts, and the page setup in the settings store.
#include "printing/PageLayout.h"
#include "printing/PageSetup.h"
#include "base/RegKey.h"
#include "support/SettingsFixture.h"

#include <gtest/gtest.h>

using namespace zephyrum;

namespace {

// A page whose printable area holds exactly `lines` + 8 lines of 10 pixels.
PageGeometry pageFor(int lines)
{
    // At 100 dpi each half-inch margin is 50 pixels. That leaves a printable width of 800 - 100 =
    // 700 and a printable height of (lines + 8) * 10.
    PageGeometry g;
    g.dpiX = g.dpiY = 100;
    g.margins = PageMargins{0.5, 0.5, 0.5, 0.5};
    g.paperWidth = 800;
    g.paperHeight = (lines + 8) * 10 + 100;
    g.lineHeight = 10;
    return g;
}

TEST(PageLayout, LinesSplitIntoPagesInsideTheMargins)
{
    // 100 lines at 58 per page make a full first page and a second page of 42.
    const CPageLayout layout(pageFor(58), 100);
    EXPECT_EQ(layout.linesPerPage(), 58);
    EXPECT_EQ(layout.pageCount(), 2);
    EXPECT_EQ(layout.lineCountOn(1), 58);
    EXPECT_EQ(layout.firstLine(2), 58);
    EXPECT_EQ(layout.lineCountOn(2), 42);
    EXPECT_EQ(layout.lineCountOn(3), 0);
    EXPECT_EQ(layout.pageOfLine(0), 1);
    EXPECT_EQ(layout.pageOfLine(58), 2);
    // A line past the end is placed on the last page.
    EXPECT_EQ(layout.pageOfLine(1000), 2);
    // Header on the first line inside the top margin, body from the third, footer after the body.
    EXPECT_EQ(layout.left(), 50);
    EXPECT_EQ(layout.width(), 700);
    // With the top at 50, the header sits at 60 and the body starts at 80.
    EXPECT_EQ(layout.headerY(), 60);
    EXPECT_EQ(layout.bodyY(0), 80);
    // The printable area is 66 lines, from 50 to 710. A footer at 690 with its 10-pixel line ends
    // at 700, inside the bottom edge.
    EXPECT_EQ(layout.footerY(), 50 + 64 * 10);
    EXPECT_LE(layout.footerY() + 10, layout.top() + layout.height());
}

TEST(PageLayout, TinyPaperOrAHugeFontStillPrintsALinePerPage)
{
    // Each geometry here is too small for a whole line, or has no size at all. Each still gets one
    // line per page, so 3 lines give 3 pages.
    for (const PageGeometry &g : {PageGeometry{100, 50, 96, 96, 400, {}}, PageGeometry{0, 0, 0, 0, 0, {}},
                                  PageGeometry{1000, 1000, 96, 96, 12, PageMargins{6, 6, 6, 6}}}) {
        const CPageLayout layout(g, 3);
        EXPECT_EQ(layout.linesPerPage(), 1);
        EXPECT_EQ(layout.pageCount(), 3);
    }
    // With no lines there are no pages.
    EXPECT_EQ(CPageLayout(pageFor(58), 0).pageCount(), 0);
}

TEST(HeaderFormat, TokensAreReplacedInOnePass)
{
    HeaderValues v;
    v.fileName = "main.c";
    // The path holds "%n" and "%c" of its own. Because tokens are replaced in one pass, these are
    // copied as they stand.
    v.path = "/src/%n%c/main.c";
    v.page = 3;
    v.shortDate = "13/12/2026";
    v.time = "04:55";
    struct Case {
        const char *templ;
        HeaderParts parts;
    };
    // %l, %c and %r pick which part later text goes to, and text before any of them goes left. An
    // unknown token stays as it is, and "%%n" keeps the first "%" and expands the second.
    const Case cases[] = {
        {"%c%f", {"", "main.c", ""}},
        {"%cPage %n", {"", "Page 3", ""}},
        {"%r%p", {"", "", "/src/%n%c/main.c"}}, // the path's own "%n" and "%c" stay
        {"%f%c%d%r%t", {"main.c", "13/12/2026", "04:55"}},
        {"%lleft%cmid", {"left", "mid", ""}},
        {"100%", {"100%", "", ""}},
        {"%", {"%", "", ""}},
        {"%x%%n", {"%x%3", "", ""}},
        {"", {"", "", ""}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatHeader(c.templ, v), c.parts) << c.templ;
}

TEST(HeaderFormat, DateValuesHaveNoSeconds)
{
    // A time field that showed seconds would contain 56 for this moment, so its absence proves
    // there are none.
    const HeaderValues v = headerDateValues(1765600496); // a moment with 56 seconds
    EXPECT_FALSE(v.shortDate.empty());
    EXPECT_FALSE(v.longDate.empty());
    EXPECT_EQ(v.time.find("56"), std::string::npos) << v.time;
}

class PageSetupStore : public SettingsFixture {};

TEST_F(PageSetupStore, RoundTripsAndIgnoresIncompleteOrInsaneMargins)
{
    const std::string key = "Software\\Quintelle\\Zephyrum\\Settings\\Page setup";
    CPageSetup defaults(key);
    // Load fails on an empty store, and the header and footer keep their defaults.
    EXPECT_FALSE(defaults.Load());
    EXPECT_EQ(defaults.header, "%c%f");
    EXPECT_EQ(defaults.footer, "%cPage %n");

    CPageSetup written(key);
    written.header = "%l%p%r%d";
    written.margins = PageMargins{1, 0.25, 1.5, 2};
    ASSERT_TRUE(written.Save());
    CPageSetup read(key);
    ASSERT_TRUE(read.Load());
    EXPECT_EQ(read.header, written.header);
    // The footer was never changed, so it comes back as its default.
    EXPECT_EQ(read.footer, "%cPage %n");
    EXPECT_EQ(read.margins, written.margins);

    CRegKey margins;
    ASSERT_TRUE(margins.Open(HKEY_CURRENT_USER, key + "\\Margins", KEY_ALL_ACCESS));
    // A left margin of 500 is out of range. The whole margin set falls back to defaults instead of
    // keeping the other three values.
    margins.SetFloat("Left", 500);
    CPageSetup insane(key);
    insane.Load();
    EXPECT_EQ(insane.margins, PageMargins{});
    // With Top deleted and Left back in range, the incomplete set also falls back to defaults.
    margins.DeleteValue("Top");
    margins.SetFloat("Left", 1);
    CPageSetup incomplete(key);
    incomplete.Load();
    EXPECT_EQ(incomplete.margins, PageMargins{});
}

} // namespace
