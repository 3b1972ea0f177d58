/*
 * Lays out the Find dialog around the controls that CFindDialogBase creates and runs a search when
 * "&Find" is pressed. The constructor places those controls, loads the saved options, fills the
 * find box from the history with the view's initial text on top, and calls updateControls so the
 * enabled state matches the loaded options.
 */
#include "search/ui/FindDialog.h"

#include "search/FindSettings.h"
#include "search/ui/FindNext.h"
#include "view/TextView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zephyrum {

CFindDlg::CFindDlg(CTextView &view, CFindSettings &settings, SubMatchList &lastSubMatches, std::function<void()> help,
                   QWidget *parent)
    : CFindDialogBase(view, settings, lastSubMatches, std::move(help), parent),
      m_find(new QPushButton(QStringLiteral("&Find"), this))
{
    setWindowTitle(QStringLiteral("Find text..."));
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto *label = new QLabel(QStringLiteral("Fi&nd what:"), this);
    label->setBuddy(m_findBox);

    auto *grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_findBox, 0, 1, 1, 2);
    auto *options = new QVBoxLayout;
    options->addWidget(m_matchCase);
    options->addWidget(m_wholeWord);
    options->addWidget(m_regex);
    grid->addLayout(options, 1, 0, 1, 2);
    grid->addWidget(m_direction, 1, 2, Qt::AlignTop);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_find);
    buttons->addWidget(cancel);
    buttons->addWidget(m_help);
    buttons->addStretch();
    grid->addLayout(buttons, 0, 3, 2, 1);

    // Makes Enter in the find box press "&Find".
    m_find->setDefault(true);
    connect(m_find, &QPushButton::clicked, this, &CFindDlg::onFind);
    connect(cancel, &QPushButton::clicked, this, &CFindDlg::reject);

    loadOptions();
    fillBox(m_findBox, m_settings.findHistory, initialFindText(view, false));
    m_findBox->lineEdit()->selectAll();
    // loadOptions emits the regular-expression box's toggled signal only when its state changes,
    // so this call covers the unchanged case.
    updateControls();
}

void CFindDlg::onFind()
{
    const std::string text = textOf(m_findBox);
    if (text.empty()) {
        // Nothing to find: the dialog stays open.
        CTextView::refuse();
        return;
    }
    // History and options are saved before the search, which is given these settings.
    AddToHistory(m_settings.findHistory, text);
    storeOptions();
    const int result = down() ? FindNextDown(m_view, m_settings, m_lastSubMatches, true)
                              : FindNextUp(m_view, m_settings, m_lastSubMatches, true);
    // A zero result keeps the dialog open for another try.
    if (result != 0)
        accept();
}

} // namespace zephyrum
