/*
 * Edits a copy of the project's commands, with a list of menu texts on the left and a
 * CCommandFields form on the right. Row i of the list stands for m_cmds.m_commands[i], and add,
 * remove and move change both together. Choosing a row fills the form while m_showing is set, so
 * the edit signals that filling raises are not stored. Each real edit stores into the current
 * command and then recomputes which boxes are enabled.
 */
#include "project/ui/ProjectDlg.h"

#include "base/Numbers.h"
#include "runner/ProgramSearch.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace zephyrum {

CProjectDlg::CProjectDlg(const CProjectCmds &commands, std::string folder, QWidget *parent)
    : QDialog(parent), m_cmds(commands), m_folder(std::move(folder))
{
    setWindowTitle(QStringLiteral("Project Settings"));
    // Public so the question can be answered without a message box; a true answer keeps the dialog
    // open.
    askToChange = [this](const QString &question) {
        return QMessageBox::warning(this, QStringLiteral("Zephyrum"), question,
                                    QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("menuTexts"));
    auto *add = new QPushButton(QStringLiteral("&New"), this);
    m_remove = new QPushButton(QStringLiteral("Remo&ve"), this);
    m_up = new QPushButton(QStringLiteral("U&p"), this);
    m_down = new QPushButton(QStringLiteral("Do&wn"), this);
    auto *listButtons = new QHBoxLayout;
    for (QPushButton *b : {add, m_remove, m_up, m_down})
        listButtons->addWidget(b);
    auto *listLabel = new QLabel(QStringLiteral("&Menu Text"), this);
    listLabel->setBuddy(m_list);

    auto *form = new QFormLayout;
    m_fields = CCommandFields::addTo(form, this);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto *left = new QVBoxLayout;
    left->addWidget(listLabel);
    left->addWidget(m_list, 1);
    left->addLayout(listButtons);
    auto *top = new QHBoxLayout;
    top->addLayout(left);
    top->addLayout(form, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);

    // One editable item per command, in vector order, so an in-place rename maps straight to the
    // command with the same index.
    for (const CProjectCmd &cmd : m_cmds.m_commands) {
        auto *item = new QListWidgetItem(QString::fromStdString(cmd.m_menuText), m_list);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    connect(m_list, &QListWidget::currentRowChanged, this, &CProjectDlg::showEntry);
    connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        const int row = m_list->row(item);
        if (row >= 0 && row < static_cast<int>(m_cmds.m_commands.size()))
            m_cmds.m_commands[static_cast<std::size_t>(row)].m_menuText = item->text().toStdString();
    });
    // Every user edit first writes the boxes into the current command and then refreshes the
    // enabled states, which can depend on what was just typed.
    m_fields.onEdited(this, [this] {
        storeEntry();
        updateStates();
    });
    connect(add, &QPushButton::clicked, this, [this] {
        CProjectCmd fresh;
        fresh.m_menuText = "New command";
        // The command is appended before its item exists, so when setCurrentItem moves to the new
        // row, current() already finds it and the form shows the fresh command.
        m_cmds.m_commands.push_back(fresh);
        auto *item = new QListWidgetItem(QStringLiteral("New command"), m_list);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        m_list->setCurrentItem(item);
        m_list->editItem(item);
    });
    connect(m_remove, &QPushButton::clicked, this, [this] {
        const int row = m_list->currentRow();
        if (row < 0)
            return;
        // The vector shrinks before the item is taken, so any row change during takeItem already
        // indexes the shortened list; showEntry then shows whichever row is current, or empties
        // the form at -1.
        m_cmds.m_commands.erase(m_cmds.m_commands.begin() + row);
        delete m_list->takeItem(row);
        showEntry(m_list->currentRow());
    });
    auto move = [this](int by) {
        const int row = m_list->currentRow();
        const int to = row + by;
        // Moving row 0 up gives to = -1, and moving the last row down gives to = count; both are
        // ignored.
        if (row < 0 || to < 0 || to >= m_list->count())
            return;
        std::swap(m_cmds.m_commands[static_cast<std::size_t>(row)],
                  m_cmds.m_commands[static_cast<std::size_t>(to)]);
        QListWidgetItem *item = m_list->takeItem(row);
        m_list->insertItem(to, item);
        m_list->setCurrentRow(to);
    };
    connect(m_up, &QPushButton::clicked, this, [move] { move(-1); });
    connect(m_down, &QPushButton::clicked, this, [move] { move(1); });
    connect(buttons, &QDialogButtonBox::accepted, this, &CProjectDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CProjectDlg::reject);
    // With no commands, no row is current, which empties and disables the form.
    m_list->setCurrentRow(m_cmds.m_commands.empty() ? -1 : 0);
    showEntry(m_list->currentRow());
}

CProjectCmd *CProjectDlg::current()
{
    const int row = m_list->currentRow();
    return row >= 0 && row < static_cast<int>(m_cmds.m_commands.size())
               ? &m_cmds.m_commands[static_cast<std::size_t>(row)]
               : nullptr;
}

// The row argument is ignored, because current() reads the row from the list.
void CProjectDlg::showEntry(int)
{
    const CProjectCmd *cmd = current();
    // While this is set, storeEntry ignores the edit signals that filling the boxes emits, so
    // showing a command never writes it back.
    m_showing = true;
    m_fields.show(cmd);
    m_showing = false;
    updateStates();
}

void CProjectDlg::storeEntry()
{
    CProjectCmd *cmd = current();
    if (m_showing || !cmd)
        return;
    m_fields.store(*cmd);
}

void CProjectDlg::updateStates()
{
    const bool any = current() != nullptr;
    m_fields.setEnabled(any);
    m_remove->setEnabled(any);
    m_up->setEnabled(any && m_list->currentRow() > 0);
    m_down->setEnabled(any && m_list->currentRow() + 1 < m_list->count());
    // An empty start folder means the project folder, and the program is looked up from there.
    const std::string folder =
        m_fields.directory->text().isEmpty() ? m_folder : m_fields.directory->text().toStdString();
    const bool console = any && IsConsoleProgram(m_fields.command->text().toStdString(), nullptr, folder);
    m_fields.useOutput->setEnabled(console);
    // Capturing output needs a console program. The box is unchecked here only for a user edit,
    // because that uncheck emits an edit that stores and re-enters this method, so this call
    // stops.
    if (!console && m_fields.useOutput->isChecked() && !m_showing && any) {
        m_fields.useOutput->setChecked(false); // stores and comes back here
        return;
    }
    const bool captured = console && m_fields.useOutput->isChecked();
    m_fields.filePattern->setEnabled(captured);
    m_fields.linePattern->setEnabled(captured);
    // Close on exit applies only to a console program whose output is not captured.
    m_fields.closeOnExit->setEnabled(console && !m_fields.useOutput->isChecked());
}

QString CProjectDlg::findingsText() const
{
    QStringList lines;
    int count = 0;
    for (const CProjectCmd &cmd : m_cmds.m_commands) {
        const std::string folder = cmd.m_folder.empty() ? m_folder : cmd.m_folder;
        if (!FindProgram(cmd.command(), nullptr, folder).empty())
            continue;
        // Only the first nine are listed: with 12 commands missing, nine lines appear, followed by
        // "more...".
        if (++count <= 9)
            lines.append(QString::fromStdString(
                strprintf("I cannot find the command \"%s\" for the menu entry \"%s\".",
                          cmd.command().c_str(), cmd.m_menuText.c_str())));
    }
    QString out = lines.join(QLatin1Char('\n'));
    if (count > 9)
        out += QStringLiteral("\nmore...");
    // One missing command gives the short question and several give the longer one. None gives an
    // empty string, so accept() asks nothing.
    return count == 1 ? QStringLiteral("%1\n\nDo you want to change this?").arg(out)
           : count > 1
               ? QStringLiteral(
                     "The following items look kind of funny...\n\n%1\n\nDo you want to change any them?")
                     .arg(out)
               : QString();
}

void CProjectDlg::accept()
{
    const QString question = findingsText();
    // A true answer keeps the dialog open for changes. Otherwise the list texts are copied into
    // the commands and the dialog closes.
    if (!question.isEmpty() && askToChange(question))
        return;
    // The list's texts are the menu texts.
    for (int row = 0; row < m_list->count() && row < static_cast<int>(m_cmds.m_commands.size()); ++row)
        m_cmds.m_commands[static_cast<std::size_t>(row)].m_menuText = m_list->item(row)->text().toStdString();
    QDialog::accept();
}

} // namespace zephyrum
