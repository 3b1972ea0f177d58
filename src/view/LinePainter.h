#pragma once
// Drawing text lines on the fixed character grid: a line's gutter (bookmark, number, the rule at
// its edge) and its coloured cells with selection and highlight, the margin guides and what lies
// below the last line. Everything it draws with comes through its inputs (a QPainter, the
// geometry, the fonts, the colour items), never from a widget, so a printer's painter can use it
// as well as the text view.
#include "editor/DisplayRuns.h"
#include "editor/ViewGeometry.h"
#include "syntax/ColourItems.h"
#include "view/ViewOptions.h"

#include <QFont>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QRect>

#include <array>

class QPainter;

namespace zephyrum {

using LineColours = std::array<ViewColourItem, COLOUR_ITEM_COUNT>;

// The eight variants (bold 1, italic 2, underline 4) of one base font, the character cell they
// give, and the glyphs of printable ASCII in each, centred in the cell. A base font with a pixel
// size measures alike on any device, so a printer hands its size in its own pixels.
class CLineFonts {
public:
    void setFont(const QFont &base);

    const QFont &font(int variant) const { return m_fonts[static_cast<size_t>(variant)]; }
    int charWidth() const { return m_charWidth; }
    int lineHeight() const { return m_lineHeight; }
    int ascent() const { return m_ascent; }

    struct AsciiGlyphs {
        QRawFont font;
        std::array<quint32, 128> glyph{};
        std::array<float, 128> offset{};
    };
    const AsciiGlyphs &ascii(int variant) const { return m_ascii[static_cast<size_t>(variant)]; }

private:
    std::array<QFont, 8> m_fonts;
    std::array<AsciiGlyphs, 8> m_ascii;
    int m_charWidth = 8;
    int m_lineHeight = 16;
    int m_ascent = 12;
};

class CLinePainter {
public:
    // Draws into `clip` (in the painter's coordinates) with the geometry's cell size, gutter and
    // horizontal scroll position. The inputs must outlive the painter.
    CLinePainter(QPainter &painter, const CViewGeometry &geometry, const CLineFonts &fonts,
                 const LineColours &colours, bool lineNumbers, const QRect &clip);

    // On paper the gutter holds only the line numbers: from its left edge, in the normal text
    // colours and the plain font, with no margin fill, bookmark or rule.
    void setPrinting(bool on) { m_printing = on; }

    // Line `line` with its top at y: its gutter (where the clip reaches it), then its cells as
    // `in` describes them, the rest of the row in the normal background.
    void drawLine(int y, int line, bool bookmarked, const DisplayLineInput &in);
    // The margin guides (display columns, 0 for none) over the rows from top to bottom (exclusive).
    void drawMarginGuides(int top, int bottom, int leftMargin, int rightMargin);
    // Below the last drawn row, which ends at y: the normal background, and the end-of-text rule at
    // y when the text ends there.
    void drawBelowText(int y, bool textEndsHere);

private:
    // The cells of one line; returns the x just right of the last cell drawn.
    int drawText(int y, const DisplayLineInput &in);
    void drawGlyphs(const DisplayRun &run, int variant, int x, int y, int left, int right);
    void drawGutter(int y, int line, bool bookmarked);
    void drawLineNumber(int x, int y, int line, const ViewColourItem &colours);
    const ViewColourItem &colour(int item) const;

    QPainter &m_painter;
    const CViewGeometry &m_geo;
    const CLineFonts &m_fonts;
    const LineColours &m_colours;
    const bool m_lineNumbers;
    bool m_printing = false;
    const QRect m_clip;
    const QRect m_textArea; // the clip right of the gutter
    QList<quint32> m_indexes;
    QList<QPointF> m_positions;
};

} // namespace zephyrum
