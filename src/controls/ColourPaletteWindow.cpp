/*
 * Implements the palette popup. The constructor sizes the grid from PaletteColours and picks the
 * starting entry, layOut places the optional text boxes around the grid, and popUp positions and
 * shows the window. Mouse moves, arrow keys and setCurrent move the current entry and emit
 * selectionChanged with the colour it stands for. end hides the window, may open the colour
 * chooser for the customise entry, emits ended and closes. hideEvent sends any hide that did not
 * come through end into end(false), and the m_ended flag keeps ended to at most one emission.
 */
#include "controls/ColourPaletteWindow.h"

#include "controls/ColourPicker.h"
#include "controls/PersistColourDialog.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QToolTip>

#include <algorithm>

namespace zephyrum {

// Qt::Popup makes Qt hide the window on a click outside it. m_chosen starts at the initial colour,
// so a cancel reports the colour unchanged.
CColourPalette::CColourPalette(ColourRef initial, const QString &automaticText, const QString &customiseText,
                               QWidget *parent)
    : QWidget(parent, Qt::Popup)
    , m_automaticText(automaticText)
    , m_customiseText(customiseText)
    , m_initial(initial)
    , m_chosen(initial)
{
    // close() in end() then leads to deletion, which is why CColourPicker holds the palette
    // through a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    // Tracking lets mouseMoveEvent follow the pointer without a button held.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    m_shape.cells = static_cast<int>(PaletteColours().size());
    // An empty label leaves that entry out of layout, hit testing and painting.
    m_shape.automatic = !automaticText.isEmpty();
    m_shape.customise = !customiseText.isEmpty();
    m_current = InitialPaletteEntry(initial, m_shape);
    layOut();
}

// Stacks the automatic box, the grid and the customise box from the top, with a margin before and
// after each, and fixes the window to the result.
void CColourPalette::layOut()
{
    m_margin = std::max(1, style()->pixelMetric(QStyle::PM_DefaultFrameWidth));
    // m_box is the cell size. If it leaves under 5 pixels of swatch after the margin and one
    // border pixel on each side, it grows to 2 * margin + 7. Margin 2 gives 18 - 4 - 2 = 12, so 18
    // stays; margin 6 gives 18 - 12 - 2 = 4, so the box becomes 19 and the swatch 5.
    m_box = 18;
    if (m_box - 2 * m_margin - 2 < 5)
        m_box = 2 * m_margin + 7;
    const QFontMetrics fm(font());
    const int gridWidth = kPaletteColumns * m_box;
    const int gridHeight = m_shape.rows() * m_box;
    // A text box is one font line high plus four margins and two pixels for its frame.
    const int textBoxHeight = fm.height() + 4 * m_margin + 2;
    int width = gridWidth;
    int y = m_margin;
    if (m_shape.automatic) {
        width = std::max(width, fm.horizontalAdvance(m_automaticText) + 2 * m_margin);
        m_automaticRect = QRect(m_margin, y, width, textBoxHeight);
        y += textBoxHeight + m_margin;
    }
    m_gridTop = y;
    y += gridHeight + m_margin;
    if (m_shape.customise) {
        width = std::max(width, fm.horizontalAdvance(m_customiseText) + 2 * m_margin);
        m_customiseRect = QRect(m_margin, y, width, textBoxHeight);
        y += textBoxHeight + m_margin;
    }
    // Both boxes take the final width, so they line up even when the other label or the grid set
    // it. An absent box's rect is never drawn or hit-tested, because every use checks m_shape.
    m_automaticRect.setWidth(width);
    m_customiseRect.setWidth(width);
    // y already includes the bottom margin. The width adds the left and right margins.
    setFixedSize(width + 2 * m_margin, y);
}

// Puts the top-left corner one pixel below the anchor's bottom-left. It then pulls the window left
// to stay on the screen that holds the anchor's centre, and flips it above the anchor when it
// would run off the bottom. When no screen is found, the area is so large that no clamping takes
// effect.
void CColourPalette::popUp(const QRect &anchor)
{
    QPoint at = anchor.bottomLeft() + QPoint(0, 1);
    const QScreen *screen = QGuiApplication::screenAt(anchor.center());
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1 << 20, 1 << 20);
    // The right edge is checked before the left, so a window wider than the screen ends up aligned
    // to the screen's left edge.
    if (at.x() + width() > area.right())
        at.setX(area.right() - width());
    if (at.x() < area.left())
        at.setX(area.left());
    if (at.y() + height() > area.bottom())
        at.setY(anchor.top() - height());
    move(at);
    show();
    // Activation and focus let keyPressEvent receive the arrows, Enter and Escape.
    activateWindow();
    setFocus();
}

// Cells run row by row, kPaletteColumns to a row. With 8 columns, index 9 is column 1, row 1, at x
// = m_box + m_margin and y = m_box + m_gridTop.
QRect CColourPalette::cellRect(int index) const
{
    const int column = index % kPaletteColumns;
    const int row = index / kPaletteColumns;
    return QRect(column * m_box + m_margin, row * m_box + m_gridTop, m_box, m_box);
}

// Any other negative entry gives an empty rect, which update() ignores.
QRect CColourPalette::entryRect(int entry) const
{
    if (entry == kPaletteAutomatic)
        return m_automaticRect;
    if (entry == kPaletteCustomise)
        return m_customiseRect;
    return entry >= 0 ? cellRect(entry) : QRect();
}

// The text boxes are tested before the cells. Points in the margins or past the last cell give
// kPaletteNone.
int CColourPalette::entryAt(const QPoint &pos) const
{
    if (m_shape.automatic && m_automaticRect.contains(pos))
        return kPaletteAutomatic;
    if (m_shape.customise && m_customiseRect.contains(pos))
        return kPaletteCustomise;
    for (int i = 0; i < m_shape.cells; ++i)
        if (cellRect(i).contains(pos))
            return i;
    return kPaletteNone;
}

// Clamps the entry and ignores a text entry whose box is absent. It then repaints only the old and
// new rectangles, each grown by 2 pixels to cover the 2-pixel highlight pen, and emits the colour
// the entry stands for. It emits even when entry equals m_current; mouseMoveEvent filters that
// case itself.
void CColourPalette::setCurrent(int entry)
{
    entry = ClampPaletteEntry(entry, m_shape);
    if (entry == kPaletteAutomatic && !m_shape.automatic)
        return;
    if (entry == kPaletteCustomise && !m_shape.customise)
        return;
    const QRect old = entryRect(m_current);
    m_current = entry;
    update(old.adjusted(-2, -2, 2, 2));
    update(entryRect(entry).adjusted(-2, -2, 2, 2));
    // Customise and any other non-cell entry report the initial colour and leave m_chosen
    // unchanged. A cell reports its palette colour, and automatic reports CLR_SYSTEM_DEFAULT.
    ColourRef reported = m_initial;
    if (entry >= 0) {
        m_chosen = PaletteColours()[static_cast<size_t>(entry)].colour;
        reported = m_chosen;
    } else if (entry == kPaletteAutomatic) {
        m_chosen = CLR_SYSTEM_DEFAULT;
        reported = m_chosen;
    }
    Q_EMIT selectionChanged(reported);
}

// hide() below triggers hideEvent, which finds m_ended already set and does not call end again.
void CColourPalette::end(bool ok)
{
    if (m_ended)
        return;
    m_ended = true;
    releaseMouse();
    hide();
    // Cancel restores the initial colour. OK on customise opens the chooser after the popup is
    // hidden, and a cancelled chooser turns the result into a cancel with the initial colour. OK
    // on a cell or on automatic keeps the m_chosen that setCurrent set.
    if (!ok) {
        m_chosen = m_initial;
    } else if (m_current == kPaletteCustomise) {
        if (const auto picked = CPersistColourDlg::choose(m_initial, parentWidget())) {
            m_chosen = *picked;
        } else {
            ok = false;
            m_chosen = m_initial;
        }
    }
    Q_EMIT ended(ok, m_chosen);
    // ended goes out before close(), so receivers still see a live palette. After close(),
    // WA_DeleteOnClose leads to the widget's deletion.
    close();
}

// Paints the background, a one-pixel border and the text boxes, then each cell as a swatch inset
// by margin + 1. The current entry gets a 2-pixel highlight frame inside its rectangle.
void CColourPalette::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette &pal = palette();
    p.fillRect(rect(), pal.color(QPalette::Window));
    p.setPen(pal.color(QPalette::Mid));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const auto frame = [&](const QRect &r, bool current) {
        if (current) {
            p.setPen(QPen(pal.color(QPalette::Highlight), 2));
            p.drawRect(r.adjusted(1, 1, -1, -1));
        }
    };
    const auto textBox = [&](const QRect &r, const QString &text, bool current) {
        p.setPen(pal.color(QPalette::Mid));
        p.drawRect(r.adjusted(1, 1, -2, -2));
        p.setPen(pal.color(QPalette::WindowText));
        p.drawText(r, Qt::AlignCenter, text);
        frame(r, current);
    };
    if (m_shape.automatic)
        textBox(m_automaticRect, m_automaticText, m_current == kPaletteAutomatic);
    if (m_shape.customise)
        textBox(m_customiseRect, m_customiseText, m_current == kPaletteCustomise);
    const auto colours = PaletteColours();
    for (int i = 0; i < m_shape.cells; ++i) {
        const QRect r = cellRect(i);
        const QRect swatch = r.adjusted(m_margin + 1, m_margin + 1, -m_margin - 1, -m_margin - 1);
        p.fillRect(swatch, toQColor(colours[static_cast<size_t>(i)].colour));
        p.setPen(pal.color(QPalette::Dark));
        // The -1 keeps the outline inside the swatch, because a one-pixel pen draws a rectangle
        // one pixel wider and taller than the rect.
        p.drawRect(swatch.adjusted(0, 0, -1, -1));
        frame(r, m_current == i);
    }
}

// A margin or gap under the pointer keeps the current entry. Only a different entry calls
// setCurrent, so there is no repaint or signal for each pixel moved.
void CColourPalette::mouseMoveEvent(QMouseEvent *event)
{
    const int entry = entryAt(event->position().toPoint());
    if (entry != kPaletteNone && entry != m_current)
        setCurrent(entry);
}

void CColourPalette::mouseReleaseEvent(QMouseEvent *event)
{
    // A release anywhere inside the window, margins included, accepts the current entry; a release
    // outside it cancels.
    end(rect().contains(event->position().toPoint()));
}

void CColourPalette::keyPressEvent(QKeyEvent *event)
{
    // Arrow keys move through MovePaletteEntry with the palette's shape. Keys not handled here go
    // to QWidget.
    const auto move = [&](PaletteKey key) { setCurrent(MovePaletteEntry(m_current, key, m_shape)); };
    switch (event->key()) {
    case Qt::Key_Down:
        move(PaletteKey::Down);
        break;
    case Qt::Key_Up:
        move(PaletteKey::Up);
        break;
    case Qt::Key_Right:
        move(PaletteKey::Right);
        break;
    case Qt::Key_Left:
        move(PaletteKey::Left);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        end(true);
        break;
    case Qt::Key_Escape:
        end(false);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void CColourPalette::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A popup hides itself on a click outside it or when another application is activated.
    if (!m_ended)
        end(false);
}

// A tooltip names the cell under the pointer and lasts while the pointer stays in that cell's
// rect. Over a text box or a gap, any tooltip is hidden. The event is consumed either way, so
// QWidget's own tooltip handling never runs.
bool CColourPalette::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int entry = entryAt(help->pos());
        if (entry >= 0)
            QToolTip::showText(help->globalPos(), QString::fromUtf8(PaletteColours()[static_cast<size_t>(entry)].name),
                               this, cellRect(entry));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

} // namespace zephyrum
