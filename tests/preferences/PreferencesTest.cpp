/*
 * Checks how CPreferences reads and writes its values under RegistryBase\Preferences. It covers
 * the defaults when nothing is stored, a full round trip, and subkeys that are either taken whole
 * or ignored. It also covers out-of-range or wrong-kind values, font height limits, scheme
 * rewriting, font variants, change listeners and colour scheme choice. Most tests write with Save
 * or with CRegKey directly, call reopenFromDisk, and then compare a freshly loaded object. The
 * final test checks the preference table itself: that its rows are consistent and that no key
 * appears twice.
 */
#include "preferences/Preferences.h"

#include "base/RegKey.h"
#include "support/SettingsFixture.h"

#include <algorithm>
#include <cctype>
#include <set>

using namespace zephyrum;

namespace {

// The key every test here reads or writes directly.
const std::string kPrefs = std::string(RegistryBase) + "\\Preferences";

class PreferencesTest : public SettingsFixture {
protected:
    // Opens (creating) a key below the preferences key.
    static CRegKey &open(CRegKey &key, std::string_view sub = {})
    {
        EXPECT_TRUE(key.Open(HKEY_CURRENT_USER, sub.empty() ? kPrefs : kPrefs + "\\" + std::string(sub), KEY_ALL_ACCESS));
        return key;
    }
};

TEST_F(PreferencesTest, WithoutAKeyEveryDefaultStaysAndTheFirstSaveWritesEverything)
{
    CPreferences prefs;
    // Load reports false when no key exists, and every field keeps its default.
    EXPECT_FALSE(prefs.Load());
    EXPECT_EQ(prefs.tabSize, 5u);
    EXPECT_EQ(prefs.undoMax, 300u);
    EXPECT_EQ(prefs.font.name, "Fixedsys");
    EXPECT_EQ(prefs.font.pitchAndFamily, 0x31);
    // By default the printer font is the view font.
    EXPECT_EQ(prefs.printerFont, prefs.font);
    EXPECT_EQ(prefs.colours, DefaultColourItems());
    ASSERT_EQ(prefs.schemes.List().size(), 2u);
    EXPECT_EQ(prefs.schemes.List()[0].name, "Zephyrum Standard");
    EXPECT_EQ(prefs.schemes.List()[1].name, "(none)");
    EXPECT_NE(prefs.ftpAnonymousPassword.find('@'), std::string::npos);

    ASSERT_TRUE(prefs.Save());
    reopenFromDisk();
    CRegKey key;
    ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, kPrefs));
    const std::vector<std::string> expected = {
        "SingleInstance", "AutoReloadFiles", "ReloadLastProject", "ProjectAutosort", "MRUs",
        "FileListSize", "SaveWorkspace", "RestoreCaret", "SelMargin", "LineNrs", "LHS Margin",
        "RHS Margin", "Tabbed MDI",
        "Multiline tabs", "MTI location", "Printer Use View Font", "Control bar caption",
        "Control bar gradient", "Control bar flat tabs", "TabSize", "AutoIndent", "InsertSpaces",
        "ShowInvisibles", "DragnDrop", "UndoMax", "WordWrap", "File open action", "Ftp retries",
        "Ftp interval", "Ftp Tx buffer size", "Ftp Rx buffer size", "Ftp port no.", "Ftp time-out",
        "Ftp anonymous password", "Pretty Print", "Print Colour", "Print Line Nr", "Recovery journals",
        "Recovery interval"};
    for (const std::string &name : expected) {
        std::string s;
        std::uint32_t n;
        EXPECT_TRUE(key.GetNumber(name, n) || key.GetString(name, s)) << name;
    }
    EXPECT_EQ(key.ValueNames().size(), expected.size());
    std::vector<std::string> subs = key.SubKeyNames();
    std::sort(subs.begin(), subs.end());
    EXPECT_EQ(subs, (std::vector<std::string>{"Font", "OutputWnd Font", "Printer Font", "Schemes", "Syntax"}));

    // The built-in schemes never reach the store, and an empty current scheme is not written.
    CRegKey schemes;
    ASSERT_TRUE(schemes.Open(key, "Schemes"));
    EXPECT_TRUE(schemes.SubKeyNames().empty());
    EXPECT_TRUE(schemes.ValueNames().empty());
    CRegKey syntax;
    ASSERT_TRUE(syntax.Open(key, "Syntax"));
    // Colour items are written under Syntax even when they equal the defaults: 22 subkeys.
    EXPECT_EQ(syntax.SubKeyNames().size(), 22u);
}

TEST_F(PreferencesTest, EverythingSurvivesASaveAndLoad)
{
    CPreferences prefs;
    prefs.singleInstance = true;
    prefs.tabSize = 8;
    prefs.rhsMargin = 100;
    prefs.undoMax = 1000;
    prefs.font = FontDesc{"DejaVu Sans Mono", -13, 0, 700, 1, 0, 0x31};
    prefs.printerFont = FontDesc{"Courier", 10, 0, 400, 0, 0, 0x02};
    prefs.useSyntax = false;
    prefs.colours[CI_KEYWORD] = ColourItem{RGB(1, 2, 3), RGB(255, 255, 255), 0, 1, 1};
    ASSERT_TRUE(prefs.schemes.Save("Dark", PlainColourItems()));
    prefs.currentScheme = "Dark";
    // Ten bytes including an embedded NUL and a 0xff, kept by the length constructor; the round
    // trip must return every byte.
    prefs.ftpAnonymousPassword = std::string("odd\0bytes\xff", 10);
    prefs.ftpPortNo = 2121;
    ASSERT_TRUE(prefs.Save());

    reopenFromDisk();
    CPreferences loaded;
    ASSERT_TRUE(loaded.Load());
    EXPECT_TRUE(loaded.singleInstance);
    EXPECT_EQ(loaded.tabSize, 8u);
    EXPECT_EQ(loaded.rhsMargin, 100u);
    EXPECT_EQ(loaded.undoMax, 1000u);
    EXPECT_EQ(loaded.font, prefs.font);
    EXPECT_EQ(loaded.printerFont, prefs.printerFont);
    // Never assigned, so the loaded value must equal FontDesc{}.
    EXPECT_EQ(loaded.outputWndFont, FontDesc{});
    EXPECT_FALSE(loaded.useSyntax);
    EXPECT_EQ(loaded.colours, prefs.colours);
    EXPECT_EQ(loaded.currentScheme, "Dark");
    // Two built-in schemes followed by "Dark", which is stored as not built-in.
    ASSERT_EQ(loaded.schemes.List().size(), 3u);
    EXPECT_EQ(loaded.schemes.List()[2].name, "Dark");
    EXPECT_FALSE(loaded.schemes.List()[2].builtIn);
    EXPECT_EQ(loaded.schemes.List()[2].items, PlainColourItems());
    EXPECT_EQ(loaded.ftpAnonymousPassword, prefs.ftpAnonymousPassword);
    EXPECT_EQ(loaded.ftpPortNo, 2121u);
}

TEST_F(PreferencesTest, IncompleteSubkeysAreIgnoredAsAWhole)
{
    {
        // Each CRegKey closes at the end of this block, before Load reads the store.
        CRegKey font;
        open(font, "Font");
        font.SetString("Name", "Mono");
        for (const char *n : {"Height", "Width", "Weight", "Italic"})
            font.SetNumber(n, 1);
        // "Pitch" is missing.
        CRegKey printer;
        open(printer, "Printer Font");
        printer.SetString("Name", "Partial");
        CRegKey onlyForeground;
        open(onlyForeground, "Syntax\\Keyword");
        onlyForeground.SetNumber("Foreground", RGB(9, 9, 9));
        CRegKey noBold;
        open(noBold, "Syntax\\Comment");
        noBold.SetNumber("Foreground", RGB(1, 1, 1));
        noBold.SetNumber("Background", RGB(2, 2, 2));
        noBold.SetNumber("Italics", 0);
    }
    // Load succeeds, but the font without Pitch and the printer font with only Name are dropped
    // whole, and Keyword with only Foreground keeps its defaults. Comment is taken because only
    // Bold is missing, and Bold keeps its default.
    CPreferences prefs;
    ASSERT_TRUE(prefs.Load());
    EXPECT_EQ(prefs.font.name, "Fixedsys");
    EXPECT_EQ(prefs.printerFont, prefs.font);
    EXPECT_EQ(prefs.colours[CI_KEYWORD], DefaultColourItems()[CI_KEYWORD]);
    const ColourItem comment = prefs.colours[CI_COMMENT];
    EXPECT_EQ(comment.foreground, RGB(1, 1, 1));
    EXPECT_EQ(comment.background, RGB(2, 2, 2));
    EXPECT_EQ(comment.bold, 1) << "no Bold value: the default stays";
    EXPECT_EQ(comment.italics, 0);
}

TEST_F(PreferencesTest, OutOfRangeOrWrongKindValuesKeepTheirDefaults)
{
    struct Case {
        const char *name;
        std::uint32_t value;
    };
    // Each bad value is tried alone. 70000 is above any port number, and 0xFFFFFFFF is the largest
    // 32-bit number.
    const Case cases[] = {
        {"TabSize", 0}, {"Ftp Tx buffer size", 0}, {"Ftp Rx buffer size", 0}, {"Ftp port no.", 0},
        {"Ftp port no.", 70000}, {"MTI location", 9}, {"File open action", 3}, {"Ftp retries", 0},
        {"Ftp interval", 0xFFFFFFFF},
    };
    CPreferences defaults;
    // Writes one value, loads, checks that every listed field still has its default, and deletes
    // the value so the next case starts clean.
    for (const Case &c : cases) {
        {
            CRegKey key;
            open(key).SetNumber(c.name, c.value);
        }
        CPreferences prefs;
        ASSERT_TRUE(prefs.Load());
        EXPECT_EQ(prefs.tabSize, defaults.tabSize) << c.name << "=" << c.value;
        EXPECT_EQ(prefs.ftpTxBufferSize, defaults.ftpTxBufferSize) << c.name;
        EXPECT_EQ(prefs.ftpRxBufferSize, defaults.ftpRxBufferSize) << c.name;
        EXPECT_EQ(prefs.ftpPortNo, defaults.ftpPortNo) << c.name;
        EXPECT_EQ(prefs.mtiLocation, defaults.mtiLocation) << c.name;
        EXPECT_EQ(prefs.fileOpenAction, defaults.fileOpenAction) << c.name;
        EXPECT_EQ(prefs.ftpRetries, defaults.ftpRetries) << c.name;
        EXPECT_EQ(prefs.ftpInterval, defaults.ftpInterval) << c.name;
        CRegKey key;
        open(key).DeleteValue(c.name);
    }
    {
        CRegKey key;
        open(key);
        // TabSize as a string and the password as a number are the wrong kinds and are ignored.
        // UndoMax 50 is in range and is taken, showing that the other values still load.
        key.SetString("TabSize", "8");
        key.SetNumber("Ftp anonymous password", 5);
        key.SetNumber("UndoMax", 50);
    }
    CPreferences prefs;
    ASSERT_TRUE(prefs.Load());
    EXPECT_EQ(prefs.tabSize, 5u);
    EXPECT_EQ(prefs.ftpAnonymousPassword, defaults.ftpAnonymousPassword);
    EXPECT_EQ(prefs.undoMax, 50u);
}

TEST_F(PreferencesTest, AStoredFontHeightMustMakeReadableText)
{
    const struct {
        std::int32_t height;
        bool taken;
    } cases[] = {{-16, true},        {0, true},         {kMaxFontHeight, true},
                 {1, false},         {-2, false},       {kMaxFontHeight + 1, false},
                 {INT32_MIN, false}, {INT32_MAX, false}};
    // Each height is stored as its 32-bit pattern through the cast. A rejected height drops the
    // whole font: the name falls back to "Fixedsys" with height 0.
    for (const auto &c : cases) {
        {
            CRegKey font;
            open(font, "Font");
            font.SetString("Name", "Mono");
            font.SetNumber("Height", static_cast<std::uint32_t>(c.height));
            for (const char *n : {"Width", "Weight", "Italic", "Pitch"})
                font.SetNumber(n, 0);
        }
        CPreferences prefs;
        ASSERT_TRUE(prefs.Load());
        EXPECT_EQ(prefs.font.name, c.taken ? "Mono" : "Fixedsys") << c.height;
        EXPECT_EQ(prefs.font.height, c.taken ? c.height : 0) << c.height;
    }
}

TEST_F(PreferencesTest, SavingRewritesSchemesFromScratch)
{
    CPreferences prefs;
    ASSERT_TRUE(prefs.schemes.Save("One", DefaultColourItems()));
    ASSERT_TRUE(prefs.schemes.Save("Two", PlainColourItems()));
    ASSERT_TRUE(prefs.Save());
    {
        CRegKey key;
        open(key, "Schemes");
        EXPECT_EQ(key.SubKeyNames().size(), 2u);
    }
    // The name matches "One" regardless of case. The second Save must leave only "Two" in the
    // store, not keep "One" from before.
    ASSERT_TRUE(prefs.schemes.Delete("one"));
    prefs.colours[CI_ERROR].bold = 1;
    ASSERT_TRUE(prefs.Save());

    reopenFromDisk();
    CPreferences loaded;
    ASSERT_TRUE(loaded.Load());
    // Two built-in schemes plus "Two". bold on CI_ERROR shows that the second save also wrote the
    // colours.
    ASSERT_EQ(loaded.schemes.List().size(), 3u);
    EXPECT_EQ(loaded.schemes.List()[2].name, "Two");
    EXPECT_EQ(loaded.colours[CI_ERROR].bold, 1);
}

TEST_F(PreferencesTest, FontVariantsAndBroadcast)
{
    CPreferences prefs;
    prefs.font.weight = 300;
    EXPECT_EQ(prefs.ScreenFont(FontVariantIndex(false, false, false)).weight, 300);
    // With FontVariantIndex(true, false, true), weight 300 becomes 1000 with underline on and
    // italic off.
    const FontDesc boldUnderlined = prefs.ScreenFont(FontVariantIndex(true, false, true));
    EXPECT_EQ(boldUnderlined.weight, 1000);
    EXPECT_EQ(boldUnderlined.underline, 1);
    EXPECT_EQ(boldUnderlined.italic, 0);
    prefs.printerFont.name = "Printer";
    // printerUseViewFont is on by default, so the printer font takes the view font's name.
    EXPECT_EQ(prefs.PrinterFont(1).name, prefs.font.name) << "the view font while Printer Use View Font is on";
    prefs.printerUseViewFont = false;
    EXPECT_EQ(prefs.PrinterFont(1).name, "Printer");
    EXPECT_EQ(prefs.PrinterFont(1).weight, 700);
    EXPECT_EQ(prefs.PrinterFont(2).italic, 1);

    std::vector<int> heard;
    int second = 0;
    prefs.AddChangeListener([&](int hint) { heard.push_back(hint); });
    // The second listener removes itself during its own first call. The expected {1, 10, 1} shows
    // that both listeners heard the first broadcast and only the first heard the second.
    second = prefs.AddChangeListener([&](int hint) {
        heard.push_back(hint * 10);
        prefs.RemoveChangeListener(second);
    });
    prefs.tabSize = 3;
    prefs.BroadcastChange(HintSettingsChanged);
    prefs.BroadcastChange(HintSettingsChanged);
    EXPECT_EQ(heard, (std::vector<int>{1, 10, 1}));
    CPreferences loaded;
    ASSERT_TRUE(loaded.Load());
    // Nothing called Save, so the loaded tab size comes from the broadcast.
    EXPECT_EQ(loaded.tabSize, 3u) << "a broadcast saves first";
}

TEST_F(PreferencesTest, ColoursPageResultsAndSchemeChoice)
{
    CPreferences prefs;
    // Scheme names match regardless of case; the stored current name takes the scheme's own
    // spelling, "(none)".
    EXPECT_TRUE(prefs.ApplyScheme("(NONE)"));
    EXPECT_EQ(prefs.colours, PlainColourItems());
    EXPECT_EQ(prefs.currentScheme, "(none)");
    EXPECT_FALSE(prefs.ApplyScheme("missing"));

    int hints = 0;
    prefs.AddChangeListener([&](int hint) { hints += hint; });
    ColourItems edited = DefaultColourItems();
    // Margin takes the new background, while selected text keeps the system highlight colour.
    SetDefaultBackground(edited, RGB(255, 255, 255));
    EXPECT_EQ(edited[CI_SELECTED_TEXT].background, CLR_SYSTEM_HIGHLIGHT);
    EXPECT_EQ(edited[CI_MARGIN].background, RGB(255, 255, 255));
    CColourSchemes list;
    ASSERT_TRUE(list.Save("Mine", edited));
    // A scheme chosen, then one colour changed: no current scheme.
    prefs.ApplyColours(true, edited, list, "Mine", true);
    EXPECT_EQ(prefs.currentScheme, "");
    prefs.ApplyColours(true, edited, list, "Mine", false);
    EXPECT_EQ(prefs.currentScheme, "Mine");
    EXPECT_EQ(hints, 2);

    reopenFromDisk();
    CPreferences loaded;
    // ApplyColours stored the colours, the scheme list and the current name; Find matches "mine"
    // regardless of case.
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(loaded.currentScheme, "Mine");
    EXPECT_EQ(loaded.colours, edited);
    ASSERT_NE(loaded.schemes.Find("mine"), nullptr);
}

TEST(PreferenceTable, EveryRowIsCompleteAndItsDefaultValid)
{
    std::set<std::string> keys;
    // Exactly one value pointer is set in each row, and it matches the row's kind. Number rows
    // have their default within [low, high].
    for (const CPreferenceRow &row : CPreferences::Table()) {
        EXPECT_EQ(row.flag != nullptr, row.kind == PrefKind::Flag) << row.key;
        EXPECT_EQ(row.number != nullptr, row.kind == PrefKind::Number) << row.key;
        EXPECT_EQ(row.text != nullptr, row.kind == PrefKind::Text) << row.key;
        EXPECT_EQ(row.font != nullptr, row.kind == PrefKind::Font) << row.key;
        if (row.kind == PrefKind::Number) {
            EXPECT_LE(row.low, row.defaultValue) << row.key;
            EXPECT_LE(row.defaultValue, row.high) << row.key;
        }
        // The store matches names without regard to case.
        std::string lower(row.key);
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        // Keys are lowercased before being inserted, so two keys that differ only in case are
        // reported as duplicates.
        EXPECT_TRUE(keys.insert(lower).second) << "twice: " << row.key;
    }
}

} // namespace
