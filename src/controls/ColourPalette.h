#pragma once
// What the colour picker's drop-down knows without drawing anything: its 40 named colours, the
// entry shown current when it opens, and where the arrow keys take the current entry.
#include "syntax/ColourItems.h"

#include <span>
#include <string_view>

namespace zephyrum {

struct NamedColour {
    std::string_view name;
    ColourRef colour;
};

// The palette's colours in index order, ten to a row.
std::span<const NamedColour> PaletteColours();

inline constexpr int kPaletteColumns = 10;

// The current entry of a palette: a cell index from 0, or one of these.
enum PaletteEntry : int {
    kPaletteNone = -1,
    kPaletteCustomise = -2,
    kPaletteAutomatic = -3,
};

enum class PaletteKey { Up, Down, Left, Right };

// Which entries a palette has: `cells` colours, and the two text boxes when their texts are set.
struct PaletteShape {
    int cells = 40;
    bool automatic = true;
    bool customise = true;

    int rows() const { return (cells + kPaletteColumns - 1) / kPaletteColumns; }
    int lastCell() const { return cells - 1; }
};

// "Automatic" for the system default colour (when shown), else the first cell of that colour,
// else "Customise..." (when shown), else none.
int InitialPaletteEntry(ColourRef initial, const PaletteShape &shape);
// An index past the cells stands for "Customise...".
int ClampPaletteEntry(int entry, const PaletteShape &shape);
// The entry an arrow key moves to from `entry`.
int MovePaletteEntry(int entry, PaletteKey key, const PaletteShape &shape);

} // namespace zephyrum
