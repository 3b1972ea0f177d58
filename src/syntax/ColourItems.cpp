/*
 * Holds the display names, built-in defaults and plain set for the colour items, and turns a
 * stored item into the concrete colours drawn on screen or printed. An item stores explicit
 * 0x00BBGGRR colours or the two special values, and ScreenColour resolves those against a
 * SystemPalette the caller supplies. PrintColour either reuses that screen result or builds
 * black-on-white output with optional styles. LoadColourItems and SaveColourItems map each item to
 * a subkey named by ColourItemName, so the name table also serves as the storage layout.
 */
#include "syntax/ColourItems.h"

#include "base/RegKey.h"

namespace zephyrum {

namespace {

// Indexed in ColourIndex order, and each string is also the name of the item's subkey in
// LoadColourItems and SaveColourItems, so renaming one leaves values stored under the old name
// unread.
constexpr std::string_view kNames[COLOUR_ITEM_COUNT] = {
    "Normal text", "Selected text", "Keyword", "Comment", "Numbers", "Strings", "Operator",
    "User1", "User2", "User3", "Preprocessor", "Margin", "Regexp delimiter", "Regular expression",
    "Regexp special", "Function", "Variable", "Tag delimiter", "Tag keyword", "Tag attribute",
    "Error", "Highlight",
};

constexpr ColourRef D = CLR_SYSTEM_DEFAULT;

// Underline is always 0 in the built-in items; only stored schemes can set it.
constexpr ColourItem item(ColourRef fg, ColourRef bg, bool bold = false, bool italics = false)
{
    return ColourItem{fg, bg, static_cast<std::uint8_t>(bold), static_cast<std::uint8_t>(italics), 0};
}

constexpr ColourItems kDefaults = {{
    item(D, D),                                       // Normal text
    item(CLR_SYSTEM_HIGHLIGHT, CLR_SYSTEM_HIGHLIGHT), // Selected text
    item(RGB(0, 0, 255), D, true),                    // Keyword
    item(RGB(128, 128, 128), D, true, true),          // Comment
    item(RGB(128, 0, 0), D),                          // Numbers
    item(RGB(128, 0, 0), D),                          // Strings
    item(RGB(0, 0, 0), D),                            // Operator
    item(RGB(0, 128, 0), D, true),                    // User1
    item(RGB(0, 0, 0), D),                            // User2
    item(RGB(0, 128, 128), D),                        // User3
    item(RGB(128, 0, 128), D),                        // Preprocessor
    item(RGB(128, 128, 128), D),                      // Margin
    item(RGB(128, 0, 128), D, true),                  // Regexp delimiter
    item(RGB(128, 0, 0), D),                          // Regular expression
    item(RGB(0, 0, 255), D),                          // Regexp special
    item(D, D),                                       // Function
    item(D, D),                                       // Variable
    item(RGB(0, 128, 128), D),                        // Tag delimiter
    item(RGB(0, 0, 255), D, true),                    // Tag keyword
    item(RGB(0, 0, 128), D, true),                    // Tag attribute
    item(RGB(255, 0, 0), D),                          // Error
    item(RGB(255, 0, 0), D, true),                    // Highlight
}};

// Value-initialised, so every item takes ColourItem's member defaults: both colours
// CLR_SYSTEM_DEFAULT and no styles.
constexpr ColourItems kPlain = {};

} // namespace

std::string_view ColourItemName(int index)
{
    return index >= 0 && index < COLOUR_ITEM_COUNT ? kNames[index] : std::string_view();
}

const ColourItems &DefaultColourItems()
{
    return kDefaults;
}

const ColourItems &PlainColourItems()
{
    return kPlain;
}

ResolvedColour ScreenColour(const ColourItems &items, int index, const SystemPalette &palette)
{
    // An out-of-range index falls back to Normal text instead of reading past the array.
    if (index < 0 || index >= COLOUR_ITEM_COUNT)
        index = CI_NORMAL_TEXT;
    const ColourItem &it = items[static_cast<size_t>(index)];
    // The plain system colours are the highlight pair for the selection.
    const bool selection = index == CI_SELECTED_TEXT;
    auto resolve = [&](ColourRef c, bool foreground) {
        // On Selected text even CLR_SYSTEM_DEFAULT means the highlight pair, so both special
        // values give highlightText on highlight there; on every other item only
        // CLR_SYSTEM_HIGHLIGHT does.
        if (c == CLR_SYSTEM_HIGHLIGHT || (c == CLR_SYSTEM_DEFAULT && selection))
            return foreground ? palette.highlightText : palette.highlight;
        if (c == CLR_SYSTEM_DEFAULT)
            return foreground ? palette.windowText : palette.window;
        // An explicit colour keeps only its 0x00BBGGRR bits; e.g. Keyword's RGB(0, 0, 255) is
        // 0x00FF0000 and passes through unchanged.
        return c & 0x00FFFFFFu;
    };
    return ResolvedColour{resolve(it.foreground, true), resolve(it.background, false), it.bold != 0,
                          it.italics != 0, it.underline != 0};
}

ResolvedColour PrintColour(const ColourItems &items, int index, const SystemPalette &palette,
                           bool printColour, bool prettyPrint)
{
    if (printColour)
        return ScreenColour(items, index, palette);
    // The item's own colours are ignored here; an index out of range simply gets no styles.
    ResolvedColour out{RGB(0, 0, 0), RGB(255, 255, 255), false, false, false};
    if (prettyPrint) {
        out.bold = index == CI_KEYWORD || index == CI_USER1;
        out.italics = index == CI_COMMENT || index == CI_USER1;
    }
    return out;
}

void SetDefaultBackground(ColourItems &items, ColourRef colour)
{
    // Selected text is skipped so it keeps its highlight pair.
    for (int i = 0; i < COLOUR_ITEM_COUNT; ++i)
        if (i != CI_SELECTED_TEXT)
            items[static_cast<size_t>(i)].background = colour;
}

void LoadColourItems(CRegKey &parent, ColourItems &items)
{
    // Items start with the caller's values, so a missing subkey, or a subkey lacking either
    // colour, leaves that item exactly as it was.
    for (int i = 0; i < COLOUR_ITEM_COUNT; ++i) {
        CRegKey key;
        if (!key.Open(parent, ColourItemName(i), KEY_READ))
            continue;
        std::uint32_t fg = 0, bg = 0;
        if (!key.GetNumber("Foreground", fg) || !key.GetNumber("Background", bg))
            continue;
        ColourItem &it = items[static_cast<size_t>(i)];
        it.foreground = fg;
        it.background = bg;
        // A style that is absent keeps its previous value rather than being cleared.
        bool flag = false;
        if (key.GetNumber("Bold", flag))
            it.bold = flag;
        if (key.GetNumber("Italics", flag))
            it.italics = flag;
        if (key.GetNumber("Underline", flag))
            it.underline = flag;
    }
}

bool SaveColourItems(CRegKey &parent, const ColourItems &items)
{
    bool ok = true;
    for (int i = 0; i < COLOUR_ITEM_COUNT; ++i) {
        const ColourItem &it = items[static_cast<size_t>(i)];
        CRegKey key;
        // The earlier result is ANDed in last so that every item is still written after one fails.
        ok = key.Open(parent, ColourItemName(i), KEY_ALL_ACCESS)
            && key.SetNumber("Foreground", it.foreground) && key.SetNumber("Background", it.background)
            && key.SetNumber("Bold", it.bold ? 1 : 0) && key.SetNumber("Italics", it.italics ? 1 : 0)
            && key.SetNumber("Underline", it.underline ? 1 : 0) && ok;
    }
    return ok;
}

} // namespace zephyrum
