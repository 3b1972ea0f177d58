#pragma once
// The 22 colour items in which the lexer's categories are drawn, their built-in defaults, how the
// two special colour values resolve against the system palette, the print colours, and their
// storage as one subkey per item.
#include <array>
#include <cstdint>
#include <string_view>

namespace zephyrum {

class CRegKey;

// A colour as 0x00BBGGRR, or one of the two special values below.
using ColourRef = std::uint32_t;

constexpr ColourRef RGB(unsigned r, unsigned g, unsigned b)
{
    return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}
constexpr unsigned GetRValue(ColourRef c) { return c & 0xFF; }
constexpr unsigned GetGValue(ColourRef c) { return (c >> 8) & 0xFF; }
constexpr unsigned GetBValue(ColourRef c) { return (c >> 16) & 0xFF; }

// The system's window text / window colours (highlight text / highlight for Selected text).
inline constexpr ColourRef CLR_SYSTEM_DEFAULT = 0xFF000000u;
// The system's highlight text / highlight colours.
inline constexpr ColourRef CLR_SYSTEM_HIGHLIGHT = 0xFE000000u;

enum ColourIndex : int {
    CI_NORMAL_TEXT = 0, CI_SELECTED_TEXT, CI_KEYWORD, CI_COMMENT, CI_NUMBERS, CI_STRINGS, CI_OPERATOR,
    CI_USER1, CI_USER2, CI_USER3, CI_PREPROCESSOR, CI_MARGIN, CI_REGEXP_DELIMITER, CI_REGULAR_EXPRESSION,
    CI_REGEXP_SPECIAL, CI_FUNCTION, CI_VARIABLE, CI_TAG_DELIMITER, CI_TAG_KEYWORD, CI_TAG_ATTRIBUTE,
    CI_ERROR, CI_HIGHLIGHT,
    COLOUR_ITEM_COUNT
};

struct ColourItem {
    ColourRef foreground = CLR_SYSTEM_DEFAULT;
    ColourRef background = CLR_SYSTEM_DEFAULT;
    std::uint8_t bold = 0;
    std::uint8_t italics = 0;
    std::uint8_t underline = 0;

    friend bool operator==(const ColourItem &, const ColourItem &) = default;
};

using ColourItems = std::array<ColourItem, COLOUR_ITEM_COUNT>;

// "Normal text" ... "Highlight"; empty for an index out of range.
std::string_view ColourItemName(int index);
// The built-in look ("Zephyrum Standard").
const ColourItems &DefaultColourItems();
// Every colour the system's, no styles ("(none)").
const ColourItems &PlainColourItems();

// The system colours the special values stand for, handed in by the user interface.
struct SystemPalette {
    ColourRef windowText = RGB(0, 0, 0);
    ColourRef window = RGB(255, 255, 255);
    ColourRef highlightText = RGB(255, 255, 255);
    ColourRef highlight = RGB(0, 0, 128);
};

// An item with its colours made concrete, as drawn.
struct ResolvedColour {
    ColourRef foreground = 0;
    ColourRef background = 0;
    bool bold = false;
    bool italics = false;
    bool underline = false;

    friend bool operator==(const ResolvedColour &, const ResolvedColour &) = default;
};

// Item `index` of `items` for the screen, special values resolved against `palette`.
ResolvedColour ScreenColour(const ColourItems &items, int index, const SystemPalette &palette);
// Item `index` for printing: the screen colours with `printColour`, else black on white with
// only the pretty-print styles (Keyword bold, Comment italic, User1 bold italic) when `prettyPrint`.
ResolvedColour PrintColour(const ColourItems &items, int index, const SystemPalette &palette,
                           bool printColour, bool prettyPrint);

// Gives every item but Selected text the background `colour` (the colours page's "default
// background" button).
void SetDefaultBackground(ColourItems &items, ColourRef colour);

// Reads the items from one subkey each below `parent`. An item is taken only when both its
// colours are present; its three styles are then each taken when present.
void LoadColourItems(CRegKey &parent, ColourItems &items);
// Writes every item as a subkey of `parent`; false when a write failed.
bool SaveColourItems(CRegKey &parent, const ColourItems &items);

} // namespace zephyrum
