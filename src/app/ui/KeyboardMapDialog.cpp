/*
 * Shows every command, grouped under its category, with its current keys and its description. Each
 * command row stores its command id under Qt::UserRole, and selectedId reads that id back. Assign,
 * Remove and Reset write to the registry at once and then call fill. fill rebuilds the tree from
 * the registry and keeps the same command selected. updateButtons runs on each change of selection
 * or key, so the buttons follow the current command.
 */
#include "app/ui/KeyboardMapDialog.h"

#include "commands/CommandRegistry.h"
#include "app/ui/ShellPrompts.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zephyrum {

namespace {

QString plainLabel(const QString &label)
{
    QString text = label;
    // Every "&" not followed by another "&" goes, so "E&xit" becomes "Exit" and "&&" becomes "&";
    // a trailing "..." is dropped too, e.g. "Save &As..." gives "Save As".
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    if (text.endsWith(QLatin1String("...")))
        text.chop(3);
    return text;
}

QString keysText(const QList<QKeySequence> &keys)
{
    QStringList parts;
    // Each key is shown in the platform's native form; several keys are joined with ", ".
    for (const QKeySequence &k : keys)
        parts.append(k.toString(QKeySequence::NativeText));
    return parts.join(QStringLiteral(", "));
}

} // namespace

CKeyboardMapDialog::CKeyboardMapDialog(CCommandRegistry &registry, CShellPrompts &prompts, QWidget *parent)
    : QDialog(parent), m_registry(registry), m_prompts(prompts)
{
    setWindowTitle(QStringLiteral("Keyboard Map"));
    setSizeGripEnabled(true);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("CommandList"));
    m_list->setHeaderLabels({QStringLiteral("Command"), QStringLiteral("Keys"), QStringLiteral("Description")});
    m_list->setRootIsDecorated(true);
    m_list->setAllColumnsShowFocus(true);

    m_key = new QKeySequenceEdit(this);
    m_assign = new QPushButton(QStringLiteral("&Assign"), this);
    m_remove = new QPushButton(QStringLiteral("&Remove keys"), this);
    auto *reset = new QPushButton(QStringLiteral("Reset &All"), this);
    auto *keyRow = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("&New key:"), this);
    label->setBuddy(m_key);
    keyRow->addWidget(label);
    keyRow->addWidget(m_key, 1);
    keyRow->addWidget(m_assign);
    keyRow->addWidget(m_remove);
    keyRow->addWidget(reset);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(keyRow);
    layout->addWidget(buttons);

    // The Close button emits rejected, which is taken as accept, so closing the dialog always ends
    // it as accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::accept);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CKeyboardMapDialog::updateButtons);
    connect(m_key, &QKeySequenceEdit::keySequenceChanged, this, &CKeyboardMapDialog::updateButtons);
    // The key field is cleared only when the assignment changed something, so a refused key stays
    // for another try.
    connect(m_assign, &QPushButton::clicked, this, [this] {
        if (assign(selectedId(), m_key->keySequence()))
            m_key->clear();
    });
    connect(m_remove, &QPushButton::clicked, this, [this] { removeKeys(selectedId()); });
    connect(reset, &QPushButton::clicked, this, &CKeyboardMapDialog::resetAll);
    resize(640, 480);
    fill();
}

void CKeyboardMapDialog::fill()
{
    // The selected id is kept before the tree is cleared, and the row with that id becomes current
    // again after the rebuild.
    const int keep = selectedId();
    m_list->clear();
    for (const QString &category : m_registry.categories()) {
        auto *group = new QTreeWidgetItem(m_list, {category});
        // Category rows are enabled but not selectable, and they carry no id, so selectedId gives
        // 0 for them.
        group->setFlags(Qt::ItemIsEnabled);
        for (int id : m_registry.commandsInCategory(category)) {
            QAction *action = m_registry.action(id);
            auto *item = new QTreeWidgetItem(group, {plainLabel(QString::fromUtf8(m_registry.def(id)->label)),
                                                     keysText(action->shortcuts()),
                                                     QString::fromUtf8(m_registry.def(id)->prompt)});
            item->setData(0, Qt::UserRole, id);
            if (id == keep)
                m_list->setCurrentItem(item);
        }
    }
    m_list->expandAll();
    m_list->resizeColumnToContents(0);
    m_list->resizeColumnToContents(1);
    updateButtons();
}

int CKeyboardMapDialog::selectedId() const
{
    const QTreeWidgetItem *item = m_list->currentItem();
    // An item with no stored id, such as a category row, converts to 0, which every caller treats
    // as "no command".
    return item ? item->data(0, Qt::UserRole).toInt() : 0;
}

void CKeyboardMapDialog::updateButtons()
{
    const int id = selectedId();
    // Enabled with a command alone: the key field may report its key only when it loses the
    // focus, which is the very click on "Assign" that must not be lost on a disabled button.
    m_assign->setEnabled(id != 0);
    // Remove is enabled only when the selected command has at least one key.
    m_remove->setEnabled(id != 0 && !m_registry.action(id)->shortcuts().isEmpty());
}

bool CKeyboardMapDialog::assign(int id, const QKeySequence &key)
{
    // With no command or no key, nothing changes.
    if (id == 0 || key.isEmpty())
        return false;
    // Only the first chord of a multi-chord sequence: the editor's commands are single keys.
    const QKeySequence single(key[0]);
    // An owner of 0 means the key is free; a key the command already has changes nothing.
    const int owner = m_registry.commandForShortcut(single);
    if (owner == id)
        return false;
    if (owner != 0) {
        const QString text = QStringLiteral("%1 is the key of \"%2\".\nGive it to \"%3\" instead?")
                                 .arg(single.toString(QKeySequence::NativeText),
                                      plainLabel(QString::fromUtf8(m_registry.def(owner)->label)),
                                      plainLabel(QString::fromUtf8(m_registry.def(id)->label)));
        // No is the default answer, so pressing Enter keeps the key where it is.
        if (m_prompts.ask(text, CShellPrompts::Icon::Question, CShellPrompts::Yes | CShellPrompts::No,
                          CShellPrompts::No) != CShellPrompts::Yes)
            return false;
        // Only this key is taken from the other command; its other keys stay.
        QList<QKeySequence> keys = m_registry.action(owner)->shortcuts();
        keys.removeAll(single);
        m_registry.setShortcuts(owner, keys);
    }
    // The key is added to the command's keys rather than replacing them.
    QList<QKeySequence> keys = m_registry.action(id)->shortcuts();
    keys.append(single);
    m_registry.setShortcuts(id, keys);
    fill();
    return true;
}

void CKeyboardMapDialog::removeKeys(int id)
{
    if (id == 0)
        return;
    // An empty list leaves the command with no keys at all.
    m_registry.setShortcuts(id, {});
    fill();
}

void CKeyboardMapDialog::resetAll()
{
    // An empty map means no custom entries remain.
    m_registry.applyCustomShortcuts({});
    fill();
}

} // namespace zephyrum
