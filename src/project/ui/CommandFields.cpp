#include "project/ui/CommandFields.h"

#include "project/ToolsCmd.h"

#include <QCheckBox>
#include <QLineEdit>

namespace zephyrum {

void CCommandFields::show(const CToolsCmd *cmd) const
{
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
