#pragma once
// Display columns of a long line without counting from its start each time: the boundaries
// (byte column, display column) every few kilobytes, found once and kept while the text before
// them stays as it was. Turning a display column into a byte column, or back, then costs a few
// kilobytes of scanning wherever in a 200 MB line it lies.
#include <string_view>
#include <vector>

namespace zephyrum {

struct CDisplayPoint {
    int column = 0;  // a character boundary (byte index)
    int display = 0; // its display column
};

class CDisplayIndex {
public:
    // Bytes between two kept boundaries.
    static constexpr int kStride = 4096;

    // The text before `column` changed no byte: boundaries up to it stay, the rest go.
    void forgetFrom(int column);
    void clear() { m_points.clear(); }

    // Display column of `column` (columns past the end count one cell each).
    int displayOf(std::string_view text, int column, int tabSize);
    // The boundary of the character that covers display column `display` (the boundary before a
    // tab or wide character that covers it), or the end of the text.
    CDisplayPoint atDisplay(std::string_view text, int display, int tabSize);

private:
    // The last kept boundary at or before the byte column / display column, counting further
    // boundaries first where the kept ones end before it.
    CDisplayPoint nearestBefore(std::string_view text, int column, int display, int tabSize);

    std::vector<CDisplayPoint> m_points; // m_points[i].column is the first boundary >= i * kStride
    int m_tabSize = 0;
};

} // namespace zephyrum
