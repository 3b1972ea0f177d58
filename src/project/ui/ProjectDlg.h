#pragma once
// "Project Settings": edits a copy of the project's commands. OK checks that every command can be
// found and, if the user wants, keeps the dialog open to fix them.
#include "project/ProjectCmd.h"

#include "project/ui/CommandFields.h"

#include <QDialog>

#include <functional>

class QListWidget;
class QPushButton;
class QToolButton;

namespace zephyrum {

class CProjectDlg : public QDialog {
    Q_OBJECT
public:
    // `folder`: the project's folder, where relative commands and empty start folders point.
    CProjectDlg(const CProjectCmds &commands, std::string folder, QWidget *parent = nullptr);

    // The edited commands, in list order.
    const CProjectCmds &commands() const { return m_cmds; }
    // The question OK asks (true: change them, the dialog stays); a message box by default.
    std::function<bool(const QString &question)> askToChange;
    // The commands that cannot be found, as the question lists them (empty when all are found).
    QString findingsText() const;

    QListWidget *list() const { return m_list; }
    QLineEdit *commandBox() const { return m_fields.command; }

    void accept() override;

private:
    void showEntry(int row);
    void storeEntry();
    void updateStates();
    CProjectCmd *current();

    CProjectCmds m_cmds;
    std::string m_folder;
    QListWidget *m_list;
    CCommandFields m_fields;
    QPushButton *m_remove, *m_up, *m_down;
    bool m_showing = false;
};

} // namespace zephyrum
