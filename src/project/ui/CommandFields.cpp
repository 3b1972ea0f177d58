/*
 * Builds the edit widgets for one command into a caller's form and ties them to a CToolsCmd: show
 * fills them from a command, store writes them back, and onEdited reports any change. The widgets
 * belong to the given parent, and CCommandFields holds only plain pointers to them, so it can be
 * copied freely but is valid only while the parent lives.
 */
#include "project/ui/CommandFields.h"

#include "project/ToolsCmd.h"
#include "project/ui/PlaceholderMenu.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace zephyrum {

namespace {

// A box with a button to its right, as one form row.
QWidget *boxRow(QWidget *parent, QLineEdit *box, QWidget *button)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    // Zero margins let the row line up with the form's other fields.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box, 1);
    layout->addWidget(button);
    return row;
}

QToolButton *browseButton(QWidget *parent, std::function<void()> browse)
{
    auto *b = new QToolButton(parent);
    b->setText(QStringLiteral("..."));
    // With parent as context, the connection goes away when the parent is destroyed.
    QObject::connect(b, &QToolButton::clicked, parent, std::move(browse));
    return b;
}

} // namespace

CCommandFields CCommandFields::addTo(QFormLayout *form, QWidget *parent)
{
    CCommandFields f;
    f.command = new QLineEdit(parent);
    f.arguments = new QLineEdit(parent);
    f.directory = new QLineEdit(parent);
    f.filePattern = new QLineEdit(parent);
    f.linePattern = new QLineEdit(parent);
    f.useOutput = new QCheckBox(QStringLiteral("&Use output window"), parent);
    f.prompt = new QCheckBox(QStringLiteral("&Prompt for arguments"), parent);
    f.closeOnExit = new QCheckBox(QStringLiteral("Close on e&xit"), parent);

    // The lambdas capture these pointers rather than f, which is a local returned by value.
    QLineEdit *command = f.command;
    QLineEdit *directory = f.directory;
    form->addRow(QStringLiteral("&Command line"),
                 boxRow(parent, command, browseButton(parent, [parent, command] {
                            const QString path =
                                QFileDialog::getOpenFileName(parent, QStringLiteral("Command line"),
                                                             QString(), QStringLiteral("All Files (*)"));
                            // An empty path means the dialog was cancelled, so the box keeps its
                            // text.
                            if (!path.isEmpty())
                                command->setText(path);
                        })));
    form->addRow(QStringLiteral("&Arguments"),
                 boxRow(parent, f.arguments, makePlaceholderButton(f.arguments, parent)));
    form->addRow(QStringLiteral("&Directory"),
                 boxRow(parent, directory, browseButton(parent, [parent, directory] {
                            // The chooser starts at the folder already typed in the box.
                            const QString path = QFileDialog::getExistingDirectory(
                                parent, QStringLiteral("Initial directory"), directory->text());
                            if (!path.isEmpty())
                                directory->setText(path);
                        })));
    // Rows with only a widget span the whole form width.
    for (QCheckBox *c : {f.useOutput, f.prompt, f.closeOnExit})
        form->addRow(c);
    // The patterns that make the command's output lines lead to files (F4, Enter, double-click).
    auto *patterns = new QGroupBox(QStringLiteral("Error output regex"), parent);
    auto *patternForm = new QFormLayout(patterns);
    patternForm->addRow(QStringLiteral("&Filename"), f.filePattern);
    patternForm->addRow(QStringLiteral("&Line no."), f.linePattern);
    form->addRow(patterns);
    return f;
}

void CCommandFields::onEdited(QObject *context, const std::function<void()> &edited) const
{
    for (QLineEdit *box : {command, arguments, directory, filePattern, linePattern})
        QObject::connect(box, &QLineEdit::textChanged, context, edited);
    for (QCheckBox *box : {useOutput, prompt, closeOnExit})
        QObject::connect(box, &QCheckBox::toggled, context, edited);
}

void CCommandFields::setEnabled(bool on) const
{
    // Only these four widgets change; the patterns and the other two boxes stay as they are.
    for (QWidget *w : std::initializer_list<QWidget *>{command, arguments, directory, prompt})
        w->setEnabled(on);
}

void CCommandFields::show(const CToolsCmd *cmd) const
{
    // A null command clears every box and unchecks all three options.
    command->setText(cmd ? QString::fromStdString(cmd->command()) : QString());
    arguments->setText(cmd ? QString::fromStdString(cmd->m_arguments) : QString());
    directory->setText(cmd ? QString::fromStdString(cmd->m_folder) : QString());
    filePattern->setText(cmd ? QString::fromStdString(cmd->m_filePattern) : QString());
    linePattern->setText(cmd ? QString::fromStdString(cmd->m_linePattern) : QString());
    useOutput->setChecked(cmd && cmd->m_useOutputWindow);
    prompt->setChecked(cmd && cmd->m_promptForArguments);
    closeOnExit->setChecked(cmd && cmd->m_closeOnExit);
}

void CCommandFields::store(CToolsCmd &cmd) const
{
    // setCommand trims the command; the other texts are stored as typed, converted to UTF-8.
    cmd.setCommand(command->text().toStdString());
    cmd.m_arguments = arguments->text().toStdString();
    cmd.m_folder = directory->text().toStdString();
    cmd.m_filePattern = filePattern->text().toStdString();
    cmd.m_linePattern = linePattern->text().toStdString();
    cmd.m_useOutputWindow = useOutput->isChecked();
    cmd.m_promptForArguments = prompt->isChecked();
    cmd.m_closeOnExit = closeOnExit->isChecked();
}

} // namespace zephyrum
