#include "project/ui/ProjectDlg.h"

#include "project/ui/CommandFields.h"

#include "base/Numbers.h"
#include "project/ui/PlaceholderMenu.h"
#include "runner/ProgramSearch.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zephyrum {

namespace {

QWidget *withButtons(QWidget *parent, QLineEdit *box, std::initializer_list<QWidget *> buttons)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box, 1);
    for (QWidget *b : buttons)
        layout->addWidget(b);
    return row;
}

} // namespace

CProjectDlg::CProjectDlg(const CProjectCmds &commands, std::string folder, QWidget *parent)
    : QDialog(parent), m_cmds(commands), m_folder(std::move(folder))
{
    setWindowTitle(QStringLiteral("Project Settings"));
    askToChange = [this](const QString &question) {
        return QMessageBox::warning(this, QStringLiteral("Zephyrum"), question, QMessageBox::Yes | QMessageBox::No)
               == QMessageBox::Yes;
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

    m_command = new QLineEdit(this);
    m_command->setObjectName(QStringLiteral("command"));
    m_arguments = new QLineEdit(this);
    m_arguments->setObjectName(QStringLiteral("arguments"));
    m_directory = new QLineEdit(this);
    m_filePattern = new QLineEdit(this);
    m_linePattern = new QLineEdit(this);
    m_useOutput = new QCheckBox(QStringLiteral("&Use output window"), this);
    m_prompt = new QCheckBox(QStringLiteral("&Prompt for arguments"), this);
    m_closeOnExit = new QCheckBox(QStringLiteral("Close on e&xit"), this);
    auto *browseCommand = new QToolButton(this);
    browseCommand->setText(QStringLiteral("..."));
    auto *browseFolder = new QToolButton(this);
    browseFolder->setText(QStringLiteral("..."));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Command line"), withButtons(this, m_command, {browseCommand}));
    form->addRow(QStringLiteral("&Arguments"), withButtons(this, m_arguments, {makePlaceholderButton(m_arguments, this)}));
    form->addRow(QStringLiteral("&Directory"), withButtons(this, m_directory, {browseFolder}));
    auto *switches = new QVBoxLayout;
    for (QCheckBox *c : {m_useOutput, m_prompt, m_closeOnExit})
        switches->addWidget(c);
    form->addRow(switches);
    auto *patterns = new QGroupBox(QStringLiteral("Error output regex"), this);
    auto *patternForm = new QFormLayout(patterns);
    patternForm->addRow(QStringLiteral("&Filename"), m_filePattern);
    patternForm->addRow(QStringLiteral("&Line no."), m_linePattern);
    form->addRow(patterns);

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
    for (QLineEdit *box : {m_command, m_arguments, m_directory, m_filePattern, m_linePattern})
        connect(box, &QLineEdit::textChanged, this, [this] {
            storeEntry();
            updateStates();
        });
    for (QCheckBox *box : {m_useOutput, m_prompt, m_closeOnExit})
        connect(box, &QCheckBox::toggled, this, [this] {
            storeEntry();
            updateStates();
        });
    connect(add, &QPushButton::clicked, this, [this] {
        CProjectCmd fresh;
        fresh.m_menuText = "New command";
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
        m_cmds.m_commands.erase(m_cmds.m_commands.begin() + row);
        delete m_list->takeItem(row);
        showEntry(m_list->currentRow());
    });
    auto move = [this](int by) {
        const int row = m_list->currentRow();
        const int to = row + by;
        if (row < 0 || to < 0 || to >= m_list->count())
            return;
        std::swap(m_cmds.m_commands[static_cast<std::size_t>(row)], m_cmds.m_commands[static_cast<std::size_t>(to)]);
        QListWidgetItem *item = m_list->takeItem(row);
        m_list->insertItem(to, item);
        m_list->setCurrentRow(to);
    };
    connect(m_up, &QPushButton::clicked, this, [move] { move(-1); });
    connect(m_down, &QPushButton::clicked, this, [move] { move(1); });
    connect(browseCommand, &QToolButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Command line"), QString(),
                                                          QStringLiteral("All Files (*)"));
        if (!path.isEmpty())
            m_command->setText(path);
    });
    connect(browseFolder, &QToolButton::clicked, this, [this] {
        const QString path = QFileDialog::getExistingDirectory(this, QStringLiteral("Initial directory"), m_directory->text());
        if (!path.isEmpty())
            m_directory->setText(path);
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &CProjectDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CProjectDlg::reject);
    m_list->setCurrentRow(m_cmds.m_commands.empty() ? -1 : 0);
    showEntry(m_list->currentRow());
}

CCommandFields CProjectDlg::fields() const
{
    return {m_command, m_arguments, m_directory, m_filePattern, m_linePattern, m_useOutput, m_prompt, m_closeOnExit};
}

CProjectCmd *CProjectDlg::current()
{
    const int row = m_list->currentRow();
    return row >= 0 && row < static_cast<int>(m_cmds.m_commands.size()) ? &m_cmds.m_commands[static_cast<std::size_t>(row)]
                                                                         : nullptr;
}

void CProjectDlg::showEntry(int)
{
    const CProjectCmd *cmd = current();
    m_showing = true;
    fields().show(cmd);
    m_showing = false;
    updateStates();
}

void CProjectDlg::storeEntry()
{
    CProjectCmd *cmd = current();
    if (m_showing || !cmd)
        return;
    fields().store(*cmd);
}

void CProjectDlg::updateStates()
{
    const bool any = current() != nullptr;
    for (QWidget *w : std::initializer_list<QWidget *>{m_command, m_arguments, m_directory, m_prompt, m_remove})
        w->setEnabled(any);
    m_up->setEnabled(any && m_list->currentRow() > 0);
    m_down->setEnabled(any && m_list->currentRow() + 1 < m_list->count());
    const std::string folder = m_directory->text().isEmpty() ? m_folder : m_directory->text().toStdString();
    const bool console = any && IsConsoleProgram(m_command->text().toStdString(), nullptr, folder);
    m_useOutput->setEnabled(console);
    if (!console && m_useOutput->isChecked() && !m_showing && any) {
        m_useOutput->setChecked(false); // stores and comes back here
        return;
    }
    const bool captured = console && m_useOutput->isChecked();
    m_filePattern->setEnabled(captured);
    m_linePattern->setEnabled(captured);
    m_closeOnExit->setEnabled(console && !m_useOutput->isChecked());
}

QString CProjectDlg::findingsText() const
{
    QStringList lines;
    int count = 0;
    for (const CProjectCmd &cmd : m_cmds.m_commands) {
        const std::string folder = cmd.m_folder.empty() ? m_folder : cmd.m_folder;
        if (!FindProgram(cmd.command(), nullptr, folder).empty())
            continue;
        if (++count <= 9)
            lines.append(QString::fromStdString(
                strprintf("I cannot find the command \"%s\" for the menu entry \"%s\".",
                          cmd.command().c_str(), cmd.m_menuText.c_str())));
    }
    QString out = lines.join(QLatin1Char('\n'));
    if (count > 9)
        out += QStringLiteral("\nmore...");
    return count == 1 ? QStringLiteral("%1\n\nDo you want to change this?").arg(out)
         : count > 1  ? QStringLiteral("The following items look kind of funny...\n\n%1\n\nDo you want to change any them?").arg(out)
                      : QString();
}

void CProjectDlg::accept()
{
    const QString question = findingsText();
    if (!question.isEmpty() && askToChange(question))
        return;
    // The list's texts are the menu texts.
    for (int row = 0; row < m_list->count() && row < static_cast<int>(m_cmds.m_commands.size()); ++row)
        m_cmds.m_commands[static_cast<std::size_t>(row)].m_menuText =
            (m_list->item(row)->text()).toStdString();
    QDialog::accept();
}

} // namespace zephyrum
