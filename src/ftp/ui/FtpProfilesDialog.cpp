/*
 * A dialog that edits a profile tree in a QTreeWidget. Each item holds only an integer id into
 * m_profiles; the right-hand fields show the single selected site. On every selection change,
 * storeFields writes the fields back into the profile that was shown, and showFields then loads
 * the new one. Renames, moves and deletions change only the widget. Connect and Close rebuild
 * m_tree from the widget in display order, and Connect also records the chosen site's slash-joined
 * path.
 */
#include "ftp/ui/FtpProfilesDialog.h"

#include "base/Numbers.h"
#include "document/UserPrompts.h"
#include "ftp/ui/FtpAdvancedDialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>
#include <set>

namespace zephyrum {

namespace {

// Each item stores its m_profiles key under this role. Its text holds the name, and the map holds
// everything else.
constexpr int kIdRole = Qt::UserRole;

} // namespace

CFtpProfilesDialog::CFtpProfilesDialog(const CFtpProfileTree &tree, std::string anonymousPassword,
                                       CUserPrompts *prompts, QWidget *parent)
    : QDialog(parent)
    , m_tree(tree)
    , m_anonymousPassword(std::move(anonymousPassword))
    , m_prompts(prompts)
{
    setWindowTitle(QStringLiteral("FTP Profiles"));
    setSizeGripEnabled(true);

    m_treeWidget = new QTreeWidget(this);
    m_treeWidget->setObjectName(QStringLiteral("ProfileTree"));
    m_treeWidget->setHeaderHidden(true);
    // Several items can be picked for one delete. While more than one is selected,
    // onSelectionChanged leaves no current site, so the fields are blanked.
    m_treeWidget->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Moves happen in the widget only. addItem lets only headings accept drops, and rebuild reads
    // the new order back.
    m_treeWidget->setDragDropMode(QAbstractItemView::InternalMove);
    // An in-place rename changes only the item's text. rebuild and pathOf read the name from that
    // text, not from the map.
    m_treeWidget->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    // The filter turns the Delete key into deleteSelected.
    m_treeWidget->installEventFilter(this);

    m_host = new QLineEdit(this);
    m_user = new QLineEdit(this);
    m_password = new QLineEdit(this);
    m_password->setEchoMode(QLineEdit::Password);
    m_directory = new QLineEdit(this);
    m_comment = new QLineEdit(this);
    m_anonymous = new QCheckBox(QStringLiteral("Anon&ymous"), this);
    m_ascii = new QRadioButton(QStringLiteral("ASC&II"), this);
    m_binary = new QRadioButton(QStringLiteral("&Binary"), this);
    auto *mode = new QGroupBox(QStringLiteral("&Transfer mode"), this);
    auto *modeLayout = new QHBoxLayout(mode);
    modeLayout->addWidget(m_ascii);
    modeLayout->addWidget(m_binary);

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Host na&me"), m_host);
    fields->addRow(QStringLiteral("&User"), m_user);
    fields->addRow(QStringLiteral("Pass&word"), m_password);
    fields->addRow(QString(), m_anonymous);
    fields->addRow(QStringLiteral("&Sub-directory"), m_directory);
    fields->addRow(QStringLiteral("Comment"), m_comment);
    fields->addRow(mode);

    auto *newSite = new QPushButton(QStringLiteral("&New site"), this);
    auto *newFolder = new QPushButton(QStringLiteral("New &Folder"), this);
    m_connect = new QPushButton(QStringLiteral("&Connect"), this);
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    m_advanced = new QPushButton(QStringLiteral("&Advanced..."), this);
    auto *help = new QPushButton(QStringLiteral("&Help"), this);
    m_connect->setDefault(true);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {newSite, newFolder, m_connect, close, m_advanced, help})
        buttons->addWidget(b);
    buttons->addStretch();

    auto *right = new QVBoxLayout;
    right->addLayout(fields);
    right->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_treeWidget, 1);
    layout->addLayout(right, 1);
    layout->addLayout(buttons);

    // The items are built before any handler is connected, so adding them and setting their text
    // reaches no slot.
    fill(nullptr, m_tree.TopLevel());

    connect(m_treeWidget, &QTreeWidget::itemSelectionChanged, this, &CFtpProfilesDialog::onSelectionChanged);
    // Setting the fixed text fires itemChanged again, but the text then has no '/', so it stops
    // after one pass. For example, "a/b" becomes "a_b".
    connect(m_treeWidget, &QTreeWidget::itemChanged, this, [](QTreeWidgetItem *item, int) {
        // A name is one step of a profile's path: it cannot hold the separator.
        if (item->text(0).contains(QLatin1Char('/')))
            item->setText(0, item->text(0).replace(QLatin1Char('/'), QLatin1Char('_')));
    });
    connect(m_anonymous, &QCheckBox::clicked, this, &CFtpProfilesDialog::onAnonymousClicked);
    connect(newSite, &QPushButton::clicked, this, &CFtpProfilesDialog::newSite);
    connect(newFolder, &QPushButton::clicked, this, &CFtpProfilesDialog::newFolder);
    connect(m_connect, &QPushButton::clicked, this, &CFtpProfilesDialog::connectSelected);
    connect(close, &QPushButton::clicked, this, &CFtpProfilesDialog::closeDialog);
    connect(m_advanced, &QPushButton::clicked, this, &CFtpProfilesDialog::openAdvanced);
    connect(help, &QPushButton::clicked, this, &CFtpProfilesDialog::helpRequested);
    // With no current site, showFields blanks and disables the fields.
    showFields();
}

// at() throws for an unknown id. Ids are never erased from the map, so every item's id, even a
// deleted one's, is still present.
const CFtpProfile &CFtpProfilesDialog::profileOf(const QTreeWidgetItem *item) const
{
    return m_profiles.at(item->data(0, kIdRole).toInt());
}

// Ids come from m_nextId, which only grows, so no two items share an id. The profile is stored by
// value in the map.
QTreeWidgetItem *CFtpProfilesDialog::addItem(QTreeWidgetItem *parent, const CFtpProfile &profile, bool expanded)
{
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_treeWidget);
    const int id = m_nextId++;
    m_profiles[id] = profile;
    item->setData(0, kIdRole, id);
    item->setText(0, QString::fromStdString(profile.m_name));
    item->setIcon(0, style()->standardIcon(profile.m_heading ? QStyle::SP_DirIcon : QStyle::SP_DriveNetIcon));
    // Only headings take other items inside them.
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemIsDragEnabled;
    if (profile.m_heading)
        flags |= Qt::ItemIsDropEnabled;
    item->setFlags(flags);
    item->setExpanded(expanded);
    return item;
}

// Depth-first over the nodes, keeping their order. An item's expansion is set from its node once
// its children have been added.
void CFtpProfilesDialog::fill(QTreeWidgetItem *parent, const CFtpProfileTree::Nodes &nodes)
{
    for (const auto &node : nodes) {
        QTreeWidgetItem *item = addItem(parent, node->profile, false);
        fill(item, node->children);
        item->setExpanded(node->expanded);
    }
}

// For example, with a site inside heading "Work" selected, the new item goes into "Work". With
// nothing selected, it goes to the top level.
QTreeWidgetItem *CFtpProfilesDialog::newItem(bool heading)
{
    // Inside the selected heading, or beside the selected site; else at the top.
    QTreeWidgetItem *parent = m_treeWidget->currentItem();
    if (parent && !profileOf(parent).m_heading)
        parent = parent->parent();
    CFtpProfile profile;
    profile.m_heading = heading;
    profile.m_name = heading ? "(new header)" : "(new profile)";
    QTreeWidgetItem *item = addItem(parent, profile, false);
    if (parent)
        parent->setExpanded(true);
    // The new item becomes the only selection, so onSelectionChanged makes it current when it is a
    // site.
    m_treeWidget->clearSelection();
    m_treeWidget->setCurrentItem(item);
    item->setSelected(true);
    return item;
}

void CFtpProfilesDialog::newSite()
{
    // The in-place editor opens at once. The typed name then passes through the itemChanged
    // handler.
    m_treeWidget->editItem(newItem(false));
}

void CFtpProfilesDialog::newFolder()
{
    m_treeWidget->editItem(newItem(true));
}

void CFtpProfilesDialog::deleteSelected()
{
    const QList<QTreeWidgetItem *> selected = m_treeWidget->selectedItems();
    if (selected.isEmpty())
        return;
    // The question names the current item when it is selected, and otherwise the first selected
    // one.
    QTreeWidgetItem *named = m_treeWidget->currentItem() && m_treeWidget->currentItem()->isSelected()
                                 ? m_treeWidget->currentItem()
                                 : selected.first();
    const std::string question =
        strprintf("Do you want to delete '%s'%s?", named->text(0).toStdString().c_str(),
                  profileOf(named).m_heading ? " and all its children" : "");
    const bool yes =
        m_prompts
            ? m_prompts->askYesNo(question, true)
            : QMessageBox::question(this, QStringLiteral("Zephyrum"), QString::fromStdString(question),
                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    if (!yes)
        return;
    // An item is skipped when one of its ancestors is also selected, because deleting the ancestor
    // already deletes it. With heading H and its child S both selected, only H is deleted, so S is
    // not freed twice.
    const std::set<const QTreeWidgetItem *> chosen(selected.begin(), selected.end());
    std::vector<QTreeWidgetItem *> doomed;
    for (QTreeWidgetItem *item : selected) {
        bool ancestorChosen = false;
        for (QTreeWidgetItem *up = item->parent(); up && !ancestorChosen; up = up->parent())
            ancestorChosen = chosen.count(up) != 0;
        if (!ancestorChosen)
            doomed.push_back(item);
    }
    // m_current may be among the deleted items. It is cleared first, and signals are blocked, so
    // onSelectionChanged cannot run storeFields on a freed item.
    m_current = nullptr;
    const QSignalBlocker blocker(m_treeWidget);
    for (QTreeWidgetItem *item : doomed)
        delete item; // with its children; their profiles stay unused in the map until the dialog ends
    m_treeWidget->clearSelection();
    // With m_current cleared, this blanks and disables the fields.
    showFields();
}

void CFtpProfilesDialog::openAdvanced()
{
    if (!m_current)
        return;
    // Field edits are stored first, so the advanced dialog starts from them. Its changes are
    // applied only on Accept.
    storeFields();
    CFtpProfile &profile = m_profiles.at(m_current->data(0, kIdRole).toInt());
    CFtpAdvancedDialog dialog(profile, this);
    if (dialog.exec() == QDialog::Accepted)
        dialog.apply(profile);
}

void CFtpProfilesDialog::connectSelected()
{
    storeFields();
    // The path is empty when there is no single current site.
    m_connectPath = m_current ? pathOf(m_current) : std::string();
    // Rebuilding before accept lets the caller read the edited tree and m_connectPath.
    rebuild();
    accept();
}

void CFtpProfilesDialog::closeDialog()
{
    // Close keeps the edits too. It differs from Connect only in leaving the path empty.
    storeFields();
    m_connectPath.clear();
    rebuild();
    accept();
}

bool CFtpProfilesDialog::eventFilter(QObject *watched, QEvent *event)
{
    // While a name is edited in place the keys go to the editor, not here.
    if (watched == m_treeWidget && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        deleteSelected();
        // Returning true consumes the key, so the tree widget does not handle Delete.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CFtpProfilesDialog::onSelectionChanged()
{
    // The fields are written to the previous site before m_current changes. Otherwise the edits
    // would be lost.
    storeFields();
    const QList<QTreeWidgetItem *> selected = m_treeWidget->selectedItems();
    // A heading or a multi-item selection leaves no current site.
    m_current = selected.size() == 1 && !profileOf(selected.first()).m_heading ? selected.first() : nullptr;
    showFields();
}

void CFtpProfilesDialog::onAnonymousClicked(bool checked)
{
    // Only checking fills in the user and password. Unchecking keeps the texts and only masks the
    // password again.
    if (checked) {
        m_user->setText(QStringLiteral("anonymous"));
        m_password->setText(QString::fromStdString(m_anonymousPassword));
        m_password->setEchoMode(QLineEdit::Normal);
    } else {
        m_password->setEchoMode(QLineEdit::Password);
    }
}

void CFtpProfilesDialog::storeFields()
{
    if (!m_current)
        return;
    // Does nothing for headings or with no current site. The name is not stored here, because
    // rebuild takes it from the item text.
    CFtpProfile &p = m_profiles.at(m_current->data(0, kIdRole).toInt());
    p.m_host = m_host->text().toStdString();
    p.m_user = m_user->text().toStdString();
    p.m_password = m_password->text().toStdString();
    p.m_remoteDirectory = m_directory->text().toStdString();
    p.m_comment = m_comment->text().toStdString();
    p.m_anonymous = m_anonymous->isChecked();
    // ASCII is stored as 1 and Binary as 0. showFields treats any nonzero value as ASCII.
    p.m_transferType = m_ascii->isChecked() ? 1 : 0;
}

void CFtpProfilesDialog::showFields()
{
    const bool site = m_current != nullptr;
    // With no current site, a default-constructed profile supplies the empty values.
    CFtpProfile shown;
    if (site)
        shown = profileOf(m_current);
    m_host->setText(QString::fromStdString(shown.m_host));
    m_user->setText(QString::fromStdString(shown.m_user));
    m_password->setText(QString::fromStdString(shown.m_password));
    m_password->setEchoMode(shown.m_anonymous ? QLineEdit::Normal : QLineEdit::Password);
    m_directory->setText(QString::fromStdString(shown.m_remoteDirectory));
    m_comment->setText(QString::fromStdString(shown.m_comment));
    m_anonymous->setChecked(shown.m_anonymous);
    m_ascii->setChecked(shown.m_transferType != 0);
    m_binary->setChecked(shown.m_transferType == 0);
    // The fields, Advanced and Connect are usable only for one selected site.
    for (QWidget *w : std::initializer_list<QWidget *>{m_host, m_user, m_password, m_directory, m_comment, m_anonymous,
                                                        m_ascii, m_binary, m_advanced, m_connect})
        w->setEnabled(site);
}

void CFtpProfilesDialog::rebuild()
{
    // The tree is rebuilt from the widget alone. Profiles of deleted items stay in the map, but no
    // item reaches them, so they are dropped.
    m_tree.Clear();
    // Each item's profile gets its current text as name and is added under its parent's node,
    // keeping the widget's order and expansion.
    const std::function<void(QTreeWidgetItem *, CFtpProfileTree::Node *)> take = [&](QTreeWidgetItem *item,
                                                                                      CFtpProfileTree::Node *parent) {
        CFtpProfile profile = profileOf(item);
        profile.m_name = item->text(0).toStdString();
        CFtpProfileTree::Node *node = m_tree.AddNode(parent, profile);
        node->expanded = item->isExpanded();
        for (int i = 0; i < item->childCount(); ++i)
            take(item->child(i), node);
    };
    for (int i = 0; i < m_treeWidget->topLevelItemCount(); ++i)
        take(m_treeWidget->topLevelItem(i), nullptr);
}

// For example, site "Box" in "Work" in "Clients" gives "Clients/Work/Box". The '/' replacement on
// rename keeps each step free of the separator.
std::string CFtpProfilesDialog::pathOf(const QTreeWidgetItem *item) const
{
    std::string path = item->text(0).toStdString();
    for (const QTreeWidgetItem *up = item->parent(); up; up = up->parent())
        path = up->text(0).toStdString() + "/" + path;
    return path;
}

} // namespace zephyrum
