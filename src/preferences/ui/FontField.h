#pragma once
// A font as the preferences pages show it: a read-only field with the face name and size, and a
// "..." button that opens the font chooser. The stored face name is kept as it is, even when this
// machine has no such font (the view then falls back to the system's fixed-pitch font).
#include "preferences/Preferences.h"

#include <QDialog>
#include <QWidget>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QToolButton;

namespace zephyrum {

// The size in points a stored font height stands for (0 when the height is left to the system).
int FontPointSize(const FontDesc &font);
// The text of a font field: "%s %dpt", or "(system font)" for an empty face name.
QString FontFieldText(const FontDesc &font);

class CFontField : public QWidget {
    Q_OBJECT
public:
    // `fixedFirst` lists the monospace faces ahead of the others in the chooser.
    explicit CFontField(bool fixedFirst, QWidget *parent = nullptr);

    void setFont(const FontDesc &font);
    const FontDesc &fontDesc() const { return m_font; }
    QToolButton *chooseButton() const { return m_button; }

private:
    void choose();

    bool m_fixedFirst;
    FontDesc m_font;
    QLineEdit *m_text;
    QToolButton *m_button;
};

// The font chooser: every installed face (monospace ones first when asked), a size in points,
// and bold and italic.
class CFontChooser : public QDialog {
    Q_OBJECT
public:
    CFontChooser(const FontDesc &font, bool fixedFirst, QWidget *parent = nullptr);
    FontDesc chosen() const;

private:
    void updateSample();

    FontDesc m_font;
    QListWidget *m_faces;
    QSpinBox *m_size;
    QCheckBox *m_bold;
    QCheckBox *m_italic;
    QLabel *m_sample;
};

} // namespace zephyrum
