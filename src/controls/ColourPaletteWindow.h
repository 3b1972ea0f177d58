#pragma once
// The drop-down of the colour picker: a grid of named colours under an "Automatic" box and over
// a "Customise..." box. It follows the mouse and the arrow keys, reports each change of the
// tracked colour, and ends with OK (click inside, Enter, Space) or cancel (click outside,
// Escape, losing activation).
#include "controls/ColourPalette.h"

#include <QRect>
#include <QWidget>

namespace zephyrum {

class CColourPalette : public QWidget {
    Q_OBJECT
public:
    CColourPalette(ColourRef initial, const QString &automaticText, const QString &customiseText,
                   QWidget *parent = nullptr);

    // Shows the palette below `anchor` (global coordinates), kept on the screen.
    void popUp(const QRect &anchor);

    int current() const { return m_current; }
    ColourRef chosen() const { return m_chosen; }
    void setCurrent(int entry);
    // Ends the drop-down; with OK on "Customise..." the colour chooser decides.
    void end(bool ok);

    int entryAt(const QPoint &pos) const;
    QRect cellRect(int index) const;

Q_SIGNALS:
    void selectionChanged(quint32 colour);
    void ended(bool ok, quint32 colour);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool event(QEvent *event) override;

private:
    void layOut();
    QRect entryRect(int entry) const;

    PaletteShape m_shape;
    QString m_automaticText;
    QString m_customiseText;
    ColourRef m_initial;
    ColourRef m_chosen;
    int m_current = kPaletteNone;
    int m_margin = 2;
    int m_box = 18;
    QRect m_automaticRect;
    QRect m_customiseRect;
    int m_gridTop = 0;
    bool m_ended = false;
};

} // namespace zephyrum
