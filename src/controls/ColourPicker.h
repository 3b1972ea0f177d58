#pragma once
// A push button that shows a colour and, when clicked, drops down a palette of named colours
// with "Automatic" (the system default colour) and "Customise..." (the colour chooser) entries.
#include "controls/ColourPaletteWindow.h"
#include "syntax/ColourItems.h"

#include <QColor>
#include <QPointer>
#include <QPushButton>

namespace zephyrum {

QColor toQColor(ColourRef colour);
ColourRef fromQColor(const QColor &colour);

class CColourPicker : public QPushButton {
    Q_OBJECT
public:
    explicit CColourPicker(QWidget *parent = nullptr);

    ColourRef colour() const { return m_colour; }
    void setColour(ColourRef colour);
    ColourRef secondColour() const { return m_secondColour; }
    void setSecondColour(ColourRef colour) { m_secondColour = colour; }
    // While on, the button shows the colour under the mouse while the palette is open.
    void setTrackSelection(bool on) { m_trackSelection = on; }
    bool trackSelection() const { return m_trackSelection; }
    // An empty text removes that entry from the palette.
    void setAutomaticText(const QString &text) { m_automaticText = text; }
    void setCustomiseText(const QString &text) { m_customiseText = text; }
    QString automaticText() const { return m_automaticText; }
    QString customiseText() const { return m_customiseText; }

    bool isPaletteOpen() const { return m_palette != nullptr; }
    CColourPalette *dropDownPalette() const { return m_palette; }
    // The colour the face shows: the tracked one while tracking, else the colour.
    ColourRef shownColour() const { return m_shown; }

    void dropDown();

Q_SIGNALS:
    void selectionChanged(quint32 colour);
    void droppedDown(quint32 colour);
    void closedUp(quint32 colour);
    void endedOk(quint32 colour);
    void endedCancel(quint32 colour);

protected:
    void paintEvent(QPaintEvent *event) override;
    QSize sizeHint() const override;

private:
    void onPaletteChanged(ColourRef colour);
    void onPaletteEnded(bool ok, ColourRef colour);

    ColourRef m_colour;
    ColourRef m_secondColour;
    ColourRef m_shown;
    bool m_trackSelection = false;
    QString m_automaticText;
    QString m_customiseText;
    QPointer<CColourPalette> m_palette;
};

} // namespace zephyrum
