/*
 * Draws text lines on a fixed cell grid. CLineFonts derives eight font variants from one base font
 * and takes the cell size from the plain variant, so every variant shares it. It also prepares raw
 * glyph tables for printable ASCII. CLinePainter draws each row in a fixed order: the gutter with
 * clipping off, then the text cells clipped to the area right of the gutter, then the normal
 * background for the rest of the row. Each colour run fills its cells' background and then places
 * its glyphs one per cell, so characters never shift with the font's own advances.
 */
#include "view/LinePainter.h"

#include "base/DisplayColumns.h"
#include "base/Numbers.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>

#include <algorithm>
#include <string>

namespace zephyrum {

namespace {

int fontVariant(const ViewColourItem &item)
{
    // Bit 1 is bold, 2 is italic and 4 is underline. Bold plus underline gives 5, which is the
    // index into the font arrays.
    return (item.bold ? 1 : 0) | (item.italic ? 2 : 0) | (item.underline ? 4 : 0);
}

} // namespace

// ---- Fonts ----------------------------------------------------------------------------------------

void CLineFonts::setFont(const QFont &base)
{
    for (int v = 0; v < 8; ++v) {
        QFont f = base;
        // Variant v gets the styles of its bits, matching fontVariant's numbering.
        f.setBold(v & 1);
        f.setItalic(v & 2);
        f.setUnderline(v & 4);
        m_fonts[static_cast<size_t>(v)] = f;
    }
    // All metrics come from the plain variant, so bold or italic text keeps the same cell and rows
    // stay aligned. Height and width are at least one pixel.
    const QFontMetrics fm(m_fonts[0]);
    m_lineHeight = std::max(fm.height(), 1);
    m_ascent = fm.ascent();
    const bool fixedPitch = QFontInfo(m_fonts[0]).fixedPitch();
    // A fixed-pitch font's cell is the advance of 'x'; a proportional font falls back to its
    // average character width.
    m_charWidth = std::max(fixedPitch ? fm.horizontalAdvance(QLatin1Char('x')) : fm.averageCharWidth(), 1);
    QString ascii;
    // These are the 94 printable characters from '!' to '~'. Space is left out because it is never
    // drawn as a glyph.
    for (char16_t c = 0x21; c < 0x7F; ++c)
        ascii += QChar(c);
    for (size_t v = 0; v < 8; ++v) {
        AsciiGlyphs &g = m_ascii[v];
        QFont rawSource = m_fonts[v];
        // The raw font carries no underline; drawGlyphs sets it on the glyph run from the
        // variant's bit instead.
        rawSource.setUnderline(false);
        g.font = QRawFont::fromFont(rawSource);
        // A zero glyph index marks a character to be drawn through the fallback path. Every
        // character gets that path when the raw font is invalid.
        g.glyph.fill(0);
        g.offset.fill(0);
        if (!g.font.isValid())
            continue;
        const QList<quint32> indexes = g.font.glyphIndexesForString(ascii);
        const QList<QPointF> advances = g.font.advancesForGlyphIndexes(indexes);
        for (qsizetype i = 0; i < indexes.size() && i < advances.size(); ++i) {
            const char16_t c = ascii.at(i).unicode();
            g.glyph[c] = indexes[i];
            // Centres the glyph in its cell: with an 8-pixel cell and an advance of 6, the offset
            // is 1.
            g.offset[c] = static_cast<float>((m_charWidth - advances[i].x()) / 2.0);
        }
    }
}

// ---- Lines ----------------------------------------------------------------------------------------

CLinePainter::CLinePainter(QPainter &painter, const CViewGeometry &geometry, const CLineFonts &fonts,
                           const LineColours &colours, bool lineNumbers, const QRect &clip)
    : m_painter(painter), m_geo(geometry), m_fonts(fonts), m_colours(colours), m_lineNumbers(lineNumbers),
      m_clip(clip), m_textArea(geometry.gutterWidth, clip.top(),
                               std::max(clip.right() + 1 - geometry.gutterWidth, 0), clip.height())
{
}

const ViewColourItem &CLinePainter::colour(int item) const
{
    // An item number out of range takes the nearest valid colour item rather than indexing past
    // the table.
    return m_colours[static_cast<size_t>(std::clamp(item, 0, COLOUR_ITEM_COUNT - 1))];
}

void CLinePainter::drawLine(int y, int line, bool bookmarked, const DisplayLineInput &in)
{
    // The gutter is drawn only where the clip reaches it. Clipping is switched off first, because
    // the painter may still hold the text-area clip from the previous row.
    if (m_geo.gutterWidth > 0 && m_clip.left() < m_geo.gutterWidth) {
        m_painter.setClipping(false);
        drawGutter(y, line, bookmarked);
    }
    m_painter.setClipRect(m_textArea);
    int x = drawText(y, in);
    // When invisibles are shown, one more cell past the text belongs to the line, and the normal
    // background starts after it.
    if (in.showInvisibles)
        x += m_geo.charWidth;
    // Text scrolled to the left can end inside the gutter, so the fill never starts left of it.
    x = std::max(x, m_geo.gutterWidth);
    if (x <= m_clip.right())
        m_painter.fillRect(QRect(x, y, m_clip.right() + 1 - x, m_geo.lineHeight),
                           colour(CI_NORMAL_TEXT).background);
}

int CLinePainter::drawText(int y, const DisplayLineInput &in)
{
    const std::vector<DisplayRun> runs = buildDisplayRuns(in);
    const int cw = m_geo.charWidth;
    const int lh = m_geo.lineHeight;
    // The first cell's x may lie left of the gutter when the view is scrolled horizontally.
    int x = m_geo.xOfDisplay(in.fromDisplay);
    const int right = m_clip.right() + 1;
    for (const DisplayRun &run : runs) {
        const int width = run.cells * cw;
        // Runs lying wholly left of the gutter or the clip, or wholly right of the clip, are
        // skipped but still advance x. A 3-cell run at a cell width of 8 moves x by 24.
        if (x + width <= m_geo.gutterWidth || x + width <= m_clip.left() || x >= right) {
            x += width;
            continue;
        }
        const ViewColourItem &item = colour(run.colour);
        const int variant = fontVariant(item);
        m_painter.fillRect(QRect(x, y, width, lh), item.background);
        m_painter.setPen(item.foreground);
        m_painter.setFont(m_fonts.font(variant));
        // Glyphs are drawn only between the clip's right edge and whichever is further right of
        // the gutter edge and the clip's left edge.
        drawGlyphs(run, variant, x, y, std::max(m_geo.gutterWidth, m_clip.left()), right);
        x += width;
    }
    // One more blank cell in the last colours.
    if (!runs.empty() && x < right && x + cw > m_geo.gutterWidth)
        m_painter.fillRect(QRect(x, y, cw, lh), colour(runs.back().colour).background);
    return x;
}

// Each glyph sits on its own cell. Printable ASCII goes out as one glyph run with explicit
// positions (no text shaping); anything else is drawn character by character, centred in its
// cells, so that font fallback can find a glyph for it.
void CLinePainter::drawGlyphs(const DisplayRun &run, int variant, int x, int y, int left, int right)
{
    const int cw = m_geo.charWidth;
    const int baseline = y + m_fonts.ascent();
    const CLineFonts::AsciiGlyphs &ascii = m_fonts.ascii(variant);
    m_indexes.clear();
    m_positions.clear();
    for (char32_t c : run.text) {
        // Characters below U+1100 count as one cell without asking isWideChar; wide characters
        // take two cells.
        const int cells = (c >= 0x1100 && isWideChar(c)) ? 2 : 1;
        const int next = x + cells * cw;
        // Characters ending at or left of `left` are skipped, but x still moves by their cells.
        if (next <= left) {
            x = next;
            continue;
        }
        if (x >= right)
            break;
        // Printable ASCII with a known glyph is batched with an absolute x and a y of 0, since the
        // whole run is drawn at the baseline point.
        if (c > U' ' && c < 0x7F && ascii.glyph[c] != 0) {
            m_indexes.push_back(ascii.glyph[c]);
            m_positions.emplace_back(x + ascii.offset[c], 0);
        } else if (c != U' ') {
            const QString glyph = QString::fromUcs4(&c, 1);
            m_painter.drawText(QRect(x, y, cells * cw, m_geo.lineHeight),
                               Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip,
                               glyph);
        }
        x = next;
    }
    // The batched ASCII glyphs go out in one call with the variant's raw font, and the underline
    // is added here from bit 4.
    if (!m_indexes.empty()) {
        QGlyphRun glyphs;
        glyphs.setRawFont(ascii.font);
        glyphs.setGlyphIndexes(m_indexes);
        glyphs.setPositions(m_positions);
        glyphs.setUnderline(variant & 4);
        m_painter.drawGlyphRun(QPointF(0, baseline), glyphs);
    }
}

void CLinePainter::drawLineNumber(int x, int y, int line, const ViewColourItem &colours)
{
    const std::string number = strprintf("%*d", 5, line + 1);
    m_painter.setPen(colours.foreground);
    m_painter.setFont(m_fonts.font(fontVariant(colours)));
    const int baseline = y + m_fonts.ascent();
    for (char c : number) {
        if (c != ' ')
            m_painter.drawText(x, baseline, QString(QChar(c)));
        // Every character, drawn or blank, advances one cell, so the digits stay on the grid.
        x += m_geo.charWidth;
    }
}

void CLinePainter::drawGutter(int y, int line, bool bookmarked)
{
    // On paper the gutter is only filled with the normal background and, if line numbers are
    // wanted, numbered from its left edge.
    if (m_printing) {
        const ViewColourItem &normal = colour(CI_NORMAL_TEXT);
        m_painter.fillRect(QRect(0, y, m_geo.gutterWidth, m_geo.lineHeight), normal.background);
        if (m_lineNumbers)
            drawLineNumber(0, y, line, ViewColourItem{normal.foreground, normal.background});
        return;
    }
    const ViewColourItem &margin = colour(CI_MARGIN);
    const int lh = m_geo.lineHeight;
    const int cw = m_geo.charWidth;
    const int gutter = m_geo.gutterWidth;
    // The margin fill stops one pixel short of the gutter's edge. That last column gets the normal
    // text background, which acts as a separator.
    m_painter.fillRect(QRect(0, y, gutter - 1, lh), margin.background);
    m_painter.fillRect(QRect(gutter - 1, y, 1, lh), colour(CI_NORMAL_TEXT).background);
    if (bookmarked) {
        const int w = gutter - 3;
        // A tag needs at least 12 pixels of row height and at least 12 pixels of gutter width less
        // three. Smaller rows or gutters get a cross instead.
        if (lh >= 12 && w >= 12) {
            // A small tag at the left edge of the line.
            const int size = std::min(lh - 2, 12);
            m_painter.setRenderHint(QPainter::Antialiasing, true);
            m_painter.setPen(QColor(0, 64, 128));
            m_painter.setBrush(QColor(64, 160, 224));
            m_painter.drawRoundedRect(QRectF(1.5, y + (lh - size) / 2.0 + 0.5, size, size - 1), 3, 3);
            m_painter.setBrush(Qt::NoBrush);
            m_painter.setRenderHint(QPainter::Antialiasing, false);
        } else {
            // The cross is as large as both the gutter width less three and the row height less
            // one allow, and at least 1. A gutter of 20 and a row of 10 give 9.
            const int size = std::max(std::min(w, lh - 1), 1);
            m_painter.setPen(margin.foreground);
            m_painter.drawLine(0, y, size, y + size);
            m_painter.drawLine(0, y + size, size, y);
        }
    }
    if (m_lineNumbers)
        drawLineNumber(CViewGeometry::LineNumberX, y, line, margin);
    m_painter.setPen(margin.foreground);
    // The rule stands half a cell left of the gutter's edge: a 48-pixel gutter with an 8-pixel
    // cell puts it at x 44.
    const int lineX = gutter - cw / 2;
    m_painter.drawLine(lineX, y, lineX, y + lh - 1);
}

// ---- Around the lines -------------------------------------------------------------------------------

void CLinePainter::drawMarginGuides(int top, int bottom, int leftMargin, int rightMargin)
{
    const QColor &foreground = colour(CI_MARGIN).foreground;
    // Guides are clipped to the text area so that a guide scrolled to the left does not cross the
    // gutter. Clipping is switched off again afterwards.
    m_painter.setClipRect(m_textArea);
    // Column 0 means no guide. The right guide is solid and the left one is dash-dotted.
    if (rightMargin != 0) {
        const int x = m_geo.xOfDisplay(rightMargin);
        m_painter.setPen(QPen(foreground, 1, Qt::SolidLine));
        m_painter.drawLine(x, top, x, bottom - 1);
    }
    if (leftMargin != 0) {
        const int x = m_geo.xOfDisplay(leftMargin);
        m_painter.setPen(QPen(foreground, 1, Qt::DashDotLine));
        m_painter.drawLine(x, top, x, bottom - 1);
    }
    m_painter.setClipping(false);
}

void CLinePainter::drawBelowText(int y, bool textEndsHere)
{
    // Nothing is drawn when the last row ends below the clip.
    if (y > m_clip.bottom())
        return;
    // The fill starts at y or at the clip's top, whichever is further down.
    const int from = std::max(y, m_clip.top());
    m_painter.fillRect(QRect(m_clip.left(), from, m_clip.width(), m_clip.bottom() + 1 - from),
                       colour(CI_NORMAL_TEXT).background);
    // The end-of-text rule lies on the first pixel row below the text.
    if (textEndsHere) {
        m_painter.setPen(colour(CI_MARGIN).foreground);
        m_painter.drawLine(m_clip.left(), y, m_clip.right(), y);
    }
}

} // namespace zephyrum
