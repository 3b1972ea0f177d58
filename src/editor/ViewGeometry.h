#pragma once
// The pixel geometry of a text view on its fixed character grid: the gutter, the conversions
// between display columns, lines and pixels, the scroll sizes and limits, and where to scroll so
// that the caret is in view. Pure arithmetic; the widget feeds it its metrics and client size.
// Document pixels are counted in 64 bits: 200 million lines of 16 pixels are more than an int holds.
#include <cstdint>

namespace zephyrum {

// A scroll position in document pixels.
struct ScrollPoint {
    std::int64_t x = 0;
    std::int64_t y = 0;
    friend bool operator==(const ScrollPoint &, const ScrollPoint &) = default;
};

class CViewGeometry {
public:
    // Width of the selection margin when it is shown.
    static constexpr int SelMarginWidth = 19;
    // Where line numbers start, whether or not the selection margin is shown.
    static constexpr int LineNumberX = 19;

    int charWidth = 8;
    int lineHeight = 16;
    int gutterWidth = 0;
    int clientWidth = 0;
    int clientHeight = 0;
    int lineCount = 1;
    int longestLine = 0; // display cells of the widest line
    ScrollPoint scroll;

    // Sets the gutter from the two preferences: 19 pixels of margin, 6 cells of line numbers.
    void setGutter(bool selMargin, bool lineNumbers);

    // Pixel of a display column / the top of a line in client coordinates; far outside the
    // window the result is held to a range that still adds up without overflow.
    int xOfDisplay(int display) const
    {
        return toClient(gutterWidth + std::int64_t(display) * charWidth - scroll.x);
    }
    int yOfLine(int line) const { return toClient(std::int64_t(line) * lineHeight - scroll.y); }
    static int toClient(std::int64_t pixel);

    // The line under a client y, clamped to 0 .. last line.
    int lineAt(int y) const;
    // The display column of the character boundary nearest to a client x (never negative).
    int displayAt(int x) const;

    // Whole character columns visible right of the gutter, and whole lines in the window.
    int visibleColumns() const;
    int visibleLines() const;

    std::int64_t totalWidth() const;
    std::int64_t totalHeight() const;
    int pageX() const { return visibleColumns() / 2 * charWidth; }
    int pageY() const { return (visibleLines() > 1 ? visibleLines() - 1 : 1) * lineHeight; }
    std::int64_t maxScrollX() const;
    std::int64_t maxScrollY() const;

    // The scroll position clamped to 0 and the maxima (rounded down to whole cells and lines).
    ScrollPoint clamped(ScrollPoint p) const;

    // Where to scroll so that the caret at (line, display column) is in the visible area.
    ScrollPoint caretIntoView(int line, int display) const;

    // The scroll position that puts a line in the middle of the window, at the left edge.
    ScrollPoint centred(int line) const;

    // True when the line is wholly inside the window.
    bool lineVisible(int line) const;
    // First and last line touched by the client rows [top, bottom), clamped to the document.
    int firstLineIn(int top) const;
    int lastLineIn(int bottom) const;
};

} // namespace zephyrum
