/*
 * A scrolling text view over a shared document. It keeps the cell geometry and fonts, and holds
 * the scroll position in pixels while the scroll bars count cells and lines, converting back on
 * every change. Edit commands run through a CEditCommands object that calls back into the view,
 * and prompts go out as dialogs or as signals. Document changes arrive through onUpdate, which
 * repaints only the rows the document reports as recoloured and clamps the caret and selection to
 * what remains. Caret and selection changes repaint only the strips and rows they touch.
 */
#include "view/TextView.h"

#include "base/Numbers.h"
#include "editor/CaretMotion.h"
#include "base/DisplayColumns.h"
#include "editor/EditCommands.h"
#include "document/EditHistory.h"
#include "document/MacroStore.h"
#include "document/Hint.h"
#include "document/TextDoc.h"
#include "preferences/EditorContext.h"
#include "syntax/LineStateCache.h"

#include <QApplication>
#include <QMessageBox>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace zephyrum {

namespace {

// Bounds on what a damaged settings store could hand the view.
constexpr std::uint32_t kMaxMargin = 100000;
// Caps the undo limit from preferences before it reaches the history.
constexpr std::uint32_t kMaxUndo = 1000000;

// Messages and questions as dialogs, status texts through the view's signal.
class ViewPrompts : public CUserPrompts {
public:
    explicit ViewPrompts(CTextView *view) : m_view(view) {}
    bool askYesNo(const std::string &text, bool defaultNo) override
    {
        // The default button is No when defaultNo is set and Yes otherwise. Only Yes returns true.
        return QMessageBox::question(m_view, QApplication::applicationName(), QString::fromStdString(text),
                                     QMessageBox::Yes | QMessageBox::No,
                                     defaultNo ? QMessageBox::No : QMessageBox::Yes) == QMessageBox::Yes;
    }
    void message(const std::string &text, Icon icon) override
    {
        const QMessageBox::Icon icons[] = {QMessageBox::Information, QMessageBox::Warning, QMessageBox::Question, QMessageBox::Critical};
        // The icon enum picks the message box icon by its position in this list.
        QMessageBox box(icons[static_cast<int>(icon)], QApplication::applicationName(), QString::fromStdString(text), QMessageBox::Ok, m_view);
        box.exec();
    }
    void status(const std::string &text) override { Q_EMIT m_view->statusMessage(QString::fromStdString(text)); }
    void refuse() override { CTextView::refuse(); }

private:
    CTextView *m_view;
};

} // namespace

bool CTextView::recording() const
{
    return m_context.macros().isRecording();
}

void CTextView::refuse()
{
    QApplication::beep();
}

CTextView::CTextView(CTextDoc *doc, CEditorContext &context, QWidget *parent)
    : QAbstractScrollArea(parent), m_context(context), m_doc(doc),
      m_edit(std::make_unique<CEditCommands>(*doc, *this)), m_prompts(std::make_unique<ViewPrompts>(this))
{
    // Strong focus accepts both Tab and click focus. Input methods are enabled so that composed
    // text reaches the view.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    // The viewport paints every pixel itself, so Qt skips clearing its background before each
    // paint.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);

    m_doc->addView(this);
    // The edit commands check the read-only state and refuse through these callbacks.
    m_edit->readOnly = [this] { return isReadOnly(); };
    m_edit->refuse = [] { refuse(); };

    // A zero-interval single shot runs catchUpColours once control returns to the event loop.
    m_colourCatchUp.setSingleShot(true);
    m_colourCatchUp.setInterval(0);
    connect(&m_colourCatchUp, &QTimer::timeout, this, &CTextView::catchUpColours);
    m_autoScroll.setSingleShot(true);
    connect(&m_autoScroll, &QTimer::timeout, this, &CTextView::autoScrollTick);
    // The caret blinks at half the system flash time, but never faster than every 250 ms. A flash
    // time of 1000 ms gives 500, and a flash time of 0 gives 250.
    m_blink.setInterval(std::max(QApplication::cursorFlashTime() / 2, 250));
    connect(&m_blink, &QTimer::timeout, this, [this] {
        m_caretOn = !m_caretOn;
        repaintCaret();
    });

    // Word wrap and the margins start as the preferences say, then are the view's own.
    const CPreferences &prefs = preferences();
    m_edit->settings.wordWrap = prefs.wordWrap;
    // A margin switched off is stored negated (its column kept for when it is switched on again).
    const auto marginColumn = [](std::uint32_t stored) {
        // The stored value is read as signed. A switched-off margin stored as -80 becomes 0, which
        // means no guide; 80 stays 80; anything above kMaxMargin is held at kMaxMargin.
        return static_cast<int>(std::clamp<std::int64_t>(static_cast<std::int32_t>(stored), 0, kMaxMargin));
    };
    m_edit->settings.leftMargin = marginColumn(prefs.lhsMargin);
    m_edit->settings.rightMargin = marginColumn(prefs.rhsMargin);
    // Fonts, metrics and scroll sizes follow from the preferences just read.
    applyPreferences();
}

// The document forgets the view in CView's destructor (unless the document went first).
CTextView::~CTextView() = default;

// ---- Options and metrics --------------------------------------------------------------------------

const CPreferences &CTextView::preferences() const
{
    return m_context.preferences();
}

void CTextView::applyPreferences()
{
    m_options = ViewOptions::fromPreferences(preferences());
    m_edit->settings.autoIndent = preferences().autoIndent;
    m_edit->settings.insertSpaces = preferences().insertSpaces;
    // Measuring must come first, because the scroll sizes are counted in the new cell size.
    measure();
    updateScrollSizes();
    viewport()->update();
}

bool CTextView::wordWrap() const { return m_edit->settings.wordWrap; }
int CTextView::leftMargin() const { return m_edit->settings.leftMargin; }
int CTextView::rightMargin() const { return m_edit->settings.rightMargin; }

void CTextView::setWordWrap(bool on) { m_edit->settings.wordWrap = on; }

void CTextView::setLeftMargin(int column)
{
    // A negative column becomes 0, which draws no guide.
    m_edit->settings.leftMargin = std::max(column, 0);
    viewport()->update();
}

void CTextView::setRightMargin(int column)
{
    m_edit->settings.rightMargin = std::max(column, 0);
    viewport()->update();
}

void CTextView::measure()
{
    QFont base(m_options.fontFamily);
    // A pixel size wins over a point size, and a point size below 1 is raised to 1.
    if (m_options.fontPixelSize > 0)
        base.setPixelSize(m_options.fontPixelSize);
    else
        base.setPointSize(std::max(m_options.fontPointSize, 1));
    base.setStyleHint(QFont::Monospace);
    // Kerning is off so that characters keep to their cells, and the Monospace hint asks for a
    // fixed-pitch fallback.
    base.setKerning(false);
    m_fonts.setFont(base);
    m_geo.lineHeight = m_fonts.lineHeight();
    m_geo.charWidth = m_fonts.charWidth();
    // The gutter is set from the selection-margin and line-number preferences.
    m_geo.setGutter(preferences().selMargin, preferences().lineNrs);
}

int CTextView::tabSize() const
{
    return clampTabSize(m_doc->tabSize());
}

void CTextView::updateScrollSizes()
{
    m_geo.clientWidth = viewport()->width();
    m_geo.clientHeight = viewport()->height();
    // An empty document still counts as one line.
    m_geo.lineCount = std::max(m_doc->lineCount(), 1);
    m_geo.longestLine = std::max(m_doc->lines().widest(), 0);
    // The scroll bars count cells and lines, not pixels: a document of 200 million lines is more
    // pixels high than a scroll bar's int can count, never more lines.
    QScrollBar *h = horizontalScrollBar();
    QScrollBar *v = verticalScrollBar();
    const int cw = std::max(m_geo.charWidth, 1);
    const int lh = std::max(m_geo.lineHeight, 1);
    h->setSingleStep(1);
    // The page step is at least one cell or line.
    h->setPageStep(std::max(m_geo.pageX() / cw, 1));
    // Ranges are in cells and lines, capped at INT_MAX. A maximum scroll of 3,200,000,000 pixels
    // at 16-pixel lines gives 200,000,000.
    h->setRange(0, static_cast<int>(std::min<std::int64_t>(m_geo.maxScrollX() / cw, INT_MAX)));
    v->setSingleStep(1);
    v->setPageStep(std::max(m_geo.pageY() / lh, 1));
    v->setRange(0, static_cast<int>(std::min<std::int64_t>(m_geo.maxScrollY() / lh, INT_MAX)));
    // The pixel position is recomputed from the bars, whose values the new ranges may have
    // clamped.
    syncScroll();
}

void CTextView::syncScroll()
{
    // Bar value times cell size is computed in 64 bits, since 200,000,000 lines at 16 pixels is
    // past an int's range.
    m_geo.scroll = {std::int64_t(horizontalScrollBar()->value()) * std::max(m_geo.charWidth, 1),
                    std::int64_t(verticalScrollBar()->value()) * std::max(m_geo.lineHeight, 1)};
}

void CTextView::scrollContentsBy(int dx, int dy)
{
    const ScrollPoint old = m_geo.scroll;
    // Qt's dx and dy are ignored; the shift is taken from the change in the pixel scroll position.
    syncScroll();
    dx = CViewGeometry::toClient(old.x - m_geo.scroll.x);
    dy = CViewGeometry::toClient(old.y - m_geo.scroll.y);
    // A purely vertical shift smaller than the viewport is blitted, so Qt repaints only the
    // uncovered rows. A horizontal shift moves only the text right of the gutter. Combined or
    // larger shifts repaint everything.
    if (dy != 0 && dx == 0 && std::abs(dy) < viewport()->height()) {
        viewport()->scroll(0, dy);
    } else if (dx != 0 && dy == 0) {
        // The gutter stays: only the text right of it moves.
        const QRect text(m_geo.gutterWidth, 0, viewport()->width() - m_geo.gutterWidth, viewport()->height());
        viewport()->scroll(dx, 0, text);
        viewport()->update(QRect(0, 0, m_geo.gutterWidth, viewport()->height()));
    } else if (dx != 0 || dy != 0) {
        viewport()->update();
    }
    // A caret scrolled under the gutter is hidden.
    if (caretPixel().x() < m_geo.gutterWidth)
        m_caretHidden = true;
}

void CTextView::scrollTo(std::int64_t x, std::int64_t y)
{
    const ScrollPoint to = m_geo.clamped({x, y});
    const int column = static_cast<int>(std::min<std::int64_t>(to.x / std::max(m_geo.charWidth, 1), INT_MAX));
    const int line = static_cast<int>(std::min<std::int64_t>(to.y / std::max(m_geo.lineHeight, 1), INT_MAX));
    // The bar's maximum is raised first so that setValue does not clamp a column beyond the
    // current range.
    if (column > horizontalScrollBar()->maximum())
        horizontalScrollBar()->setMaximum(column);
    horizontalScrollBar()->setValue(column);
    verticalScrollBar()->setValue(line);
}

void CTextView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollSizes();
}

void CTextView::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    // On the first show only, the viewport has its real size, so the scroll ranges and position
    // text are set once.
    if (!m_shown) {
        m_shown = true;
        updateScrollSizes();
        emitPosition();
    }
}

// ---- Positions and pixels ---------------------------------------------------------------------

int CTextView::displayOf(CTextPos pos) const
{
    return m_edit->columns().displayOf(pos, tabSize());
}

CDisplayPoint CTextView::atDisplay(int line, int display) const
{
    return m_edit->columns().atDisplay(line, display, tabSize());
}

QPoint CTextView::pixelOf(CTextPos pos) const
{
    const int display = displayOf(pos);
    return {m_geo.xOfDisplay(display), m_geo.yOfLine(pos.line)};
}

QPoint CTextView::caretPixel() const
{
    return pixelOf(caret());
}

CTextPos CTextView::positionAt(QPoint p) const
{
    // An empty document has only the start position.
    if (m_doc->lineCount() == 0)
        return {0, 0};
    const int line = m_geo.lineAt(p.y());
    // The column comes from the display column under x, mapped back to a text column by atDisplay.
    return {line, atDisplay(line, m_geo.displayAt(p.x())).column};
}

// ---- Repainting ---------------------------------------------------------------------------------

void CTextView::invalidateLines(int first, int last)
{
    // The rows may be given in either order.
    if (first > last)
        std::swap(first, last);
    // The area is clamped to the viewport, so rows lying wholly outside it schedule nothing.
    const int top = std::max(m_geo.yOfLine(first), 0);
    const int bottom = std::min(m_geo.yOfLine(last + 1), viewport()->height());
    if (bottom > top)
        viewport()->update(QRect(0, top, viewport()->width(), bottom - top));
}

void CTextView::invalidateFrom(int line)
{
    const int top = std::max(m_geo.yOfLine(line), 0);
    if (top < viewport()->height())
        viewport()->update(QRect(0, top, viewport()->width(), viewport()->height() - top));
}

void CTextView::invalidateLineFrom(int line, int col)
{
    // A line outside the document falls back to invalidateLines, which repaints whatever part of
    // its row is visible.
    if (line < 0 || line >= m_doc->lineCount()) {
        invalidateLines(line, line);
        return;
    }
    // The repaint starts one pixel left of the column so that a caret drawn at its left edge is
    // repainted too.
    const int x = std::max(pixelOf({line, col}).x() - 1, 0);
    const int y = m_geo.yOfLine(line);
    viewport()->update(QRect(x, y, viewport()->width() - x, m_geo.lineHeight));
}

void CTextView::repaintCaret()
{
    // When m_dragCaret is set, the strip is taken at m_dragCaretPos instead of the caret. The
    // strip runs from two pixels left to two pixels right of the position.
    const QPoint p = m_dragCaret ? pixelOf(m_dragCaretPos) : caretPixel();
    viewport()->update(QRect(p.x() - 2, p.y(), 5, m_geo.lineHeight));
}

// ---- Caret and selection -------------------------------------------------------------------------

QString CTextView::positionText() const
{
    const int display = displayOf(caret());
    // Lines and columns count from 1, so a caret at the start of a three-line document reads "Ln
    // 1/3, Col 1". The column is the display column.
    return QString::fromStdString(strprintf("Ln %s/%s, Col %s", groupDigits(caret().line + 1).c_str(),
                                            groupDigits(m_doc->lineCount()).c_str(),
                                            groupDigits(display + 1).c_str()));
}

void CTextView::emitPosition()
{
    Q_EMIT positionChanged(positionText());
}

void CTextView::setCaret(CTextPos pos)
{
    // The position is clamped to the document first, and an unchanged caret causes no repaint or
    // signal.
    pos = clampPos(m_doc->lines(), pos);
    if (pos == caret())
        return;
    // Repaints at the old position, moves the caret, then repaints at the new one with the caret
    // shown at once.
    repaintCaret();
    CViewState::setCaret(pos);
    m_caretOn = true;
    repaintCaret();
    emitPosition();
    updateMateHighlight();
}

void CTextView::placeCaret(CTextPos pos, bool noScroll)
{
    // setCaret returns early for an unchanged position, so in that case the mate highlight is
    // updated here instead.
    if (clampPos(m_doc->lines(), pos) == caret())
        updateMateHighlight();
    setCaret(pos);
    if (!noScroll)
        scrollCaretIntoView();
    m_caretHidden = false;
    m_caretOn = true;
    // Blinking starts only when the view has focus.
    if (hasFocus() && !m_blink.isActive())
        m_blink.start();
    repaintCaret();
}

void CTextView::scrollCaretIntoView()
{
    // Sizes are refreshed first so the target is computed against the current document and
    // viewport.
    updateScrollSizes();
    const int display = displayOf(caret());
    const ScrollPoint to = m_geo.caretIntoView(caret().line, display);
    if (!(to == m_geo.scroll))
        scrollTo(to.x, to.y);
    m_caretHidden = false;
}

void CTextView::setSelection(CTextRange range)
{
    range = range.normalised();
    // No selection counts as an empty range.
    const CTextRange old = CViewState::hasSelection() ? CViewState::selection() : CTextRange{};
    CViewState::setSelection(range);
    const bool oldEmpty = old.empty();
    const bool newEmpty = range.empty();
    if (oldEmpty && newEmpty)
        return;
    // When one side is empty, only the other side's extent is repainted, starting from its start
    // column when it lies on one line.
    if (oldEmpty || newEmpty) {
        const CTextRange &r = oldEmpty ? range : old;
        if (r.start.line == r.end.line)
            invalidateLineFrom(r.start.line, r.start.col);
        else
            invalidateLines(r.start.line, r.end.line);
        return;
    }
    if (old == range)
        return;
    // Only the lines on which the two selections differ.
    int first, last;
    if (old.start != range.start && old.end != range.end) {
        first = std::min(old.start.line, range.start.line);
        last = std::max(old.end.line, range.end.line);
    } else if (old.start != range.start) {
        first = std::min(old.start.line, range.start.line);
        last = std::max(old.start.line, range.start.line);
    } else {
        first = std::min(old.end.line, range.end.line);
        last = std::max(old.end.line, range.end.line);
    }
    // Within one line, the repaint starts at the leftmost column that changed: an end moving from
    // column 0 to 6 repaints from 0.
    if (first == last) {
        const int col = old.start != range.start ? std::min(old.start.col, range.start.col)
                                                 : std::min(old.end.col, range.end.col);
        invalidateLineFrom(first, col);
    } else {
        invalidateLines(first, last);
    }
}

void CTextView::setSelectionRange(CTextRange range, bool leaveCaret)
{
    setSelection(range);
    // With leaveCaret set, the scroll position stays as it is.
    if (!leaveCaret)
        scrollCaretIntoView();
}

void CTextView::extendSelectionFrom(CTextPos oldCaret)
{
    CTextRange anchorRange = anchor();
    // With no selection, the extension starts from an empty range at the old caret.
    // extendSelection may change the anchor copy, which is stored back before the selection is
    // set.
    const CTextRange sel = zephyrum::extendSelection(CViewState::hasSelection() ? CViewState::selection() : CTextRange{oldCaret, oldCaret},
                                                     anchorRange, oldCaret, caret());
    setAnchor(anchorRange);
    setSelection(sel);
}

void CTextView::selectAll()
{
    placeCaret({0, 0});
    setGoalColumn(0);
    setSelection({{0, 0}, documentEnd(m_doc->lines())});
}

void CTextView::goToLine(int line)
{
    // Lines outside the document are ignored.
    if (line < 0 || line >= m_doc->lineCount())
        return;
    setSelection({{line, 0}, {line, 0}});
    setCaret({line, 0});
    setGoalColumn(0);
    // The line is centred, and placeCaret is then told not to scroll, so the centred position
    // stands.
    const ScrollPoint to = m_geo.centred(line);
    scrollTo(to.x, to.y);
    placeCaret({line, 0}, true);
}

bool CTextView::isReadOnly() const
{
    return m_doc->isReadOnly();
}

// ---- Document hints -------------------------------------------------------------------------------

int CTextView::lastVisibleLine() const
{
    // Returns the line under the viewport's last pixel row.
    return m_geo.lastLineIn(std::max(viewport()->height() - 1, 0));
}

bool CTextView::hasLanguage() const
{
    return m_doc->lineStates().Language() != nullptr;
}

void CTextView::onUpdate(const CHint &hint)
{
    // The column caches learn of the change before anything in this method maps positions to
    // display columns.
    m_edit->columns().onHint(hint);
    // The document has re-coloured for every view already; this view repaints what changed.
    const CLineStateCache::Repaint r = m_doc->recoloured();
    m_edit->history().onHint(
        hint, static_cast<std::int32_t>(std::min<std::uint32_t>(preferences().undoMax, kMaxUndo)));
    if (hint.code == HintSettingsChanged || hint.code == HintSyntaxReloaded) {
        applyPreferences();
    }
    updateScrollSizes();
    if (r.wholeView || r.toEnd)
        m_paintCatchUpTop = -1; // states above the page may be gone: the next paint catches up again
    // A whole-view repaint replaces the per-row updates. Otherwise the changed line is repainted
    // from its first recoloured column, then either everything below it or the rows up to
    // lastLine.
    if (r.wholeView) {
        viewport()->update();
    } else if (r.line >= 0) {
        invalidateLineFrom(r.line, r.fromColumn);
        if (r.toEnd)
            invalidateFrom(r.line);
        else if (r.lastLine > r.line)
            invalidateLines(r.line + 1, r.lastLine);
    }
    // Another view's edit may have removed the lines under this view's caret or selection.
    const CTextPos c = clampPos(m_doc->lines(), caret());
    if (!(c == caret()))
        CViewState::setCaret(c);
    if (CViewState::hasSelection()) {
        const CTextRange s = CViewState::selection();
        const CTextRange clamped{clampPos(m_doc->lines(), s.start), clampPos(m_doc->lines(), s.end)};
        if (!(clamped == s))
            CViewState::setSelection(clamped);
    }
    updateScrollSizes();
    emitPosition();
}

void CTextView::onTitleChanged()
{
    Q_EMIT titleChanged();
}

// ---- Focus ------------------------------------------------------------------------------------------

void CTextView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    // On focus the caret becomes one pixel wide, visible and blinking. The window is told which
    // view is active and receives its position and overwrite state.
    m_caretWidth = 1;
    m_caretOn = true;
    m_blink.start();
    repaintCaret();
    Q_EMIT activated(this);
    emitPosition();
    Q_EMIT overwriteChanged(overwriteText());
}

void CTextView::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // Without focus the caret stops blinking and is hidden.
    m_blink.stop();
    m_caretOn = false;
    repaintCaret();
}

bool CTextView::focusNextPrevChild(bool)
{
    // Tab and Shift+Tab are editing keys here, never focus moves.
    return false;
}

} // namespace zephyrum
