/*
 * Lays out, paints and scrolls a strip of tabs, one for each MDI subwindow, drawing every tab with
 * the style's tab-bar control. Tabs stay in m_tabs in the order they were added, and m_index maps
 * each window to its position; a removal drops that hash, and the next lookup rebuilds it. Every
 * change only marks the layout stale and repaints. layoutTabs then places the tabs again before
 * any paint, hit test or scroll, and shortens the lines to make room for two scroll buttons when
 * the tabs overflow. depthFor lets the owner size the strip before giving it that size.
 */
#include "app/ui/DocumentTabs.h"

#include <QEvent>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>

namespace zephyrum {

namespace {

// A label's tab is max(48, textWidth + 24) long: text 100 px wide gives 124, text 10 px wide gives
// the minimum 48.
constexpr int kPadding = 12;     // either side of a label
constexpr int kMinTabLength = 48;
// A side column is as wide as its widest label plus 24, clamped to 80..260, so an 8 px label still
// gets 80 and a 400 px label gets 260 and is elided.
constexpr int kMinColumn = 80;   // a column of tabs at the left or right
constexpr int kMaxColumn = 260;

} // namespace

CDocumentTabs::CDocumentTabs(QWidget *parent)
    : QWidget(parent), m_back(new QToolButton(this)), m_forward(new QToolButton(this))
{
    setObjectName(QStringLiteral("DocumentTabs"));
    // The strip and its buttons never take keyboard focus, so clicking them leaves focus where it
    // was.
    setFocusPolicy(Qt::NoFocus);
    // Hover enter and leave repaint the strip; paintEvent then marks only the tab under the cursor
    // as hovered.
    setAttribute(Qt::WA_Hover);
    // Both buttons repeat while held and stay hidden until placeButtons finds an overflow.
    for (QToolButton *button : {m_back, m_forward}) {
        button->setAutoRepeat(true);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->hide();
    }
    m_back->setObjectName(QStringLiteral("TabsBack"));
    m_forward->setObjectName(QStringLiteral("TabsForward"));
    connect(m_back, &QToolButton::clicked, this, [this] { scrollBy(-1); });
    connect(m_forward, &QToolButton::clicked, this, [this] { scrollBy(1); });
}

bool CDocumentTabs::vertical() const
{
    return m_position == QTabWidget::West || m_position == QTabWidget::East;
}

int CDocumentTabs::lineDepth() const
{
    // At the sides this is m_columnWidth, which place() computes; before the first place() it is
    // 0. At the top or bottom it is a row: font height plus 10.
    return vertical() ? m_columnWidth : fontMetrics().height() + 10;
}

int CDocumentTabs::tabLength(const Tab &tab) const
{
    // Side tabs are stacked, so each is one row height long whatever its text; top or bottom tabs
    // grow with their label.
    return vertical() ? fontMetrics().height() + 10 : std::max(kMinTabLength, tab.textWidth + 2 * kPadding);
}

void CDocumentTabs::setMultiRow(bool on)
{
    if (on == m_multiRow)
        return;
    m_multiRow = on;
    // Wrapping changes where the current tab sits, so it is brought back into view at the next
    // layout.
    m_follow = true;
    invalidate();
}

void CDocumentTabs::setPosition(QTabWidget::TabPosition position)
{
    if (position == m_position)
        return;
    m_position = position;
    m_follow = true;
    invalidate();
}

void CDocumentTabs::measure(Tab &tab)
{
    // The title and its width are cached and measured with the widget's font, so a font or style
    // change must measure again (changeEvent).
    tab.text = tab.window->windowTitle();
    tab.textWidth = fontMetrics().horizontalAdvance(tab.text);
}

void CDocumentTabs::invalidate()
{
    // Layout is worked out lazily at the next paint or query.
    m_dirty = true;
    update();
    // Many changes in one turn of the event loop ask the frame once for a new depth.
    if (!m_depthPending) {
        m_depthPending = true;
        QTimer::singleShot(0, this, [this] {
            m_depthPending = false;
            Q_EMIT depthChanged();
        });
    }
}

void CDocumentTabs::addTab(QMdiSubWindow *window)
{
    // A null window or one that already has a tab is ignored, so a window never gets two tabs.
    if (!window || indexOf(window) >= 0)
        return;
    Tab tab;
    tab.window = window;
    measure(tab);
    m_tabs.push_back(tab);
    // The new tab is last, at count() - 1. A stale index is left alone, because the next indexOf
    // rebuilds it with this tab included.
    if (!m_indexDirty)
        m_index.insert(window, count() - 1);
    // The tab's index is looked up on every rename, since removals shift indices after this
    // connection was made. Only the renamed tab is measured again.
    connect(window, &QWidget::windowTitleChanged, this, [this, window] {
        const int index = indexOf(window);
        if (index < 0)
            return;
        measure(m_tabs[static_cast<size_t>(index)]);
        invalidate();
    });
    invalidate();
}

void CDocumentTabs::removeTab(QMdiSubWindow *window)
{
    const int index = indexOf(window);
    if (index < 0)
        return;
    // Drops every connection from the window to the strip, including the title lambda, so a
    // removed window never re-measures a tab.
    disconnect(window, nullptr, this, nullptr);
    m_tabs.erase(m_tabs.begin() + index);
    // Erasing shifts every later tab down by one, so the hash is discarded instead of patched.
    // Several removals in a row then cost one rebuild at the next lookup.
    m_index.clear();
    m_indexDirty = true;
    // m_current is also a QPointer, so a deleted window reads as null even without this.
    if (m_current == window)
        m_current = nullptr;
    m_follow = true;
    invalidate();
}

void CDocumentTabs::rebuildIndex() const
{
    m_index.clear();
    m_index.reserve(static_cast<qsizetype>(m_tabs.size()));
    for (size_t i = 0; i < m_tabs.size(); ++i)
        m_index.insert(m_tabs[i].window, static_cast<int>(i));
    m_indexDirty = false;
}

int CDocumentTabs::indexOf(const QObject *window) const
{
    if (m_indexDirty)
        rebuildIndex();
    // Unknown windows, and null, which addTab never stores, give -1.
    return m_index.value(window, -1);
}

QMdiSubWindow *CDocumentTabs::window(int index) const
{
    return index >= 0 && index < count() ? m_tabs[static_cast<size_t>(index)].window : nullptr;
}

QString CDocumentTabs::tabText(int index) const
{
    return index >= 0 && index < count() ? m_tabs[static_cast<size_t>(index)].text : QString();
}

void CDocumentTabs::setCurrent(QMdiSubWindow *window)
{
    // A window without a tab leaves no tab selected.
    if (indexOf(window) < 0)
        window = nullptr;
    if (window == m_current)
        return;
    m_current = window;
    // This repaints without invalidate(): the selection does not change the strip's depth, so no
    // depthChanged is emitted.
    m_follow = true;
    m_dirty = true;
    update();
}

int CDocumentTabs::place(int along)
{
    if (vertical()) {
        int widest = 0;
        for (const Tab &tab : m_tabs)
            widest = std::max(widest, tab.textWidth);
        // The column width is set before placing, because lineDepth reads it and the layout code
        // calls lineDepth right after place().
        m_columnWidth = std::clamp(widest + 2 * kPadding, kMinColumn, kMaxColumn);
    }
    int line = 0, pos = 0;
    for (Tab &tab : m_tabs) {
        const int length = tabLength(tab);
        if (m_multiRow && pos > 0 && pos + length > along) {
            ++line;
            pos = 0;
        }
        tab.line = line;
        tab.pos = pos;
        pos += length;
    }
    m_lineLength = pos;
    return m_tabs.empty() ? 0 : line + 1;
}

// Works out the depth for a size the strip does not have yet. For example, with depth 26 and limit
// 100, fit is 3. Five needed lines means a second placement on a line shortened by the buttons,
// and the result is capped at 3 × 26 = 78. Single-row mode always gives one line, and no tabs
// gives 0.
int CDocumentTabs::depthFor(int along, int limit)
{
    m_dirty = true; // what is placed here is for a size the strip may not have yet
    if (m_tabs.empty())
        return 0;
    // The two square scroll buttons take two row heights of the line's length.
    const int buttons = 2 * (fontMetrics().height() + 10);
    int lines = place(along);
    const int depth = lineDepth();
    const int fit = std::max(1, limit / std::max(1, depth));
    if (m_multiRow && lines > fit)
        lines = place(std::max(depth, along - buttons));
    return (m_multiRow ? std::min(lines, fit) : 1) * lineDepth();
}

void CDocumentTabs::layoutTabs()
{
    // Does nothing while clean, so a paint and several queries in a row cost one placement.
    if (!m_dirty)
        return;
    m_dirty = false;
    const int total = vertical() ? height() : width();
    const int buttons = 2 * (fontMetrics().height() + 10);
    m_along = total;
    m_overflow = false;
    // Placing on the full length comes first. Only on overflow is the line shortened for the
    // buttons and placed again; that second placement can only add lines.
    m_lines = place(total);
    m_lineLimit = std::max(1, (vertical() ? width() : height()) / std::max(1, lineDepth()));
    // Several rows overflow when more lines exist than fit in the strip's depth; one row overflows
    // when it is longer than the strip.
    if (m_multiRow ? m_lines > m_lineLimit : m_lineLength > total) {
        m_overflow = true;
        // At least one line depth of length is kept, so a very short strip still has room along
        // the line.
        m_along = std::max(lineDepth(), total - buttons);
        m_lines = place(m_along);
    }
    m_visibleLines = m_multiRow ? std::min(m_lines, m_lineLimit) : 1;
    // Following runs after m_along and m_visibleLines are final, because it scrolls by them.
    // Clamping comes after it.
    if (m_follow)
        followCurrent();
    // Cleared even when there is no current tab, so later layouts keep the user's own scroll
    // position.
    m_follow = false;
    clampScroll();
    placeButtons();
}

void CDocumentTabs::followCurrent()
{
    const int index = indexOf(m_current);
    if (index < 0)
        return;
    const Tab &tab = m_tabs[static_cast<size_t>(index)];
    if (m_multiRow) {
        if (tab.line < m_firstLine)
            m_firstLine = tab.line;
        else if (tab.line >= m_firstLine + m_visibleLines)
            m_firstLine = tab.line - m_visibleLines + 1;
    } else {
        const int length = tabLength(tab);
        if (tab.pos < m_offset)
            m_offset = tab.pos;
        else if (tab.pos + length > m_offset + m_along)
            m_offset = tab.pos + length - m_along;
    }
}

void CDocumentTabs::clampScroll()
{
    // The last page of lines stays full and the row's end never scrolls past the strip. When
    // everything fits, both scroll values become 0.
    m_firstLine = std::clamp(m_firstLine, 0, std::max(0, m_lines - m_visibleLines));
    m_offset = std::clamp(m_offset, 0, std::max(0, m_lineLength - m_along));
}

void CDocumentTabs::placeButtons()
{
    // The buttons sit just past m_along, the length that layoutTabs left free for them, each one a
    // row height square.
    m_back->setVisible(m_overflow);
    m_forward->setVisible(m_overflow);
    if (!m_overflow)
        return;
    const int side = fontMetrics().height() + 10;
    // Several rows scroll across the rows; one row scrolls along it.
    const bool acrossRows = m_multiRow;
    if (vertical()) {
        m_back->setGeometry(0, m_along, std::min(side, width()), side);
        m_forward->setGeometry(0, m_along + side, std::min(side, width()), side);
        // With side columns, several columns scroll across, so the arrows are left and right; a
        // single column scrolls along it, so they are up and down.
        m_back->setArrowType(acrossRows ? Qt::LeftArrow : Qt::UpArrow);
        m_forward->setArrowType(acrossRows ? Qt::RightArrow : Qt::DownArrow);
    } else {
        m_back->setGeometry(m_along, 0, side, std::min(side, height()));
        m_forward->setGeometry(m_along + side, 0, side, std::min(side, height()));
        m_back->setArrowType(acrossRows ? Qt::UpArrow : Qt::LeftArrow);
        m_forward->setArrowType(acrossRows ? Qt::DownArrow : Qt::RightArrow);
    }
    // Each button is enabled only while there is something to scroll to in its direction.
    m_back->setEnabled(acrossRows ? m_firstLine > 0 : m_offset > 0);
    m_forward->setEnabled(acrossRows ? m_firstLine + m_visibleLines < m_lines : m_offset + m_along < m_lineLength);
}

void CDocumentTabs::scrollBy(int steps)
{
    // Layout comes first, so the step applies to the current size's lines and lengths.
    layoutTabs();
    if (m_multiRow)
        m_firstLine += steps;
    else
        m_offset += steps * 4 * (fontMetrics().height() + 10);
    clampScroll();
    placeButtons();
    update();
}

int CDocumentTabs::lineCount()
{
    layoutTabs();
    return m_lines;
}

int CDocumentTabs::visibleLineCount()
{
    layoutTabs();
    return m_visibleLines;
}

QRect CDocumentTabs::tabRect(int index)
{
    layoutTabs();
    if (index < 0 || index >= count())
        return {};
    const Tab &tab = m_tabs[static_cast<size_t>(index)];
    const int length = tabLength(tab);
    // Several rows do not scroll along a line, so only the single-row case subtracts m_offset.
    const int main = m_multiRow ? tab.pos : tab.pos - m_offset;
    const int line = m_multiRow ? tab.line - m_firstLine : 0;
    // Only a tab that is wholly out of view gives an empty rect. A partly shown tab can reach past
    // m_along, and paintEvent clips it.
    if (line < 0 || line >= m_visibleLines || main + length <= 0 || main >= m_along)
        return {};
    const int depth = lineDepth();
    // At the sides the line index runs across x and the position along y.
    return vertical() ? QRect(line * depth, main, depth, length) : QRect(main, line * depth, length, depth);
}

int CDocumentTabs::tabAt(const QPoint &pos)
{
    layoutTabs();
    // Points over the scroll buttons are never tabs, even where a partly shown tab's rect reaches
    // under them.
    if ((vertical() ? pos.y() : pos.x()) >= m_along)
        return -1;
    for (int i = 0; i < count(); ++i)
        if (tabRect(i).contains(pos))
            return i;
    return -1;
}

void CDocumentTabs::paintEvent(QPaintEvent *)
{
    layoutTabs();
    QPainter painter(this);
    // Clips at m_along so that partly shown tabs are not drawn under the scroll buttons.
    painter.setClipRect(vertical() ? QRect(0, 0, width(), m_along) : QRect(0, 0, m_along, height()));
    // Every position other than South, the side positions included, is drawn with the north shape.
    const QTabBar::Shape shape = m_position == QTabWidget::South ? QTabBar::RoundedSouth : QTabBar::RoundedNorth;
    for (int i = 0; i < count(); ++i) {
        const QRect rect = tabRect(i);
        if (rect.isEmpty())
            continue;
        const Tab &tab = m_tabs[static_cast<size_t>(i)];
        QStyleOptionTab option;
        option.initFrom(this);
        option.rect = rect;
        option.shape = shape;
        option.position = QStyleOptionTab::Middle;
        // A label that cannot be whole (a very long name) keeps both of its ends; '&' is shown,
        // not taken as a mnemonic.
        QString text = tab.text;
        // At the sides rect.width() is the column width, so labels wider than a 260 px column are
        // elided there.
        if (tab.textWidth > rect.width() - 2 * kPadding)
            text = fontMetrics().elidedText(text, Qt::ElideMiddle, rect.width() - 2 * kPadding);
        option.text = text.replace(QLatin1Char('&'), QLatin1String("&&"));
        if (tab.window == m_current)
            option.state |= QStyle::State_Selected;
        else
            option.state &= ~QStyle::State_Selected;
        // initFrom marks hover for the whole widget, so the mark is removed from every tab that is
        // not under the cursor.
        if (!rect.contains(mapFromGlobal(QCursor::pos())))
            option.state &= ~QStyle::State_MouseOver;
        style()->drawControl(QStyle::CE_TabBarTab, &option, &painter, this);
    }
}

void CDocumentTabs::mousePressEvent(QMouseEvent *event)
{
    // A click only emits tabClicked; the current tab changes when the owner calls setCurrent.
    if (event->button() == Qt::LeftButton)
        if (QMdiSubWindow *w = window(tabAt(event->position().toPoint())))
            Q_EMIT tabClicked(w);
    QWidget::mousePressEvent(event);
}

void CDocumentTabs::mouseReleaseEvent(QMouseEvent *event)
{
    // The middle button closes the tab's window.
    if (event->button() == Qt::MiddleButton)
        if (QMdiSubWindow *w = window(tabAt(event->position().toPoint())))
            Q_EMIT closeRequested(w);
    QWidget::mouseReleaseEvent(event);
}

void CDocumentTabs::wheelEvent(QWheelEvent *event)
{
    const QPoint delta = event->angleDelta();
    // Vertical wheel movement is used first and horizontal movement otherwise. A positive delta
    // (wheel up or left) scrolls back one step.
    const int amount = delta.y() != 0 ? delta.y() : delta.x();
    if (amount != 0)
        scrollBy(amount > 0 ? -1 : 1);
    // Always accepted, so the wheel never reaches the parent.
    event->accept();
}

void CDocumentTabs::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The layout is marked stale without invalidate(), so a resize emits no depthChanged. The
    // current tab is brought back into view at the new size.
    m_dirty = true;
    m_follow = true;
}

void CDocumentTabs::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A new font or style changes label widths and the row depth, so every tab is measured again.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        for (Tab &tab : m_tabs)
            measure(tab);
        invalidate();
    }
}

} // namespace zephyrum
