/*
 * Builds a two-page dialog that edits the main frame's toolbars directly: the Toolbars page lists
 * every toolbar with a check box for its visibility and buttons for new, rename and delete, and
 * the Commands page pairs a category box with its command list and a toolbar box with that
 * toolbar's buttons. Each list item carries either a QToolBar pointer (stored as QObject*) or a
 * command id in Qt::UserRole. Every edit reads the frame's id list, changes it, writes it back and
 * then rebuilds the lists through fillToolbars or fillButtons, so the widgets always mirror the
 * frame. An optional Tools page is added by addToolsPage and committed only through
 * closeAccepting.
 */
#include "app/ui/CustomiseDialog.h"

#include "commands/CommandRegistry.h"
#include "app/ui/MainFrame.h"
#include "app/ui/ToolsCommand.h"
#include "project/ui/ToolsPage.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace zephyrum {

namespace {

// Drops every ampersand so menu mnemonics don't show in the lists, e.g. "&Open..." becomes
// "Open...".
QString plainLabel(const QString &label)
{
    QString text = label;
    text.remove(QLatin1Char('&'));
    return text;
}

} // namespace

CCustomiseDialog::CCustomiseDialog(CMainFrame &frame, QWidget *parent) : QDialog(parent), m_frame(frame)
{
    setWindowTitle(QStringLiteral("Customise"));
    setSizeGripEnabled(true);
    auto *tabs = new QTabWidget(this);
    m_tabs = tabs;

    // Toolbars page.
    auto *barsPage = new QWidget(tabs);
    m_toolbars = new QListWidget(barsPage);
    m_toolbars->setObjectName(QStringLiteral("ToolbarList"));
    auto *newButton = new QPushButton(QStringLiteral("&New..."), barsPage);
    auto *renameButton = new QPushButton(QStringLiteral("&Rename..."), barsPage);
    auto *deleteButton = new QPushButton(QStringLiteral("&Delete"), barsPage);
    auto *barButtons = new QVBoxLayout;
    for (QPushButton *b : {newButton, renameButton, deleteButton})
        barButtons->addWidget(b);
    barButtons->addStretch();
    auto *barsLayout = new QHBoxLayout(barsPage);
    barsLayout->addWidget(m_toolbars, 1);
    barsLayout->addLayout(barButtons);
    tabs->addTab(barsPage, QStringLiteral("&Toolbars"));

    // Commands page.
    auto *commandsPage = new QWidget(tabs);
    m_target = new QComboBox(commandsPage);
    m_category = new QComboBox(commandsPage);
    m_commands = new QListWidget(commandsPage);
    m_buttons = new QListWidget(commandsPage);
    auto *add = new QPushButton(QStringLiteral("&Add >"), commandsPage);
    auto *separator = new QPushButton(QStringLiteral("&Separator >"), commandsPage);
    auto *remove = new QPushButton(QStringLiteral("< Re&move"), commandsPage);
    auto *up = new QPushButton(QStringLiteral("&Up"), commandsPage);
    auto *down = new QPushButton(QStringLiteral("D&own"), commandsPage);
    auto *middle = new QVBoxLayout;
    for (QPushButton *b : {add, separator, remove, up, down})
        middle->addWidget(b);
    middle->addStretch();
    auto *grid = new QGridLayout(commandsPage);
    // Labels with a buddy show their mnemonic underlined instead of a literal ampersand.
    auto *categoryLabel = new QLabel(QStringLiteral("Categor&y:"), commandsPage);
    categoryLabel->setBuddy(m_category);
    auto *toolbarLabel = new QLabel(QStringLiteral("Tool&bar:"), commandsPage);
    toolbarLabel->setBuddy(m_target);
    grid->addWidget(categoryLabel, 0, 0);
    grid->addWidget(m_category, 1, 0);
    grid->addWidget(m_commands, 2, 0);
    grid->addLayout(middle, 2, 1);
    grid->addWidget(toolbarLabel, 0, 2);
    grid->addWidget(m_target, 1, 2);
    grid->addWidget(m_buttons, 2, 2);
    tabs->addTab(commandsPage, QStringLiteral("&Commands"));

    auto *close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(close);
    connect(close, &QDialogButtonBox::rejected, this, &CCustomiseDialog::closeAccepting);

    // Fires when a check box is toggled; fillToolbars blocks this list's signals while it sets the
    // check states, so rebuilding never shows or hides a bar.
    connect(m_toolbars, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        auto *bar = static_cast<QToolBar *>(item->data(Qt::UserRole).value<QObject *>());
        bar->setVisible(item->checkState() == Qt::Checked);
    });
    connect(newButton, &QPushButton::clicked, this, [this] {
        bool ok = false;
        const QString name = QInputDialog::getText(
            this, QStringLiteral("New Toolbar"), QStringLiteral("Toolbar &name:"), QLineEdit::Normal,
            QStringLiteral("User Toolbar %1").arg(m_frame.userToolbars().size() + 1), &ok);
        // Blank or all-space names are ignored; a null result from newToolbar is ignored by
        // selectToolbar.
        if (ok && !name.trimmed().isEmpty())
            selectToolbar(newToolbar(name.trimmed()));
    });
    connect(renameButton, &QPushButton::clicked, this, [this] {
        QListWidgetItem *item = m_toolbars->currentItem();
        if (!item)
            return;
        auto *bar = static_cast<QToolBar *>(item->data(Qt::UserRole).value<QObject *>());
        bool ok = false;
        const QString name = QInputDialog::getText(this, QStringLiteral("Rename Toolbar"),
                                                   QStringLiteral("Toolbar &name:"), QLineEdit::Normal,
                                                   bar->windowTitle(), &ok);
        if (ok && !name.trimmed().isEmpty()) {
            bar->setWindowTitle(name.trimmed());
            // Rebuilds both the Toolbars list and the Toolbar box, which show the title in
            // separate items.
            fillToolbars();
        }
    });
    connect(deleteButton, &QPushButton::clicked, this, [this] {
        if (QListWidgetItem *item = m_toolbars->currentItem())
            deleteToolbar(static_cast<QToolBar *>(item->data(Qt::UserRole).value<QObject *>()));
    });
    // Rename and Delete are enabled only when the selected bar is one of the frame's user
    // toolbars; with no selection both are disabled.
    auto updateBarButtons = [this, renameButton, deleteButton] {
        QListWidgetItem *item = m_toolbars->currentItem();
        auto *bar = item ? static_cast<QToolBar *>(item->data(Qt::UserRole).value<QObject *>()) : nullptr;
        const auto &user = m_frame.userToolbars();
        const bool isUser = bar && std::find(user.begin(), user.end(), bar) != user.end();
        renameButton->setEnabled(isUser);
        deleteButton->setEnabled(isUser);
    };
    connect(m_toolbars, &QListWidget::currentRowChanged, this, updateBarButtons);
    // Choosing a toolbar on the Commands page lists its buttons.
    connect(m_target, &QComboBox::currentIndexChanged, this, &CCustomiseDialog::fillButtons);
    connect(m_category, &QComboBox::currentIndexChanged, this, &CCustomiseDialog::fillCommands);
    connect(add, &QPushButton::clicked, this, [this] {
        if (QListWidgetItem *item = m_commands->currentItem())
            addCommand(item->data(Qt::UserRole).toInt());
    });
    connect(m_commands, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { addCommand(item->data(Qt::UserRole).toInt()); });
    // Id 0 stands for a separator, shown by fillButtons as a dashed row.
    connect(separator, &QPushButton::clicked, this, [this] { addCommand(0); });
    // currentRow is -1 with no selection; removeButton and moveButton reject any index outside the
    // toolbar's list.
    connect(remove, &QPushButton::clicked, this, [this] { removeButton(m_buttons->currentRow()); });
    connect(up, &QPushButton::clicked, this, [this] { moveButton(m_buttons->currentRow(), -1); });
    connect(down, &QPushButton::clicked, this, [this] { moveButton(m_buttons->currentRow(), +1); });

    m_category->addItems(m_frame.commands().categories());
    fillToolbars();
    fillCommands();
    updateBarButtons();
    resize(620, 420);
}

// Signals from both widgets are blocked during the rebuild, so fillButtons is called by hand at
// the end. The toolbar chosen before is chosen again by pointer.
void CCustomiseDialog::fillToolbars()
{
    QToolBar *keep = currentToolbar();
    QSignalBlocker block(m_toolbars);
    QSignalBlocker blockTarget(m_target);
    m_toolbars->clear();
    m_target->clear();
    for (QToolBar *bar : m_frame.allToolbars()) {
        auto *item = new QListWidgetItem(bar->windowTitle(), m_toolbars);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // isHidden reflects an explicit hide, so the box stays right even while the bar's window
        // is not shown.
        item->setCheckState(bar->isHidden() ? Qt::Unchecked : Qt::Checked);
        item->setData(Qt::UserRole, QVariant::fromValue<QObject *>(bar));
        m_target->addItem(bar->windowTitle(), QVariant::fromValue<QObject *>(bar));
    }
    // With nothing chosen before, or when that toolbar was deleted and findData gives -1, the
    // first toolbar is chosen.
    const int index = keep ? m_target->findData(QVariant::fromValue<QObject *>(keep)) : 0;
    m_target->setCurrentIndex(index < 0 ? 0 : index);
    fillButtons();
}

// Lists the commands of the selected category; each row keeps its command id for Add and
// double-click.
void CCustomiseDialog::fillCommands()
{
    m_commands->clear();
    CCommandRegistry &registry = m_frame.commands();
    for (int id : registry.commandsInCategory(m_category->currentText())) {
        QAction *action = registry.action(id);
        auto *item = new QListWidgetItem(action->icon(), plainLabel(QString::fromUtf8(registry.def(id)->label)),
                                         m_commands);
        item->setData(Qt::UserRole, id);
    }
}

// Row i of the list matches entry i of the frame's id list, separators included, which is what
// removeButton and moveButton rely on.
void CCustomiseDialog::fillButtons()
{
    const int row = m_buttons->currentRow();
    m_buttons->clear();
    QToolBar *bar = currentToolbar();
    if (!bar)
        return;
    CCommandRegistry &registry = m_frame.commands();
    for (int id : m_frame.toolbarCommands(bar)) {
        if (id == 0) {
            m_buttons->addItem(QStringLiteral("----------"));
            continue;
        }
        const CommandDef *def = registry.def(id);
        m_buttons->addItem(new QListWidgetItem(registry.action(id)->icon(),
                                               def ? plainLabel(QString::fromUtf8(def->label)) : QString::number(id)));
    }
    // Keeps the selected row, clamped to the new length: with rows 0 to 4 selected at 4 and that
    // button removed, row 3 is selected; an empty list or no previous selection gives -1.
    m_buttons->setCurrentRow(std::min(row, m_buttons->count() - 1));
}

QToolBar *CCustomiseDialog::currentToolbar() const
{
    // Null when the Toolbar box is empty, since its current data is then invalid.
    return static_cast<QToolBar *>(m_target->currentData().value<QObject *>());
}

// Changing the box's index runs fillButtons through the currentIndexChanged connection.
void CCustomiseDialog::selectToolbar(QToolBar *bar)
{
    if (!bar)
        return;
    const int index = m_target->findData(QVariant::fromValue<QObject *>(bar));
    if (index >= 0)
        m_target->setCurrentIndex(index);
}

QToolBar *CCustomiseDialog::newToolbar(const QString &name)
{
    // The lists are rebuilt before the bar is returned so that selectToolbar can find it in the
    // box.
    QToolBar *bar = m_frame.addUserToolbar(name);
    fillToolbars();
    return bar;
}

void CCustomiseDialog::deleteToolbar(QToolBar *bar)
{
    // If the deleted bar was chosen, fillToolbars falls back to the first toolbar.
    m_frame.removeUserToolbar(bar);
    fillToolbars();
}

void CCustomiseDialog::addCommand(int id)
{
    QToolBar *bar = currentToolbar();
    if (!bar)
        return;
    std::vector<int> ids = m_frame.toolbarCommands(bar);
    ids.push_back(id);
    m_frame.setToolbarCommands(bar, ids);
    fillButtons();
    // Selects the new last row, which is the button just appended.
    m_buttons->setCurrentRow(m_buttons->count() - 1);
}

void CCustomiseDialog::removeButton(int index)
{
    QToolBar *bar = currentToolbar();
    // With no toolbar the list is empty, so every index is rejected.
    std::vector<int> ids = bar ? m_frame.toolbarCommands(bar) : std::vector<int>{};
    if (index < 0 || index >= static_cast<int>(ids.size()))
        return;
    ids.erase(ids.begin() + index);
    m_frame.setToolbarCommands(bar, ids);
    fillButtons();
}

void CCustomiseDialog::moveButton(int index, int delta)
{
    QToolBar *bar = currentToolbar();
    std::vector<int> ids = bar ? m_frame.toolbarCommands(bar) : std::vector<int>{};
    const int to = index + delta;
    // Both the moved entry and its target must lie in the list, e.g. index 0 with delta -1 gives
    // -1 and nothing moves.
    if (index < 0 || to < 0 || index >= static_cast<int>(ids.size()) || to >= static_cast<int>(ids.size()))
        return;
    std::swap(ids[static_cast<size_t>(index)], ids[static_cast<size_t>(to)]);
    m_frame.setToolbarCommands(bar, ids);
    fillButtons();
    // The selection follows the moved button.
    m_buttons->setCurrentRow(to);
}

CToolsPage *CCustomiseDialog::addToolsPage(CToolsCommand &tools)
{
    // m_tools is kept so that closeAccepting can write the accepted tools back.
    m_tools = &tools;
    m_toolsPage = new CToolsPage(tools.tools(), tools.defaultFolder(), m_tabs);
    m_tabs->addTab(m_toolsPage, QStringLiteral("T&ools"));
    return m_toolsPage;
}

void CCustomiseDialog::showToolsPage()
{
    if (m_toolsPage)
        m_tabs->setCurrentWidget(m_toolsPage);
}

// Connected to the button box's rejected signal, which the Close button emits. An unchanged Tools
// page skips validation; a page that fails its checks is brought to the front and the dialog stays
// open.
void CCustomiseDialog::closeAccepting()
{
    if (m_toolsPage && m_toolsPage->isChanged()) {
        CToolsCmds accepted;
        if (!m_toolsPage->accept(accepted)) {
            showToolsPage();
            return;
        }
        m_tools->setTools(accepted);
    }
    accept();
}

} // namespace zephyrum
