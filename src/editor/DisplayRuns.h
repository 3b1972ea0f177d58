#pragma once
// Turning one line into what the view draws: cells on the character grid in colour items, with
// tabs expanded, invisibles and control characters replaced by their glyphs, the selection and the
// bracket-mate highlight applied, and one extra cell after the last character.
#include "syntax/ColourItems.h"
#include "syntax/Lexer.h"

#include <climits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zephyrum {

// A stretch of the line's bytes in one colour item, as the lexer hands them over.
using ColourSpan = CColourRun;

// Drawn text in one colour item: one code point per glyph; a wide character takes two cells.
struct DisplayRun {
    std::u32string text;
    int colour = 0;
    int cells = 0;
};

struct DisplayLineInput {
    std::string_view text;
    std::vector<ColourSpan> spans; // empty or covering the text; empty draws Normal text
    bool hasLanguage = false;
    int selStart = -1;             // selected byte columns: [selStart, selEnd), selEnd -1 = to the end
    int selEnd = -1;
    std::vector<std::pair<int, int>> highlight; // byte column ranges [first, second) in Highlight
    int tabSize = 8;
    bool showInvisibles = false;
    bool lastLine = false;
    // Only part of a long line may be wanted: the runs start at byte `fromColumn` (a character
    // boundary at display column `fromDisplay`) and end once they reach display column `toDisplay`.
    // `spans` need only cover that part.
    int fromColumn = 0;
    int fromDisplay = 0;
    int toDisplay = INT_MAX;
};

// The line's display runs from `fromDisplay` on; for the whole line their cells add up to the
// line's display length plus one (the cell after the last character, drawn only when reached).
std::vector<DisplayRun> buildDisplayRuns(const DisplayLineInput &in);

// The glyphs of the invisibles and of control characters.
enum : char32_t {
    GlyphTab = 0xBB, GlyphSpace = 0xB7, GlyphLineEnd = 0xB6, GlyphTextEnd = 0xA4, GlyphControl = 0xBF
};

} // namespace zephyrum
