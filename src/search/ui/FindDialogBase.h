#pragma once
// What the Find and the Find & Replace dialogs share: the "Fi&nd what" box with the find history,
// the option check boxes, the direction, the "&Help" button, and the copying of the options from
// and to the search settings.
#include "search/Regex.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace zephyrum {

class CFindSettings;
class CTextView;

class CFindDialogBase : public QDialog {
    Q_OBJECT
public:
    QComboBox *findBox() const { return m_findBox; }
    QCheckBox *matchCaseBox() const { return m_matchCase; }
    QCheckBox *wholeWordBox() const { return m_wholeWord; }
    QCheckBox *regexBox() const { return m_regex; }
    QGroupBox *directionBox() const { return m_direction; }
    QRadioButton *upButton() const { return m_up; }
    QRadioButton *downButton() const { return m_down; }
    QPushButton *helpButton() const { return m_help; }

protected:
    CFindDialogBase(CTextView &view, CFindSettings &settings, SubMatchList &lastSubMatches,
                    std::function<void()> help, QWidget *parent);

    // The options as the settings hold them (the direction Down in regular-expression mode).
    void loadOptions();
    // The options into the settings.
    void storeOptions();
    // Fills a box with a history, `first` (when not empty) moved or added to the top, and selects
    // the first entry.
    static void fillBox(QComboBox *box, const std::vector<std::string> &history, const std::string &first = {});
    static std::string textOf(const QComboBox *box);
    // Whole words and the direction are disabled in regular-expression mode.
    virtual void updateControls();
    // The search flags of the dialog's options (without the direction).
    std::uint32_t flags() const;
    bool down() const;

    CTextView &m_view;
    CFindSettings &m_settings;
    SubMatchList &m_lastSubMatches;
    QComboBox *m_findBox;
    QCheckBox *m_matchCase;
    QCheckBox *m_wholeWord;
    QCheckBox *m_regex;
    QGroupBox *m_direction;
    QRadioButton *m_up;
    QRadioButton *m_down;
    QPushButton *m_help;
};

} // namespace zephyrum
