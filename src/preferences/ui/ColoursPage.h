#pragma once
// The colours page: syntax colouring on or off, the 22 colour items with their colours and
// styles, and the colour schemes. It edits a copy of the items and of the scheme list; nothing
// reaches the preferences until the dialog applies.
#include "preferences/Preferences.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace zephyrum {

class CColourPicker;
class CUserPrompts;

class CPrefsColoursPage : public QWidget {
    Q_OBJECT
public:
    CPrefsColoursPage(CUserPrompts &prompts, QWidget *parent = nullptr);

    void load(const CPreferences &prefs);
    void store(CPreferences &prefs) const;

    const ColourItems &items() const { return m_items; }
    const CColourSchemes &schemes() const { return m_schemes; }
    bool modified() const { return m_modified; }
    // The scheme chosen in the box; empty for none.
    QString selectedScheme() const;

    // What the page's buttons do, callable from tests.
    void chooseScheme(const QString &name);
    bool saveScheme(const QString &name);
    bool deleteSelectedScheme();
    void setDefaultBackground();
    void selectItem(int index);
    void setItemColours(ColourRef foreground, ColourRef background);

    QPushButton *saveButton() const { return m_save; }
    QPushButton *deleteButton() const { return m_delete; }

private:
    void fillSchemeBox(const QString &select);
    void showItem();
    void takeControls();
    void updateButtons();

    CUserPrompts &m_prompts;
    ColourItems m_items{};
    CColourSchemes m_schemes;
    bool m_modified = false;
    bool m_filling = false;
    int m_item = 0;

    QCheckBox *m_useSyntax;
    QComboBox *m_schemeBox;
    QLineEdit *m_name;
    QPushButton *m_save;
    QPushButton *m_delete;
    QListWidget *m_list;
    CColourPicker *m_foreground;
    CColourPicker *m_background;
    QCheckBox *m_bold;
    QCheckBox *m_italics;
    QCheckBox *m_underline;
    QPushButton *m_defaultBackground;
    QLabel *m_sample;
};

} // namespace zephyrum
