#include "project/ui/CommandFields.h"

#include "project/ToolsCmd.h"

#include <QCheckBox>
#include <QLineEdit>

namespace zephyrum {

namespace {

QString text(const std::string &bytes)
{
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string bytes(const QString &s)
{
    return s.toUtf8().toStdString();
}

} // namespace

void CCommandFields::show(const CToolsCmd *cmd) const
{
    command->setText(cmd ? text(cmd->command()) : QString());
    arguments->setText(cmd ? text(cmd->m_arguments) : QString());
    directory->setText(cmd ? text(cmd->m_folder) : QString());
    filePattern->setText(cmd ? text(cmd->m_filePattern) : QString());
    linePattern->setText(cmd ? text(cmd->m_linePattern) : QString());
    useOutput->setChecked(cmd && cmd->m_useOutputWindow);
    prompt->setChecked(cmd && cmd->m_promptForArguments);
    closeOnExit->setChecked(cmd && cmd->m_closeOnExit);
}

void CCommandFields::store(CToolsCmd &cmd) const
{
    cmd.setCommand(bytes(command->text()));
    cmd.m_arguments = bytes(arguments->text());
    cmd.m_folder = bytes(directory->text());
    cmd.m_filePattern = bytes(filePattern->text());
    cmd.m_linePattern = bytes(linePattern->text());
    cmd.m_useOutputWindow = useOutput->isChecked();
    cmd.m_promptForArguments = prompt->isChecked();
    cmd.m_closeOnExit = closeOnExit->isChecked();
}

} // namespace zephyrum
