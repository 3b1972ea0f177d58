/*
 * Implements the colour button. It holds the current colour, opens one CColourPalette at a time
 * under itself, forwards the palette's tracked colour, and takes the palette's final colour when
 * it ends. m_palette is a QPointer, so it reads null once the palette deletes itself, and
 * onPaletteEnded also clears it. toQColor and fromQColor convert between ColourRef's red, green
 * and blue and QColor, dropping QColor's alpha and ColourRef's top byte.
 */
#include "controls/ColourPicker.h"

#include "controls/ColourPaletteWindow.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace zephyrum {

QColor toQColor(ColourRef c)
{
    return QColor(static_cast<int>(GetRValue(c)), static_cast<int>(GetGValue(c)), static_cast<int>(GetBValue(c)));
}

ColourRef fromQColor(const QColor &c)
{
    return RGB(static_cast<unsigned>(c.red()), static_cast<unsigned>(c.green()), static_cast<unsigned>(c.blue()));
}

// The starting colours come from the application palette's button and button text colours.
CColourPicker::CColourPicker(QWidget *parent)
    : QPushButton(parent)
    , m_colour(fromQColor(QGuiApplication::palette().color(QPalette::Button)))
    , m_secondColour(fromQColor(QGuiApplication::palette().color(QPalette::ButtonText)))
    , m_shown(m_colour)
    , m_automaticText(tr("Automatic"))
    , m_customiseText(tr("Customise..."))
{
    connect(this, &QPushButton::clicked, this, &CColourPicker::dropDown);
}

void CColourPicker::setColour(ColourRef colour)
{
    m_colour = colour;
    m_shown = colour;
    update();
}

// A click while a palette is open does nothing. droppedDown carries the colour at opening, and the
// palette opens under the button's global rectangle.
void CColourPicker::dropDown()
{
    if (m_palette)
        return;
    m_palette = new CColourPalette(m_colour, m_automaticText, m_customiseText, this);
    connect(m_palette, &CColourPalette::selectionChanged, this, [this](quint32 c) { onPaletteChanged(c); });
    connect(m_palette, &CColourPalette::ended, this, [this](bool ok, quint32 c) { onPaletteEnded(ok, c); });
    Q_EMIT droppedDown(m_colour);
    m_palette->popUp(QRect(mapToGlobal(QPoint(0, 0)), size()));
}

// The face follows the palette only while tracking is on; selectionChanged is forwarded either
// way.
void CColourPicker::onPaletteChanged(ColourRef colour)
{
    if (m_trackSelection) {
        m_shown = colour;
        update();
    }
    Q_EMIT selectionChanged(colour);
}

// Takes the palette's colour even on cancel, because the palette then reports its initial colour.
// closedUp always comes first. selectionChanged follows only on OK with a colour that differs from
// the one held before.
void CColourPicker::onPaletteEnded(bool ok, ColourRef colour)
{
    const ColourRef previous = m_colour;
    m_palette = nullptr;
    m_colour = colour;
    m_shown = colour;
    Q_EMIT closedUp(colour);
    if (ok) {
        Q_EMIT endedOk(colour);
        if (colour != previous)
            Q_EMIT selectionChanged(colour);
    } else {
        Q_EMIT endedCancel(colour);
    }
    update();
}

QSize CColourPicker::sizeHint() const
{
    const QSize base = QPushButton::sizeHint();
    // Keeps at least 110 pixels of width for the swatch and the arrow.
    return {std::max(base.width(), 110), base.height()};
}

// Draws the button without text, then a swatch left of a 12-pixel arrow. A colour with any
// top-byte bit set is shown as the automatic label instead. A disabled button shows only the
// outline and the arrow.
void CColourPicker::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    p.drawControl(QStyle::CE_PushButton, option);
    const QRect face = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const int arrowWidth = 12;
    QRect swatch = face.adjusted(2, 2, -arrowWidth - 4, -2);
    const bool automatic = (m_shown & 0xFF000000u) != 0;
    if (isEnabled()) {
        if (automatic) {
            p.setPen(palette().color(QPalette::ButtonText));
            p.drawText(swatch, Qt::AlignCenter, m_automaticText.isEmpty() ? tr("Automatic") : m_automaticText);
        } else {
            p.fillRect(swatch, toQColor(m_shown));
        }
    }
    p.setPen(palette().color(isEnabled() ? QPalette::Dark : QPalette::Mid));
    p.drawRect(swatch.adjusted(0, 0, -1, -1));
    QStyleOption arrow;
    arrow.initFrom(this);
    arrow.rect = QRect(face.right() - arrowWidth, face.top(), arrowWidth, face.height());
    p.drawPrimitive(QStyle::PE_IndicatorArrowDown, arrow);
}

} // namespace zephyrum
