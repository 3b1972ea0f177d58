/*
 * Checks the built-in table of colour items and their names, and how ScreenColour turns
 * system-colour placeholders into colours of a given SystemPalette. It also checks how PrintColour
 * picks printed colours under its two flags, and how CColourSchemes keeps two built-in schemes
 * ahead of user ones.
 */
#include "syntax/ColourItems.h"
#include "syntax/ColourSchemes.h"

#include <gtest/gtest.h>

using namespace zephyrum;

namespace {

// Four distinct colours, so each resolved value shows which palette slot it came from: by the
// checks below, 1 is window text, 2 window, 3 highlight text and 4 highlight.
const SystemPalette kPalette{RGB(1, 1, 1), RGB(2, 2, 2), RGB(3, 3, 3), RGB(4, 4, 4)};

TEST(ColourItems, DefaultsFollowTheBuiltInTable)
{
    const ColourItems &d = DefaultColourItems();
    EXPECT_EQ(ColourItemName(CI_NORMAL_TEXT), "Normal text");
    EXPECT_EQ(ColourItemName(CI_REGEXP_DELIMITER), "Regexp delimiter");
    EXPECT_EQ(ColourItemName(CI_HIGHLIGHT), "Highlight");
    EXPECT_EQ(ColourItemName(COLOUR_ITEM_COUNT), "");
    EXPECT_EQ(d[CI_SELECTED_TEXT].foreground, CLR_SYSTEM_HIGHLIGHT);
    EXPECT_EQ(d[CI_COMMENT], (ColourItem{RGB(128, 128, 128), CLR_SYSTEM_DEFAULT, 1, 1, 0}));
    EXPECT_EQ(d[CI_TAG_ATTRIBUTE], (ColourItem{RGB(0, 0, 128), CLR_SYSTEM_DEFAULT, 1, 0, 0}));
    EXPECT_EQ(d[CI_HIGHLIGHT], (ColourItem{RGB(255, 0, 0), CLR_SYSTEM_DEFAULT, 1, 0, 0}));
    // Every item of the plain table is a default-constructed ColourItem.
    for (const ColourItem &it : PlainColourItems())
        EXPECT_EQ(it, ColourItem{});
}

TEST(ColourItems, SpecialValuesFollowTheSystemPalette)
{
    ColourItems items = DefaultColourItems();
    // Normal text: window text on window; Selected text: highlight text on highlight.
    EXPECT_EQ(ScreenColour(items, CI_NORMAL_TEXT, kPalette), (ResolvedColour{RGB(1, 1, 1), RGB(2, 2, 2)}));
    EXPECT_EQ(ScreenColour(items, CI_SELECTED_TEXT, kPalette), (ResolvedColour{RGB(3, 3, 3), RGB(4, 4, 4)}));
    items[CI_SELECTED_TEXT] = ColourItem{}; // the plain system value means the highlight pair here
    EXPECT_EQ(ScreenColour(items, CI_SELECTED_TEXT, kPalette), (ResolvedColour{RGB(3, 3, 3), RGB(4, 4, 4)}));
    // Only the background is a placeholder here, so the item's own foreground RGB(255, 0, 0) stays
    // and the background becomes the highlight colour 4.
    items[CI_ERROR].background = CLR_SYSTEM_HIGHLIGHT;
    EXPECT_EQ(ScreenColour(items, CI_ERROR, kPalette), (ResolvedColour{RGB(255, 0, 0), RGB(4, 4, 4)}));
    // A changed palette changes the drawn colours, not the items.
    const SystemPalette dark{RGB(200, 200, 200), RGB(10, 10, 10), RGB(0, 0, 0), RGB(90, 90, 0)};
    EXPECT_EQ(ScreenColour(items, CI_NORMAL_TEXT, dark).background, RGB(10, 10, 10));
    // Keyword keeps its own foreground RGB(0, 0, 255) while its placeholder background takes the
    // dark palette's window colour.
    EXPECT_EQ(ScreenColour(items, CI_KEYWORD, dark), (ResolvedColour{RGB(0, 0, 255), RGB(10, 10, 10), true}));
    // An index past the table resolves as Normal text.
    EXPECT_EQ(ScreenColour(items, 99, kPalette), ScreenColour(items, CI_NORMAL_TEXT, kPalette));
}

TEST(ColourItems, PrintColours)
{
    const ColourItems &items = DefaultColourItems();
    // With the first flag set, printing uses the screen colours.
    EXPECT_EQ(PrintColour(items, CI_KEYWORD, kPalette, true, false), ScreenColour(items, CI_KEYWORD, kPalette));
    const ResolvedColour blackOnWhite{RGB(0, 0, 0), RGB(255, 255, 255)};
    // With both flags clear, every item prints black on white.
    for (int i = 0; i < COLOUR_ITEM_COUNT; ++i)
        EXPECT_EQ(PrintColour(items, i, kPalette, false, false), blackOnWhite) << i;
    // With only the second flag set, colours drop to black on white, but the last two
    // ResolvedColour fields keep per-item values that differ across Keyword, Comment and User 1;
    // Highlight has neither set.
    EXPECT_EQ(PrintColour(items, CI_KEYWORD, kPalette, false, true), (ResolvedColour{0, RGB(255, 255, 255), true, false}));
    EXPECT_EQ(PrintColour(items, CI_COMMENT, kPalette, false, true), (ResolvedColour{0, RGB(255, 255, 255), false, true}));
    EXPECT_EQ(PrintColour(items, CI_USER1, kPalette, false, true), (ResolvedColour{0, RGB(255, 255, 255), true, true}));
    EXPECT_EQ(PrintColour(items, CI_HIGHLIGHT, kPalette, false, true), blackOnWhite);
}

TEST(ColourSchemes, BuiltInsComeFirstAndCannotBeReplacedOrDeleted)
{
    CColourSchemes schemes;
    ASSERT_EQ(schemes.List().size(), 2u);
    EXPECT_TRUE(schemes.List()[0].builtIn);
    // Find matches names without regard to case.
    EXPECT_EQ(schemes.Find("zephyrum standard")->items, DefaultColourItems());
    EXPECT_EQ(schemes.Find("(none)")->items, PlainColourItems());

    std::string why;
    // Save refuses an empty name, a built-in name in any case, and a name with a backslash, and
    // fills in why each time.
    for (const char *bad : {"", "(NONE)", "Zephyrum Standard", "nested\\key"}) {
        EXPECT_FALSE(schemes.Save(bad, DefaultColourItems(), &why)) << bad;
        EXPECT_FALSE(why.empty());
    }
    EXPECT_FALSE(schemes.Delete("(none)"));
    EXPECT_EQ(schemes.List().size(), 2u);

    ColourItems mine = DefaultColourItems();
    mine[CI_ERROR].underline = 1;
    // "Mine" is saved with the defaults, while mine differs from them only by the underline of
    // Error.
    ASSERT_TRUE(schemes.Save("Mine", DefaultColourItems()));
    ASSERT_TRUE(schemes.Save("Other", PlainColourItems()));
    // Since names match without regard to case, "MINE" replaces "Mine", takes its spelling and
    // moves behind "Other".
    ASSERT_TRUE(schemes.Save("MINE", mine)); // replaces, and moves to the end
    ASSERT_EQ(schemes.List().size(), 4u);
    EXPECT_EQ(schemes.List()[2].name, "Other");
    EXPECT_EQ(schemes.List()[3].name, "MINE");
    EXPECT_EQ(schemes.Find("mine")->items, mine);
    EXPECT_TRUE(schemes.Delete("Other"));
    // ClearUserSchemes removes the remaining user scheme and keeps the two built-ins.
    schemes.ClearUserSchemes();
    EXPECT_EQ(schemes.List().size(), 2u);
}

} // namespace
