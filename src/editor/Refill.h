#pragma once
// Refilling a paragraph between the left and right margins (display columns): the words are laid
// out anew, one blank apart, and each line is aligned left, right, centred or justified.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zephyrum {

enum class RefillMode { Left = 0, Right = 1, Centre = 2, Justify = 3 };

struct RefillSettings {
    int leftMargin = 0;
    int rightMargin = 80;
    int tabSize = 8;
    bool insertSpaces = false;
};

// The refilled text, lines joined by line feeds; no value when the margins leave no room
// (right margin not beyond the left one).
std::optional<std::string> refill(std::string_view text, RefillMode mode, const RefillSettings &settings);

// Which of `gaps` gaps between words receive one blank more when `extra` blanks are spread over a
// justified line: every gap gets extra / gaps, and extra % gaps of them one more.
std::vector<int> justifyGaps(int gaps, int extra);

} // namespace zephyrum
