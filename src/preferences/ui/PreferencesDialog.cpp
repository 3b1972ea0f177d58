/*
 * Runs the preferences dialog: a tree of page titles, a header, and a stack into which pages are
 * added the first time they are shown. showPage makes a page with MakePrefsPage into that page's
 * slot of m_bindings and loads those bindings from m_prefs at once. validate and apply walk only
 * the bindings made so far, in page order, and apply broadcasts HintSettingsChanged after writing
 * them all. accept also records the shown page under the state key, which the constructor reads
 * back to pick the first page.
 */
#include "preferences/ui/PreferencesDialog.h"

#include "base/RegKey.h"
#include "document/UserPrompts.h"
#include "preferences/ui/ColoursPage.h"
#include "preferences/ui/PreferencePages.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zephyrum {

namespace {

constexpr std::string_view kActivePage = "Active page";

// Message boxes, for when the caller gives no prompts of its own.
class CBoxPrompts : public CUserPrompts {
public:
    explicit CBoxPrompts(QWidget *parent) : m_parent(parent) {}
    // `defaultNo` picks which button Enter presses; the answer is true only for Yes.
    bool askYesNo(const std::string &text, bool defaultNo) override
    {
        return QMessageBox::question(m_parent, QStringLiteral("Zephyrum"), QString::fromStdString(text),
                                     QMessageBox::Yes | QMessageBox::No,
                                     defaultNo ? QMessageBox::No : QMessageBox::Yes)
            == QMessageBox::Yes;
    }
    void message(const std::string &text, Icon icon) override
    {
        // Any icon other than Information shows as a warning.
        QMessageBox box(icon == Icon::Information ? QMessageBox::Information : QMessageBox::Warning,
                        QStringLiteral("Zephyrum"), QString::fromStdString(text), QMessageBox::Ok, m_parent);
        box.exec();
    }
    // Status texts are dropped, since a message box would interrupt for each one.
    void status(const std::string &) override {}

private:
    QWidget *m_parent;
};

} // namespace

CPreferencesDialog::CPreferencesDialog(CPreferences &prefs, CUserPrompts *prompts, QWidget *parent,
                                       std::string stateKey)
    : QDialog(parent)
    , m_prefs(prefs)
    , m_ownPrompts(prompts ? nullptr : std::make_unique<CBoxPrompts>(this))
    , m_prompts(prompts ? prompts : m_ownPrompts.get())
    , m_stateKey(std::move(stateKey))
    , m_tree(new QTreeWidget(this))
    , m_header(new QLabel(this))
    , m_stack(new QStackedWidget(this))
{
    setWindowTitle(tr("Preferences"));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    m_tree->setMaximumWidth(160);
    for (const QString &title : PrefsPageTitles())
        m_tree->addTopLevelItem(new QTreeWidgetItem(QStringList{title}));
    QFont headerFont = m_header->font();
    headerFont.setBold(true);
    headerFont.setPointSizeF(headerFont.pointSizeF() * 1.2);
    m_header->setFont(headerFont);
    m_header->setAutoFillBackground(true);
    m_header->setBackgroundRole(QPalette::AlternateBase);
    m_header->setMargin(4);

    auto *buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help | QDialogButtonBox::Apply, this);
    buttons->button(QDialogButtonBox::Apply)->setText(tr("&Apply"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CPreferencesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPreferencesDialog::reject);
    connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, [this] { apply(); });
    // Help carries the index of the page shown, so the receiver can open help for that page.
    connect(buttons, &QDialogButtonBox::helpRequested, this, [this] { Q_EMIT helpRequested(m_current); });

    auto *right = new QVBoxLayout;
    right->addWidget(m_header);
    right->addWidget(m_stack, 1);
    auto *top = new QHBoxLayout;
    top->addWidget(m_tree);
    top->addLayout(right, 1);
    auto *column = new QVBoxLayout(this);
    column->addLayout(top, 1);
    column->addWidget(buttons);

    // A tree selection drives showPage; showPage sets the tree item only when it differs, so the
    // two do not call each other in a loop.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item)
            showPage(m_tree->indexOfTopLevelItem(item));
    });

    resize(760, 560);

    // The page shown when the dialog was last closed with OK comes back first.
    std::uint32_t first = 0;
    CRegKey key;
    // When the key is empty, cannot be opened or holds no number, `first` stays 0.
    if (!m_stateKey.empty() && key.Open(HKEY_CURRENT_USER, m_stateKey, KEY_READ))
        key.GetNumber(kActivePage, first);
    // A stored value of 9 or more falls back to page 0; m_current starts at -1, so this first call
    // is never skipped.
    showPage(first < kPrefsPageCount ? static_cast<int>(first) : 0);
}

CPreferencesDialog::~CPreferencesDialog() = default;

bool CPreferencesDialog::hasPage(int index) const
{
    return index >= 0 && index < kPrefsPageCount && m_pages[static_cast<size_t>(index)] != nullptr;
}

QWidget *CPreferencesDialog::page(int index) const
{
    return hasPage(index) ? m_pages[static_cast<size_t>(index)] : nullptr;
}

CPrefsColoursPage *CPreferencesDialog::coloursPage() const
{
    return static_cast<CPrefsColoursPage *>(page(kColoursPage));
}

void CPreferencesDialog::showPage(int index)
{
    // Showing the page already shown does nothing, not even refocusing.
    if (index < 0 || index >= kPrefsPageCount || index == m_current)
        return;
    const auto at = static_cast<size_t>(index);
    if (!m_pages[at]) {
        // Bindings load as soon as the page exists, so it shows stored values; pages never opened
        // have no bindings and are never checked or written.
        QWidget *made = MakePrefsPage(index, m_bindings[at], *m_prompts);
        for (const auto &binding : m_bindings[at])
            binding->load(m_prefs);
        m_stack->addWidget(made);
        m_pages[at] = made;
    }
    m_stack->setCurrentWidget(m_pages[at]);
    m_header->setText(PrefsPageTitles().at(index));
    m_current = index;
    if (QTreeWidgetItem *item = m_tree->topLevelItem(index); item && m_tree->currentItem() != item)
        m_tree->setCurrentItem(item);
    m_pages[at]->setFocus();
}

CPrefBinding *CPreferencesDialog::binding(std::string_view key) const
{
    // The first binding in page order that lists the key wins.
    for (const PrefBindings &list : m_bindings)
        for (const auto &b : list)
            for (std::string_view k : b->keys())
                if (k == key)
                    return b.get();
    return nullptr;
}

bool CPreferencesDialog::validate()
{
    for (int i = 0; i < kPrefsPageCount; ++i) {
        for (const auto &b : m_bindings[static_cast<size_t>(i)]) {
            const QString refusal = b->check();
            if (refusal.isEmpty())
                continue;
            // The first refusal stops the walk: its page is shown before the message, so the user
            // sees the field the message names.
            showPage(i);
            m_prompts->message(refusal.toStdString());
            QWidget *field = b->control();
            field->setFocus();
            // Selecting the text lets the user type a new value over the refused one.
            if (auto *edit = qobject_cast<QLineEdit *>(field))
                edit->selectAll();
            return false;
        }
    }
    return true;
}

bool CPreferencesDialog::apply()
{
    if (!validate())
        return false;
    // Taken before storing so a change to the recent files count can be noticed and the restart
    // note shown.
    const std::uint32_t mrus = m_prefs.mrus;
    for (const PrefBindings &list : m_bindings)
        for (const auto &b : list)
            b->store(m_prefs);
    if (m_prefs.mrus != mrus)
        m_prompts->message(tr("The change to the size of the recent files list\nwill not take effect until the "
                              "next time you start %1")
                               .arg(QStringLiteral("Zephyrum"))
                               .toStdString(),
                           CUserPrompts::Icon::Information);
    // Broadcast once, after every binding has stored, so listeners see one consistent set of
    // values.
    m_prefs.BroadcastChange(HintSettingsChanged);
    return true;
}

void CPreferencesDialog::accept()
{
    if (!apply())
        return;
    CRegKey key;
    // The shown page is saved only when OK succeeds, not on Apply or Cancel.
    if (!m_stateKey.empty() && key.Open(HKEY_CURRENT_USER, m_stateKey, KEY_ALL_ACCESS))
        key.SetNumber(kActivePage, static_cast<std::uint32_t>(m_current));
    QDialog::accept();
}

} // namespace zephyrum
