/*
 * Holds the colour picker's 40 named colours in a fixed table and works out, without drawing
 * anything, which entry is current when the drop-down opens and where the arrow keys move it.
 * Cells are indices 0 to cells-1, laid out ten to a row, and the negative PaletteEntry values
 * stand for the Automatic and Customise boxes. afterLast and beforeFirst decide where moving off
 * either end of the cells lands, so the cells and the boxes form one loop.
 */
#include "controls/ColourPalette.h"

#include <array>

namespace zephyrum {

namespace {

constexpr std::array<NamedColour, 40> kColours{{
    {"Black", RGB(0, 0, 0)},
    {"Grey - 50", RGB(128, 128, 128)},
    {"Grey", RGB(160, 160, 164)},
    {"Light grey", RGB(192, 192, 192)},
    {"Blue-grey", RGB(160, 192, 192)},
    {"Dark yellow", RGB(128, 128, 0)},
    {"Dark blue", RGB(0, 0, 128)},
    {"Navy blue", RGB(0, 64, 128)},
    {"Blue", RGB(0, 0, 255)},
    {"Electric blue", RGB(0, 128, 255)},
    {"Royal blue", RGB(64, 0, 255)},
    {"Pale blue", RGB(166, 202, 240)},
    {"Turquoise", RGB(64, 224, 208)},
    {"Electric aqua", RGB(0, 255, 255)},
    {"Skyblue", RGB(192, 255, 255)},
    {"Pale turquoise", RGB(175, 238, 238)},
    {"Teal", RGB(0, 128, 128)},
    {"Deep green", RGB(0, 64, 64)},
    {"Dark green", RGB(0, 128, 0)},
    {"Sea green", RGB(128, 192, 0)},
    {"Lime", RGB(0, 255, 0)},
    {"Pale green", RGB(192, 220, 192)},
    {"Yellow", RGB(255, 255, 0)},
    {"Orange", RGB(255, 192, 0)},
    {"Gold", RGB(255, 215, 0)},
    {"Purple", RGB(160, 0, 255)},
    {"Purplish", RGB(128, 64, 255)},
    {"Indigo", RGB(255, 0, 255)},
    {"Maroon", RGB(128, 0, 128)},
    {"Plum", RGB(72, 0, 72)},
    {"Dark red", RGB(128, 0, 0)},
    {"Red", RGB(255, 0, 0)},
    {"Crimson", RGB(255, 0, 128)},
    {"Tan", RGB(210, 180, 140)},
    {"Pink", RGB(255, 192, 203)},
    {"Rose", RGB(255, 228, 225)},
    {"Lavender", RGB(230, 230, 250)},
    {"Light yellow", RGB(255, 255, 224)},
    {"Magnolia", RGB(255, 251, 240)},
    {"White", RGB(255, 255, 255)},
}};

// Past the end of the cells: "Customise...", else "Automatic", else back to the first cell.
int afterLast(const PaletteShape &s)
{
    return s.customise ? kPaletteCustomise : s.automatic ? kPaletteAutomatic : 0;
}

// Before the first cell: "Automatic", else "Customise...", else the last cell.
int beforeFirst(const PaletteShape &s)
{
    return s.automatic ? kPaletteAutomatic : s.customise ? kPaletteCustomise : s.lastCell();
}

} // namespace

std::span<const NamedColour> PaletteColours()
{
    return kColours;
}

int InitialPaletteEntry(ColourRef initial, const PaletteShape &shape)
{
    // Automatic takes precedence over a cell, even one holding the same colour.
    if (initial == CLR_SYSTEM_DEFAULT && shape.automatic)
        return kPaletteAutomatic;
    const auto colours = PaletteColours();
    // Only the first shape.cells colours are searched and the first match wins, so a colour beyond
    // a shorter palette falls to Customise or none.
    for (int i = 0; i < shape.cells && i < static_cast<int>(colours.size()); ++i)
        if (colours[static_cast<size_t>(i)].colour == initial)
            return i;
    return shape.customise ? kPaletteCustomise : kPaletteNone;
}

int ClampPaletteEntry(int entry, const PaletteShape &shape)
{
    // Example: with 40 cells, entry 40 becomes Customise; negative entries pass through unchanged.
    return entry >= shape.cells ? kPaletteCustomise : entry;
}

int MovePaletteEntry(int entry, PaletteKey key, const PaletteShape &s)
{
    // With no current entry, or no cells at all, any key selects the first cell.
    if (entry == kPaletteNone || s.cells <= 0)
        return 0;
    if (entry == kPaletteAutomatic) {
        if (key == PaletteKey::Down || key == PaletteKey::Right)
            return 0;
        // Up or Left from Automatic goes to Customise when it is shown, and otherwise wraps to the
        // last cell.
        return s.customise ? kPaletteCustomise : s.lastCell();
    }
    if (entry == kPaletteCustomise) {
        if (key == PaletteKey::Down || key == PaletteKey::Right)
            return s.automatic ? kPaletteAutomatic : 0;
        return s.lastCell();
    }
    const int row = entry / kPaletteColumns;
    switch (key) {
    case PaletteKey::Down:
        // Example with 40 cells: Down from 25 gives 35, but from 35 it would give 45, which is not
        // below 40, so it leaves the grid for the box after the last cell.
        return entry + kPaletteColumns < s.cells ? entry + kPaletteColumns : afterLast(s);
    case PaletteKey::Up:
        // Up from the first row leaves the grid to the entry before the first cell.
        return row > 0 ? entry - kPaletteColumns : beforeFirst(s);
    case PaletteKey::Right:
        return entry + 1 < s.cells ? entry + 1 : afterLast(s);
    case PaletteKey::Left:
        // Left and Right step through the cells as one line, crossing row ends; only the ends of
        // the grid lead to the boxes.
        return entry > 0 ? entry - 1 : beforeFirst(s);
    }
    return entry;
}

} // namespace zephyrum
