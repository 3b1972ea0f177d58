// The view's paint event: the visible lines, each handed to the line painter with its colour runs,
// selection and mate highlight; then the margin guides, what lies below the text, and the caret.
#include "view/TextView.h"

#include "document/TextDoc.h"
#include "view/LinePainter.h"

#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace zephyrum {

namespace {

// Shorter lines are built whole; longer ones only where the window shows them.
constexpr std::size_t kWholeLine = 4096;

// Lexing above the page that a paint may do before drawing it (about a millisecond), once for each
// page top: scrolling a page or two never shows provisional colours, and a repaint of the same page
// (a keystroke) adds nothing to the key's time. Beyond it the page is drawn at once and the rest is
// caught up on idle time, in slices of kSliceBytes for at most kSliceMs each.
constexpr std::size_t kPaintCatchUpBytes = 256 * 1024;
constexpr std::size_t kSliceBytes = 128 * 1024;
constexpr qint64 kSliceMs = 8;

// Column ranges of a line covered by a (start, end) text range.
void addRangeOnLine(std::vector<std::pair<int, int>> &out, const CTextRange &r, int line)
{
    if (r.empty() || line < r.start.line || line > r.end.line)
        return;
    out.emplace_back(line == r.start.line ? r.start.col : 0, line == r.end.line ? r.end.col : INT_MAX);
}

} // namespace

void CTextView::displayLine(int line, DisplayLineInput &in, int fromDisplay, int toDisplay)
{
    in.text = m_doc->lineText(line);
    in.hasLanguage = hasLanguage();
    in.spans.clear();
    if (in.text.size() < kWholeLine) {
        in.fromColumn = 0;
        in.fromDisplay = 0;
        in.toDisplay = INT_MAX;
        if (in.hasLanguage && !m_doc->lineStates().LexLineForView(line, in.spans, m_geo.firstLineIn(0)))
            m_colourPending = true;
    } else {
        // Only the part in the window: building (and colouring) all of a long line on every
        // repaint froze the window.
        const CDisplayPoint from = atDisplay(line, fromDisplay);
        const CDisplayPoint to = atDisplay(line, toDisplay);
        in.fromColumn = from.column;
        in.fromDisplay = from.display;
        in.toDisplay = toDisplay;
        // The character at the right edge may take a few more bytes.
        if (in.hasLanguage && !m_doc->lineStates().LexLineRunsForView(line, static_cast<std::size_t>(from.column),
                                                                      static_cast<std::size_t>(to.column) + 4, in.spans,
                                                                      m_geo.firstLineIn(0)))
            m_colourPending = true;
    }
    in.selStart = -1;
    in.selEnd = -1;
    if (CViewState::hasSelection()) {
        const CTextRange s = CViewState::selection();
        if (line >= s.start.line && line <= s.end.line) {
            in.selStart = line == s.start.line ? s.start.col : 0;
            in.selEnd = line == s.end.line ? s.end.col : -1;
        }
    }
    in.highlight.clear();
    for (const CTextRange &r : m_mate)
        addRangeOnLine(in.highlight, r, line);
    in.tabSize = tabSize();
    in.showInvisibles = preferences().showInvisibles;
    in.lastLine = line == m_doc->lineCount() - 1;
}

void CTextView::catchUpColours()
{
    if (!hasLanguage() || m_doc->lineCount() == 0)
        return;
    CLineStateCache &states = m_doc->lineStates();
    const int first = m_geo.firstLineIn(0);
    QElapsedTimer slice;
    slice.start();
    bool known = false;
    while (!(known = states.CatchUp(first, kSliceBytes)) && slice.elapsed() < kSliceMs) {
    }
    if (known)
        viewport()->update();
    else
        m_colourCatchUp.start();
}

void CTextView::paintEvent(QPaintEvent *event)
{
    QPainter p(viewport());
    const QRect clip = event->rect();
    CLinePainter painter(p, m_geo, m_fonts, m_options.colours, preferences().lineNrs, clip);
    const int lh = m_geo.lineHeight;
    const int lines = m_doc->lineCount();
    int y = m_geo.yOfLine(0); // with no lines the end-of-text line is at the top

    if (lines > 0) {
        const int first = m_geo.firstLineIn(clip.top());
        const int last = m_geo.lastLineIn(clip.bottom());
        y = m_geo.yOfLine(first);
        const int top = y;
        // The display columns the clip shows.
        const int cw = std::max(m_geo.charWidth, 1);
        const std::int64_t left = m_geo.scroll.x + std::max(clip.left() - m_geo.gutterWidth, 0);
        const std::int64_t right = m_geo.scroll.x + std::max(clip.right() + 1 - m_geo.gutterWidth, 0);
        const int fromDisplay = static_cast<int>(std::min<std::int64_t>(left / cw, INT_MAX));
        const int toDisplay = static_cast<int>(std::min<std::int64_t>(right / cw + 1, INT_MAX));
        DisplayLineInput in;
        m_colourPending = false;
        if (const int pageTop = m_geo.firstLineIn(0); hasLanguage() && pageTop != m_paintCatchUpTop) {
            m_paintCatchUpTop = pageTop;
            m_doc->lineStates().CatchUp(first, kPaintCatchUpBytes);
        }
        for (int line = first; line <= last; ++line) {
            displayLine(line, in, fromDisplay, toDisplay);
            painter.drawLine(y, line, m_doc->lines().line(line).bookmarked(), in);
            y += lh;
        }
        painter.drawMarginGuides(top, y, leftMargin(), rightMargin());
        if (m_colourPending && !m_colourCatchUp.isActive())
            m_colourCatchUp.start();
    }
    painter.drawBelowText(y, std::int64_t(lines) * lh - m_geo.scroll.y <= clip.bottom() + 1);

    // The caret: a 1-pixel bar, or the 2-pixel grey drop caret while dragging.
    if (hasFocus() && m_caretOn && !m_caretHidden) {
        const QPoint at = m_dragCaret ? pixelOf(m_dragCaretPos) : caretPixel();
        if (at.x() >= m_geo.gutterWidth)
            p.fillRect(QRect(at.x(), at.y(), m_dragCaret ? 2 : m_caretWidth, lh),
                       m_dragCaret ? QColor(Qt::gray) : m_options.colours[CI_NORMAL_TEXT].foreground);
    }
}

} // namespace zephyrum
