// Drawing the visible lines: gutter, coloured text on the character grid, selection, margins.
#include "view/TextView.h"

#include "base/Numbers.h"
#include "base/DisplayColumns.h"
#include "editor/DisplayRuns.h"
#include "document/TextDoc.h"

#include <QPaintEvent>
#include <QGlyphRun>
#include <QPainter>

#include <climits>

namespace zephyrum {

namespace {

int fontVariant(const ViewColourItem &item)
{
    return (item.bold ? 1 : 0) | (item.italic ? 2 : 0) | (item.underline ? 4 : 0);
}

// Column ranges of a line covered by a (start, end) text range.
void addRangeOnLine(std::vector<std::pair<int, int>> &out, const CTextRange &r, int line)
{
    if (r.empty() || line < r.start.line || line > r.end.line)
        return;
    out.emplace_back(line == r.start.line ? r.start.col : 0, line == r.end.line ? r.end.col : INT_MAX);
}

} // namespace

class CTextViewPainter {
public:
    CTextViewPainter(CTextView &view, QPainter &p, const QRect &clip) : v(view), p(p), clip(clip) {}

    // Draws the text of one line at y; returns the x just right of the last cell drawn.
    int drawLine(int y, int line)
    {
        const CViewGeometry &g = v.m_geo;
        const std::string_view text = v.m_doc->lineText(line);
        DisplayLineInput in;
        in.text = text;
        in.hasLanguage = v.hasLanguage();
        if (in.hasLanguage)
            v.m_doc->lineStates().LexLine(line, &in.spans);
        if (v.CViewState::hasSelection()) {
            const CTextRange s = v.CViewState::selection();
            if (line >= s.start.line && line <= s.end.line) {
                in.selStart = line == s.start.line ? s.start.col : 0;
                in.selEnd = line == s.end.line ? s.end.col : -1;
            }
        }
        for (const CTextRange &r : v.m_mate)
            addRangeOnLine(in.highlight, r, line);
        in.tabSize = v.tabSize();
        in.showInvisibles = v.preferences().showInvisibles;
        in.lastLine = line == v.m_doc->lineCount() - 1;
        const std::vector<DisplayRun> runs = buildDisplayRuns(in);

        const int cw = g.charWidth;
        const int lh = g.lineHeight;
        int x = g.gutterWidth - g.scroll.x;
        const int right = clip.right() + 1;
        for (const DisplayRun &run : runs) {
            const int width = run.cells * cw;
            if (x + width <= g.gutterWidth || x + width <= clip.left()) {
                x += width;
                continue;
            }
            if (x >= right) {
                x += width;
                continue;
            }
            const ViewColourItem &item = v.m_options.colours[static_cast<size_t>(std::clamp(run.colour, 0, 21))];
            p.fillRect(QRect(x, y, width, lh), item.background);
            p.setPen(item.foreground);
            p.setFont(v.m_fonts[static_cast<size_t>(fontVariant(item))]);
            drawGlyphs(run, fontVariant(item), x, y, std::max(g.gutterWidth, clip.left()), right);
            x += width;
        }
        // One more blank cell in the last colours.
        if (!runs.empty() && x < right && x + cw > g.gutterWidth)
            p.fillRect(QRect(x, y, cw, lh), v.m_options.colours[static_cast<size_t>(std::clamp(runs.back().colour, 0, 21))].background);
        return x;
    }

    // Each glyph sits on its own cell. Printable ASCII goes out as one glyph run with explicit
    // positions (no text shaping); anything else is drawn character by character, centred in its
    // cells, so that font fallback can find a glyph for it.
    void drawGlyphs(const DisplayRun &run, int variant, int x, int y, int left, int right)
    {
        const int cw = v.m_geo.charWidth;
        const int baseline = y + v.m_ascent;
        const CTextView::AsciiGlyphs &ascii = v.m_ascii[static_cast<size_t>(variant)];
        m_indexes.clear();
        m_positions.clear();
        for (char32_t c : run.text) {
            const int cells = (c >= 0x1100 && isWideChar(c)) ? 2 : 1;
            const int next = x + cells * cw;
            if (next <= left) {
                x = next;
                continue;
            }
            if (x >= right)
                break;
            if (c > U' ' && c < 0x7F && ascii.glyph[c] != 0) {
                m_indexes.push_back(ascii.glyph[c]);
                m_positions.emplace_back(x + ascii.offset[c], 0);
            } else if (c != U' ') {
                const QString glyph = QString::fromUcs4(&c, 1);
                p.drawText(QRect(x, y, cells * cw, v.m_geo.lineHeight),
                           Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, glyph);
            }
            x = next;
        }
        if (!m_indexes.empty()) {
            QGlyphRun glyphs;
            glyphs.setRawFont(ascii.font);
            glyphs.setGlyphIndexes(m_indexes);
            glyphs.setPositions(m_positions);
            glyphs.setUnderline(variant & 4);
            p.drawGlyphRun(QPointF(0, baseline), glyphs);
        }
    }

    void drawGutter(int y, int line)
    {
        const CViewGeometry &g = v.m_geo;
        const ViewColourItem &margin = v.m_options.colours[CI_MARGIN];
        const int lh = g.lineHeight;
        const int cw = g.charWidth;
        p.fillRect(QRect(0, y, g.gutterWidth - 1, lh), margin.background);
        p.fillRect(QRect(g.gutterWidth - 1, y, 1, lh), v.m_options.colours[CI_NORMAL_TEXT].background);
        if (v.m_doc->lines().line(line).bookmarked()) {
            const int w = g.gutterWidth - 3;
            if (lh >= 12 && w >= 12) {
                // A small tag at the left edge of the line.
                const int size = std::min(lh - 2, 12);
                p.setRenderHint(QPainter::Antialiasing, true);
                p.setPen(QColor(0, 64, 128));
                p.setBrush(QColor(64, 160, 224));
                p.drawRoundedRect(QRectF(1.5, y + (lh - size) / 2.0 + 0.5, size, size - 1), 3, 3);
                p.setBrush(Qt::NoBrush);
                p.setRenderHint(QPainter::Antialiasing, false);
            } else {
                const int size = std::max(std::min(w, lh - 1), 1);
                p.setPen(margin.foreground);
                p.drawLine(0, y, size, y + size);
                p.drawLine(0, y + size, size, y);
            }
        }
        if (v.preferences().lineNrs) {
            const std::string number = strprintf("%*d", 5, line + 1);
            p.setPen(margin.foreground);
            p.setFont(v.m_fonts[static_cast<size_t>(fontVariant(margin))]);
            const int baseline = y + v.m_ascent;
            int x = CViewGeometry::LineNumberX;
            for (char c : number) {
                if (c != ' ')
                    p.drawText(x, baseline, QString(QChar(c)));
                x += cw;
            }
        }
        p.setPen(margin.foreground);
        const int lineX = g.gutterWidth - cw / 2;
        p.drawLine(lineX, y, lineX, y + lh - 1);
    }

    CTextView &v;
    QPainter &p;
    QRect clip;
    QList<quint32> m_indexes;
    QList<QPointF> m_positions;
};

void CTextView::paintEvent(QPaintEvent *event)
{
    QPainter p(viewport());
    const QRect clip = event->rect();
    CTextViewPainter painter(*this, p, clip);
    const ViewColourItem &normal = m_options.colours[CI_NORMAL_TEXT];
    const ViewColourItem &margin = m_options.colours[CI_MARGIN];
    const int lh = m_geo.lineHeight;
    const int cw = m_geo.charWidth;
    const int lines = m_doc->lineCount();
    int y = m_geo.yOfLine(0); // with no lines the end-of-text line is at the top

    if (lines > 0) {
        const int first = m_geo.firstLineIn(clip.top());
        const int last = m_geo.lastLineIn(clip.bottom());
        y = m_geo.yOfLine(first);
        const int top = y;
        const QRect textArea(m_geo.gutterWidth, clip.top(), std::max(clip.right() + 1 - m_geo.gutterWidth, 0), clip.height());
        for (int line = first; line <= last; ++line) {
            if (m_geo.gutterWidth > 0 && clip.left() < m_geo.gutterWidth) {
                p.setClipping(false);
                painter.drawGutter(y, line);
            }
            p.setClipRect(textArea);
            int x = painter.drawLine(y, line);
            if (preferences().showInvisibles)
                x += cw;
            x = std::max(x, m_geo.gutterWidth);
            if (x <= clip.right())
                p.fillRect(QRect(x, y, clip.right() + 1 - x, lh), normal.background);
            y += lh;
        }
        // The margin guides over the drawn lines.
        p.setClipRect(textArea);
        if (rightMargin() != 0) {
            const int x = m_geo.gutterWidth + rightMargin() * cw - m_geo.scroll.x;
            p.setPen(QPen(margin.foreground, 1, Qt::SolidLine));
            p.drawLine(x, top, x, y - 1);
        }
        if (leftMargin() != 0) {
            const int x = m_geo.gutterWidth + leftMargin() * cw - m_geo.scroll.x;
            p.setPen(QPen(margin.foreground, 1, Qt::DashDotLine));
            p.drawLine(x, top, x, y - 1);
        }
        p.setClipping(false);
    }

    if (y <= clip.bottom()) {
        const int from = std::max(y, clip.top());
        p.fillRect(QRect(clip.left(), from, clip.width(), clip.bottom() + 1 - from), normal.background);
        if (lines * lh - m_geo.scroll.y <= clip.bottom() + 1) {
            p.setPen(margin.foreground);
            p.drawLine(clip.left(), y, clip.right(), y);
        }
    }

    // The caret: a 1-pixel bar, or the 2-pixel grey drop caret while dragging.
    if (hasFocus() && m_caretOn && !m_caretHidden) {
        const QPoint at = m_dragCaret ? pixelOf(m_dragCaretPos) : caretPixel();
        if (at.x() >= m_geo.gutterWidth)
            p.fillRect(QRect(at.x(), at.y(), m_dragCaret ? 2 : m_caretWidth, lh), m_dragCaret ? QColor(Qt::gray) : normal.foreground);
    }
}

} // namespace zephyrum
