// The mouse: clicks, word and line selection, the gutter, drag and drop of the selection,
// automatic scrolling while the mouse is outside, and middle-button panning.
#include "view/TextView.h"

#include "editor/CaretMotion.h"
#include "base/DisplayColumns.h"
#include "editor/EditCommands.h"
#include "document/TextDoc.h"
#include "editor/WordBoundaries.h"
#include "syntax/Language.h"

#include <cctype>

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>

namespace zephyrum {

namespace {
constexpr int TrackDelayMs = 80; // mouse moves this soon after a press are jitter, not a drag
}

// With a language set, ASCII characters are judged by its word-start and in-word tests. Without
// one, ASCII word characters are '_' and printable non-punctuation such as letters and digits.
// Non-ASCII characters always go to isDefaultWordChar.
bool CTextView::isWordChar(char32_t code) const
{
    const CLanguage *language = m_doc->lineStates().Language();
    if (language && code < 0x80)
        return language->IsWordStart(static_cast<unsigned char>(code)) || language->IsInWord(static_cast<unsigned char>(code));
    if (code < 0x80)
        return code == '_' || (code > ' ' && code != 0x7F && !std::ispunct(static_cast<int>(code)));
    return isDefaultWordChar(code);
}

std::pair<int, int> CTextView::wordAt(CTextPos pos) const
{
    // An empty document gives the empty column pair {0, 0}.
    if (m_doc->lineCount() == 0)
        return {0, 0};
    return wordAround(m_doc->lineText(pos.line), pos.col, [this](char32_t c) { return isWordChar(c); });
}

CTextRange CTextView::lineRange(int line) const
{
    line = std::clamp(line, 0, std::max(m_doc->lineCount() - 1, 0));
    if (line + 1 < m_doc->lineCount())
        return {{line, 0}, {line + 1, 0}};
    return {{line, 0}, {line, m_doc->lineLength(line)}};
}

void CTextView::mousePressEvent(QMouseEvent *event)
{
    // Presses are ignored while recording() is true.
    if (recording())
        return;
    const QPoint p = event->position().toPoint();
    m_lastMouse = p;
    // A right press only cancels a drag; the menu itself comes from contextMenuEvent.
    if (event->button() == Qt::RightButton) {
        if (m_track == Track::Drag)
            cancelDrag();
        return;
    }
    if (event->button() == Qt::MiddleButton) {
        // Middle press without Ctrl starts panning. The autoscroll timer then drives it through
        // autoScrollTick every 30 ms.
        if (!(event->modifiers() & Qt::ControlModifier)) {
            m_panning = true;
            m_panOrigin = p;
            viewport()->setCursor(Qt::SizeAllCursor);
            m_autoScroll.start(30);
        }
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    // The press time feeds the 80 ms jitter filter in mouseMoveEvent.
    m_sincePress.restart();
    m_downPoint = p;
    const CTextPos pos = positionAt(p);
    m_downPos = pos;
    const bool shift = event->modifiers() & Qt::ShiftModifier;

    // A press within the double-click interval after a double click counts as a triple click. It
    // selects the caret's line without its line break. It uses the caret's line, which the double
    // click placed, not the pressed position. Track::Words makes a following drag extend by words.
    if (m_tripleClick.isValid() && m_tripleClick.elapsed() < QApplication::doubleClickInterval()) {
        m_tripleClick.invalidate();
        const CTextRange line{{caret().line, 0}, {caret().line, m_doc->lineLength(caret().line)}};
        placeCaret(line.end);
        setSelection(line);
        setAnchor(line);
        m_track = Track::Words;
    } else if (shift && CViewState::hasSelection()) {
        const CTextRange sel = CViewState::selection();
        // Stretch from the end that lies on the far side of the click.
        const CTextPos far = pos < sel.start ? sel.end : (sel.end < pos ? sel.start : (caret() == sel.start ? sel.end : sel.start));
        placeCaret(pos);
        setSelection(CTextRange{far, pos}.normalised());
        setAnchor({far, far});
        m_track = Track::Chars;
    } else if (!isReadOnly() && CViewState::hasSelection() && preferences().dragnDrop && !inGutter(p) &&
               CViewState::selection().contains(pos)) {
        m_track = Track::Drag;
        m_dragCaret = true;
        m_dragCaretPos = pos;
        updateCursor(p, event->modifiers());
        repaintCaret();
    } else if (inGutter(p)) {
        // A gutter click selects the whole line including its break; Track::Words lets a drag then
        // extend line by line through the gutter branch.
        const CTextRange line = lineRange(pos.line);
        placeCaret(line.start);
        setSelection(line);
        setAnchor(line);
        m_track = Track::Words;
    } else {
        placeCaret(pos);
        setSelection({pos, pos});
        setAnchor({pos, pos});
        m_track = Track::Chars;
    }
    // A drag keeps the goal column it had before the press.
    if (m_track != Track::Drag)
        setGoalColumn(displayOf(caret()));
}

// Selects the word at the caret, which the preceding press placed. If there is no word there, the
// selection stays but tracking still becomes Words. The timer started here lets the next press
// count as a triple click.
void CTextView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (recording() || event->button() != Qt::LeftButton)
        return;
    m_tripleClick.start();
    m_sincePress.restart();
    m_downPoint = event->position().toPoint();
    const CTextPos at = caret();
    const auto [start, end] = wordAt(at);
    if (end > start) {
        const CTextRange word{{at.line, start}, {at.line, end}};
        placeCaret(word.end);
        setSelection(word);
        setAnchor(word);
        setGoalColumn(displayOf(caret()));
    }
    m_track = Track::Words;
}

void CTextView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    m_lastMouse = p;
    m_lastMods = event->modifiers();
    if (m_panning || recording())
        return;
    // With no tracking, or without the left button held, a move only updates the cursor shape.
    if (m_track == Track::None || !(event->buttons() & Qt::LeftButton)) {
        updateCursor(p, event->modifiers());
        return;
    }
    if (m_sincePress.isValid() && m_sincePress.elapsed() < TrackDelayMs)
        return;
    if (viewport()->rect().contains(p)) {
        if (m_track == Track::Drag) {
            updateCursor(p, event->modifiers());
            repaintCaret();
            m_dragCaretPos = positionAt(p);
            repaintCaret();
        } else {
            extendMouseSelection(p, event->modifiers() & Qt::ShiftModifier, event->modifiers() & Qt::ControlModifier);
        }
    } else if (!m_autoScroll.isActive()) {
        m_autoScroll.start(0);
    }
}

void CTextView::extendMouseSelection(QPoint p, bool shift, bool ctrl)
{
    // The result always keeps the anchor range inside the selection. Track::Words extends by words
    // unless Ctrl is held, while Track::Chars extends by words only with Shift.
    const CTextPos pos = positionAt(p);
    const CTextRange a = anchor().normalised();
    CTextRange sel;
    CTextPos caretTo = pos;
    if (inGutter(p)) {
        // Whole lines, from the anchor's lines to the line under the mouse.
        const CTextRange line = lineRange(pos.line);
        sel = {std::min(a.start, line.start), std::max(a.end, line.end)};
        caretTo = pos.line < a.start.line ? line.start : line.end;
    } else {
        const bool byWords = m_track == Track::Words ? !ctrl : shift;
        CTextPos from = pos;
        CTextPos to = pos;
        if (byWords) {
            const auto [ws, we] = wordAt(pos);
            from = {pos.line, ws};
            to = {pos.line, we};
        }
        // Before the anchor, the selection runs from the word start to the anchor end with the
        // caret in front. Otherwise it runs from the anchor start to the later of the word end and
        // anchor end, with the caret at the word end.
        if (pos < a.start) {
            sel = {from, a.end};
            caretTo = from;
        } else {
            sel = {a.start, std::max(to, a.end)};
            caretTo = to;
        }
    }
    placeCaret(clampPos(m_doc->lines(), caretTo));
    setGoalColumn(displayOf(caret()));
    setSelection(sel);
}

void CTextView::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing the middle button ends panning. Releasing the left button ends tracking and drops
    // a dragged selection, as a copy when Ctrl is held.
    if (event->button() == Qt::MiddleButton && m_panning) {
        m_panning = false;
        m_autoScroll.stop();
        updateCursor(event->position().toPoint(), event->modifiers());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    m_autoScroll.stop();
    if (m_track == Track::Drag)
        drop(event->position().toPoint(), event->modifiers() & Qt::ControlModifier);
    m_track = Track::None;
    updateCursor(event->position().toPoint(), event->modifiers());
}

void CTextView::drop(QPoint p, bool copy)
{
    // Hides the drop caret and passes the drop position and copy flag to the edit command. It then
    // resets the caret width to 2 and places the caret again at its current position.
    m_dragCaret = false;
    repaintCaret();
    const CTextPos pos = positionAt(p);
    m_edit->dropSelection(pos, copy);
    m_track = Track::None;
    m_caretWidth = 2;
    placeCaret(caret());
}

void CTextView::cancelDrag()
{
    m_autoScroll.stop();
    m_dragCaret = false;
    repaintCaret();
    m_track = Track::None;
    m_caretWidth = 2;
    // The selection is not restored: the caret returns to the press point with an empty selection.
    placeCaret(m_downPos);
    setSelection({m_downPos, m_downPos});
    viewport()->setCursor(Qt::IBeamCursor);
}

void CTextView::updateCursor(QPoint p, Qt::KeyboardModifiers mods)
{
    // The shape is chosen in this priority: cross while recording, copy or move while dragging (by
    // Ctrl), arrow over the gutter, an open hand over a draggable selection when idle, and
    // otherwise the I-beam.
    QCursor cursor(Qt::IBeamCursor);
    if (recording())
        cursor = QCursor(Qt::CrossCursor);
    else if (m_track == Track::Drag)
        cursor = QCursor((mods & Qt::ControlModifier) ? Qt::DragCopyCursor : Qt::DragMoveCursor);
    else if (inGutter(p))
        cursor = QCursor(Qt::ArrowCursor);
    else if (m_track == Track::None && !isReadOnly() && preferences().dragnDrop &&
             CViewState::hasSelection() && CViewState::selection().contains(positionAt(p)))
        cursor = QCursor(Qt::OpenHandCursor);
    // The cursor is set only when its shape changes.
    if (viewport()->cursor().shape() != cursor.shape())
        viewport()->setCursor(cursor);
}

void CTextView::autoScrollTick()
{
    // The position is read from the global cursor because the timer fires without any mouse event.
    const QPoint p = viewport()->mapFromGlobal(QCursor::pos());
    m_lastMouse = p;
    const int lh = m_geo.lineHeight;
    const int cw = m_geo.charWidth;
    if (m_panning) {
        // Middle-button panning: the further from the press point, the faster.
        const QPoint d = p - m_panOrigin;
        // For example, with lh 16 and a vertical offset of 200, 200/8/16*16 = 16, plus 16 gives 32
        // px per tick. Offsets within ±8 give 0, which is a dead zone.
        const int dy = d.y() / 8 / lh * lh + (d.y() > 8 ? lh : d.y() < -8 ? -lh : 0);
        const int dx = d.x() / 8 / cw * cw + (d.x() > 8 ? cw : d.x() < -8 ? -cw : 0);
        if (dx || dy)
            scrollTo(m_geo.scroll.x + dx, m_geo.scroll.y + dy);
        m_autoScroll.start(30);
        return;
    }
    if (m_track == Track::None)
        return;
    const QRect r = viewport()->rect();
    const CTextRange sel = CViewState::selection();
    int delay = -1;
    if (p.y() > r.bottom()) {
        // Downward scrolling goes on only while the selection has not reached the last line, or
        // during a drag.
        if (sel.end.line < m_doc->lineCount() - 1 || m_track == Track::Drag) {
            scrollTo(m_geo.scroll.x, m_geo.scroll.y + lh);
            // Within two lines past the edge the next tick waits 300 ms; further out it waits 1
            // ms.
            delay = p.y() - r.bottom() <= 2 * lh ? 300 : 1;
        }
    } else if (p.y() < r.top()) {
        if (sel.start.line > 0 || m_track == Track::Drag) {
            scrollTo(m_geo.scroll.x, m_geo.scroll.y - lh);
            delay = r.top() - p.y() <= 2 * lh ? 300 : 1;
        }
    } else if (p.x() < m_geo.gutterWidth && m_geo.scroll.x > 0) {
        scrollTo(m_geo.scroll.x - cw, m_geo.scroll.y);
        delay = m_geo.gutterWidth - p.x() > 5 * cw ? 1 : 300;
    } else if (p.x() > r.right()) {
        scrollTo(m_geo.scroll.x + cw, m_geo.scroll.y);
        const int beyond = p.x() - r.right();
        // Past the right edge, more than 20 character widths gives 0 ms, more than 5 gives 1 ms,
        // and otherwise 300 ms.
        delay = beyond > 20 * cw ? 0 : beyond > 5 * cw ? 1 : 300;
    }
    // When nothing scrolled, the timer is not restarted here.
    if (delay < 0)
        return;
    // The selection follows the mouse, clamped into the window.
    const QPoint inside(std::clamp(p.x(), m_geo.gutterWidth, std::max(r.right(), m_geo.gutterWidth)),
                        std::clamp(p.y(), 0, std::max(r.bottom() - lh, 0)));
    // The target is kept in text reach. Right of the view maps to one pixel past the right edge,
    // below it to the bottom row, and above it to row 0.
    const QPoint target(p.x() > r.right() ? r.right() + 1 : inside.x(), p.y() > r.bottom() ? r.bottom() : p.y() < 0 ? 0 : inside.y());
    if (m_track == Track::Drag) {
        repaintCaret();
        m_dragCaretPos = positionAt(target);
        repaintCaret();
    } else {
        extendMouseSelection(target, QApplication::keyboardModifiers() & Qt::ShiftModifier,
                             QApplication::keyboardModifiers() & Qt::ControlModifier);
    }
    m_autoScroll.start(delay);
}

void CTextView::contextMenuEvent(QContextMenuEvent *event)
{
    // No menu appears during a drag or while recording.
    if (m_track == Track::Drag || recording())
        return;
    // From the keyboard (the menu key) the menu is about the caret's line, else the clicked one.
    const int line = event->reason() == QContextMenuEvent::Mouse
                         ? positionAt(viewport()->mapFromGlobal(event->globalPos())).line
                         : caret().line;
    prepareContextMenu(line);
    contextMenu()->popup(event->globalPos());
}

} // namespace zephyrum
