#pragma once
// "Project command arguments": asked before a command whose arguments are to be prompted for runs;
// it shows the command's menu text and lets the user change its arguments.
#include <QDialog>

class QLineEdit;

namespace zephyrum {

class CArgumentsDialog : public QDialog {
    Q_OBJECT
public:
    CArgumentsDialog(const QString &menuText, const QString &arguments, QWidget *parent = nullptr);

    QString arguments() const;
    QLineEdit *argumentsBox() const { return m_arguments; }

private:
    QLineEdit *m_arguments;
};

} // namespace zephyrum
