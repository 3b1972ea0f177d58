#pragma once
// The Find & Replace dialog ("Find & Replace text..."): the text to find and its replacement with
// their histories, the options, the direction, "Replace in" the selection or the entire file, and
// a status line under the buttons. "&Replace" is enabled, and the default button, only while the
// selection is a match; every button first stores the texts and options in the search settings.
#include "search/ui/FindDialogBase.h"

class QLabel;

namespace zephyrum {

class CReplaceDlg : public CFindDialogBase {
    Q_OBJECT
public:
    CReplaceDlg(CTextView &view, CFindSettings &settings, SubMatchList &lastSubMatches,
                std::function<void()> help = {}, QWidget *parent = nullptr);

    QComboBox *replaceBox() const { return m_replaceBox; }
    QCheckBox *keepCaseBox() const { return m_keepCase; }
    QRadioButton *selectionButton() const { return m_inSelection; }
    QRadioButton *entireFileButton() const { return m_inFile; }
    QPushButton *findButton() const { return m_find; }
    QPushButton *replaceButton() const { return m_replace; }
    QPushButton *replaceAllButton() const { return m_replaceAll; }
    QPushButton *closeButton() const { return m_close; }
    QLabel *statusLine() const { return m_status; }

protected:
    void updateControls() override;

private:
    void storeState();
    void onFind();
    void onReplace();
    void onReplaceAll();
    // After a search: the status line for its result, the match shown above the dialog.
    void reportSearch(int result, const std::string &problem, const char *notFound);
    void makeDefault(QPushButton *button);

    QComboBox *m_replaceBox;
    QCheckBox *m_keepCase;
    QRadioButton *m_inSelection;
    QRadioButton *m_inFile;
    QPushButton *m_find;
    QPushButton *m_replace;
    QPushButton *m_close;
    QPushButton *m_replaceAll;
    QLabel *m_status;
};

} // namespace zephyrum
