/*
 * Drives the Find & Replace dialog on top of CFindDialogBase, which supplies the find box, the
 * option boxes, the direction group and the help button. The constructor adds the replace box,
 * keep case, the scope buttons and the action buttons. It reruns updateControls() on each edit or
 * toggle, which decides which buttons are enabled and which one is the default. Each action first
 * calls storeState(), because FindNextDown and FindNextUp take the pattern and flags from the
 * settings. Results go to the status line instead of message boxes.
 */
#include "search/ui/ReplaceDialog.h"

#include "base/Numbers.h"
#include "document/TextDoc.h"
#include "editor/EditCommands.h"
#include "editor/FindReplace.h"
#include "search/FindSettings.h"
#include "search/ReplaceAll.h"
#include "search/ui/FindNext.h"
#include "view/TextView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zephyrum {

namespace {

// The wait cursor for as long as the object lives.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// Also true for an empty string, since find_first_not_of then finds nothing.
bool isBlank(std::string_view text)
{
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

} // namespace

CReplaceDlg::CReplaceDlg(CTextView &view, CFindSettings &settings, SubMatchList &lastSubMatches,
                         std::function<void()> help, QWidget *parent)
    : CFindDialogBase(view, settings, lastSubMatches, std::move(help), parent), m_replaceBox(new QComboBox(this)),
      m_keepCase(new QCheckBox(QStringLiteral("&Keep case"), this)),
      m_inSelection(new QRadioButton(QStringLiteral("&Selection"))),
      m_inFile(new QRadioButton(QStringLiteral("&Entire file"))),
      m_find(new QPushButton(QStringLiteral("&Find"), this)),
      m_replace(new QPushButton(QStringLiteral("&Replace"), this)),
      m_close(new QPushButton(QStringLiteral("C&lose"), this)),
      m_replaceAll(new QPushButton(QStringLiteral("Replace &All"), this)), m_status(new QLabel(this))
{
    setWindowTitle(QStringLiteral("Find & Replace text..."));
    m_replaceBox->setEditable(true);
    m_replaceBox->setInsertPolicy(QComboBox::NoInsert);
    m_replaceBox->setMinimumContentsLength(28);
    m_replaceBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    auto *findLabel = new QLabel(QStringLiteral("Fi&nd what:"), this);
    findLabel->setBuddy(m_findBox);
    auto *replaceLabel = new QLabel(QStringLiteral("Re&place with:"), this);
    replaceLabel->setBuddy(m_replaceBox);
    auto *replaceIn = new QGroupBox(QStringLiteral("Replace in"), this);
    auto *replaceInLayout = new QHBoxLayout(replaceIn);
    replaceInLayout->addWidget(m_inSelection);
    replaceInLayout->addWidget(m_inFile);

    auto *grid = new QGridLayout(this);
    grid->addWidget(findLabel, 0, 0);
    grid->addWidget(m_findBox, 0, 1, 1, 2);
    grid->addWidget(replaceLabel, 1, 0);
    grid->addWidget(m_replaceBox, 1, 1, 1, 2);
    auto *options = new QVBoxLayout;
    options->addWidget(m_matchCase);
    options->addWidget(m_wholeWord);
    options->addWidget(m_regex);
    options->addWidget(m_keepCase);
    grid->addLayout(options, 2, 0, 2, 2);
    grid->addWidget(m_direction, 2, 2);
    grid->addWidget(replaceIn, 3, 2);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {m_find, m_replace, m_close, m_replaceAll, m_help}) {
        // Without auto-default, moving the focus between buttons does not shift the default, so
        // only makeDefault() decides which button Enter presses.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    grid->addLayout(buttons, 0, 3, 4, 1);
    m_status->setFrameShape(QFrame::StyledPanel);
    // Room for one line of text plus padding, so the frame keeps its height while the label is
    // empty.
    m_status->setMinimumHeight(m_status->fontMetrics().height() + 6);
    grid->addWidget(m_status, 4, 0, 1, 4);

    connect(m_find, &QPushButton::clicked, this, &CReplaceDlg::onFind);
    connect(m_replace, &QPushButton::clicked, this, &CReplaceDlg::onReplace);
    connect(m_replaceAll, &QPushButton::clicked, this, &CReplaceDlg::onReplaceAll);
    connect(m_close, &QPushButton::clicked, this, &CReplaceDlg::reject);

    // The initial text: a selection within one line, or the word under the caret; never blanks.
    std::string initial = initialFindText(view, true);
    if (isBlank(initial))
        initial.clear();
    const CTextRange selection = view.selection();
    // Only a selection spanning several lines enables Selection, and then it is chosen; otherwise
    // Entire file is checked.
    const bool severalLines = view.hasSelection() && selection.start.line != selection.end.line;
    m_inSelection->setEnabled(severalLines);
    (severalLines ? m_inSelection : m_inFile)->setChecked(true);
    loadOptions();
    m_keepCase->setChecked(m_settings.keepCase);
    // The initial text joins the find history before the box is filled from it.
    if (!initial.empty())
        AddToHistory(m_settings.findHistory, initial);
    fillBox(m_findBox, m_settings.findHistory);
    fillBox(m_replaceBox, m_settings.replaceHistory);
    m_findBox->lineEdit()->selectAll();
    m_find->setDefault(true);

    // Any change to the find text, these options or the scope rechecks whether the selection still
    // matches.
    connect(m_findBox, &QComboBox::editTextChanged, this, [this] { updateControls(); });
    for (QCheckBox *box : {m_matchCase, m_wholeWord, m_keepCase})
        connect(box, &QCheckBox::toggled, this, [this] { updateControls(); });
    for (QRadioButton *button : {m_inSelection, m_inFile})
        connect(button, &QRadioButton::toggled, this, [this] { updateControls(); });
    updateControls();
}

void CReplaceDlg::makeDefault(QPushButton *button)
{
    for (QPushButton *b : {m_find, m_replace, m_close, m_replaceAll})
        b->setDefault(b == button);
}

void CReplaceDlg::updateControls()
{
    CFindDialogBase::updateControls();
    // Keep case is disabled in regex mode.
    m_keepCase->setEnabled(!m_regex->isChecked());
    // Replace is enabled only while the selection matches the find text under the current flags.
    // It then becomes the default and hands that role back to Find once the selection stops
    // matching.
    const bool matches = selectionMatches(*m_view.textDoc(), m_view, textOf(m_findBox), flags(), nullptr);
    m_replace->setEnabled(matches);
    if (matches)
        makeDefault(m_replace);
    else if (m_replace->isDefault())
        makeDefault(m_find);
    // Find is disabled while the replacement is limited to the selection.
    m_find->setEnabled(m_inFile->isChecked());
}

void CReplaceDlg::storeState()
{
    const std::string find = textOf(m_findBox);
    const std::string replacement = textOf(m_replaceBox);
    // An empty find text is not stored, but the replacement goes to its history even when empty.
    if (!find.empty())
        AddToHistory(m_settings.findHistory, find);
    AddToHistory(m_settings.replaceHistory, replacement);
    {
        // Refilling the boxes must not count as editing the text.
        const QSignalBlocker blockFind(m_findBox);
        fillBox(m_findBox, m_settings.findHistory, find);
        fillBox(m_replaceBox, m_settings.replaceHistory, replacement);
    }
    storeOptions();
    m_settings.keepCase = m_keepCase->isChecked();
}

void CReplaceDlg::reportSearch(int result, const std::string &problem, const char *notFound)
{
    if (result == FIND_NONE) {
        // notFound is a format with one %s, filled with the find text; a problem reported by the
        // search is shown in its place.
        m_status->setText(QString::fromStdString(problem.empty() ? strprintf(notFound, textOf(m_findBox).c_str())
                                                                 : problem));
        makeDefault(m_close);
        return;
    }
    m_status->setText(result == FIND_WRAPPED ? QStringLiteral("Passed the end of file") : QString());
    // Scrolls the new match clear of the dialog.
    showCaretLineAbove(m_view, *this);
}

void CReplaceDlg::onFind()
{
    // Stored first, because the search reads its pattern and options from the settings.
    storeState();
    if (textOf(m_findBox).empty()) {
        CTextView::refuse();
        return;
    }
    std::string problem;
    const int result = down() ? FindNextDown(m_view, m_settings, m_lastSubMatches, false, &problem)
                              : FindNextUp(m_view, m_settings, m_lastSubMatches, false, &problem);
    reportSearch(result, problem, "Cannot find \"%s\"");
    updateControls();
    // Close is made the default again here, because updateControls() may have made Replace the
    // default for a selection that still matches.
    if (result == FIND_NONE)
        makeDefault(m_close);
}

void CReplaceDlg::onReplace()
{
    storeState();
    if (m_view.isReadOnly()) {
        CTextView::refuse();
        return;
    }
    const std::string find = textOf(m_findBox);
    // The selection is matched again to be sure of it, and for its own groups.
    SubMatchList groups;
    // A selection that no longer matches is refused, and the buttons are rechecked, because the
    // text may have changed since the last update.
    if (!selectionMatches(*m_view.textDoc(), m_view, find, flags(), &groups)) {
        CTextView::refuse();
        updateControls();
        return;
    }
    int result = FIND_NONE;
    std::string problem;
    {
        const WaitCursor wait;
        const ReplaceRequest request{find, textOf(m_replaceBox), flags(), m_keepCase->isChecked()};
        // In regex mode the selection's own groups become the last groups, so later searches and
        // replacements start from them.
        if (m_regex->isChecked())
            m_lastSubMatches = groups;
        // The replacement is computed from the selected text, in Unix line format and with the
        // fresh groups, and applied as one edit command; the next match is then searched in the
        // dialog's direction.
        const std::string selected = m_view.textDoc()->lines().getText(m_view.selection(), TextFormat::Unix);
        m_view.edit().replaceSelectionCommand(ReplacementFor(selected, request, groups), true);
        result = down() ? FindNextDown(m_view, m_settings, m_lastSubMatches, false, &problem)
                        : FindNextUp(m_view, m_settings, m_lastSubMatches, false, &problem);
    }
    // A failed search after a replacement says "No more" rather than "Cannot find".
    reportSearch(result, problem, "No more \"%s\"");
    updateControls();
    if (result == FIND_NONE)
        makeDefault(m_close);
}

void CReplaceDlg::onReplaceAll()
{
    storeState();
    if (m_view.isReadOnly()) {
        CTextView::refuse();
        return;
    }
    const std::string find = textOf(m_findBox);
    ReplaceAllOutcome out;
    {
        const WaitCursor wait;
        const ReplaceRequest request{find, textOf(m_replaceBox), flags(), m_keepCase->isChecked()};
        // Replaces within the selection or the whole file, as the radio buttons say, and records
        // the edits in the view's edit history.
        out = replaceAll(*m_view.textDoc(), m_view, m_view.edit().history(), request, m_inSelection->isChecked());
        // Places the caret again at its own position once the document has changed.
        m_view.placeCaret(m_view.caret());
    }
    // A problem is shown first; zero replacements without a problem means the text was not found.
    if (!out.problem.empty())
        m_status->setText(QString::fromStdString(out.problem));
    else if (out.count > 0)
        m_status->setText(QString::fromStdString(strprintf("Done! %d replacements", out.count)));
    else
        m_status->setText(QString::fromStdString(strprintf("Could not find \"%s\"", find.c_str())));
    updateControls();
    // After Replace All, Close is always the default button.
    makeDefault(m_close);
}

} // namespace zephyrum
