/*
 * Creates the controls that the Find and the Find & Replace dialogs share and moves the option
 * values between them and the search settings. A subclass lays the controls out, then calls
 * loadOptions, fillBox and updateControls; storeOptions, flags and down read the controls back
 * when a search runs. Turning the regular-expression box on forces the Down direction, and every
 * toggle re-runs updateControls, which a subclass may override.
 */
#include "search/ui/FindDialogBase.h"

#include "search/FindSettings.h"
#include "search/FindText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace zephyrum {

CFindDialogBase::CFindDialogBase(CTextView &view, CFindSettings &settings, SubMatchList &lastSubMatches,
                                 std::function<void()> help, QWidget *parent)
    : QDialog(parent), m_view(view), m_settings(settings), m_lastSubMatches(lastSubMatches),
      m_findBox(new QComboBox(this)), m_matchCase(new QCheckBox(QStringLiteral("Match &case"), this)),
      m_wholeWord(new QCheckBox(QStringLiteral("&Whole words"), this)),
      m_regex(new QCheckBox(QStringLiteral("Regular e&xpression"), this)),
      m_direction(new QGroupBox(QStringLiteral("Direction"), this)),
      m_up(new QRadioButton(QStringLiteral("&Up"), m_direction)),
      m_down(new QRadioButton(QStringLiteral("&Down"), m_direction)),
      m_help(new QPushButton(QStringLiteral("&Help"), this))
{
    m_findBox->setEditable(true);
    // The combo box never adds typed text itself; the history list is rebuilt by fillBox.
    m_findBox->setInsertPolicy(QComboBox::NoInsert);
    m_findBox->setMinimumContentsLength(28);
    m_findBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    auto *directionLayout = new QHBoxLayout(m_direction);
    directionLayout->addWidget(m_up);
    directionLayout->addWidget(m_down);
    m_help->setAutoDefault(false);
    // The function is captured by value; an empty one makes the button do nothing.
    connect(m_help, &QPushButton::clicked, this, [help] {
        if (help)
            help();
    });
    connect(m_regex, &QCheckBox::toggled, this, [this](bool on) {
        // A regular expression is searched forward only.
        if (on)
            m_down->setChecked(true);
        updateControls();
    });
}

void CFindDialogBase::loadOptions()
{
    m_matchCase->setChecked(m_settings.matchCase);
    m_wholeWord->setChecked(m_settings.wholeWord);
    m_regex->setChecked(m_settings.regex);
    (m_settings.regex || m_settings.down ? m_down : m_up)->setChecked(true);
}

void CFindDialogBase::storeOptions()
{
    m_settings.matchCase = m_matchCase->isChecked();
    m_settings.wholeWord = m_wholeWord->isChecked();
    m_settings.regex = m_regex->isChecked();
    m_settings.down = m_down->isChecked();
}

void CFindDialogBase::fillBox(QComboBox *box, const std::vector<std::string> &history, const std::string &first)
{
    QStringList entries;
    if (!first.empty())
        entries.append(QString::fromStdString(first));
    for (const std::string &entry : history) {
        // Skips the history copy of `first`, so history {"b","a"} with first "a" lists "a", "b".
        if (entry != first)
            entries.append(QString::fromStdString(entry));
    }
    box->clear();
    box->addItems(entries);
    // An empty list leaves the box with no selected entry.
    if (box->count() > 0)
        box->setCurrentIndex(0);
}

std::string CFindDialogBase::textOf(const QComboBox *box)
{
    // The edited text, which need not be one of the list's entries.
    return box->currentText().toStdString();
}

void CFindDialogBase::updateControls()
{
    const bool regex = m_regex->isChecked();
    m_wholeWord->setEnabled(!regex);
    // The radio buttons are disabled one by one as well as their group.
    m_direction->setEnabled(!regex);
    m_up->setEnabled(!regex);
    m_down->setEnabled(!regex);
}

std::uint32_t CFindDialogBase::flags() const
{
    // The direction is not part of these flags; down() reports it.
    return findFlags(m_matchCase->isChecked(), m_wholeWord->isChecked(), m_regex->isChecked(), false);
}

bool CFindDialogBase::down() const
{
    return m_down->isChecked();
}

} // namespace zephyrum
