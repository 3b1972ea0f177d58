/*
 * Builds a dialog that shows a command's menu text above a line edit for its arguments, with a
 * placeholder button beside the box; arguments returns the edited text.
 */
#include "project/ui/ArgumentsDialog.h"

#include "project/ui/PlaceholderMenu.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace zephyrum {

CArgumentsDialog::CArgumentsDialog(const QString &menuText, const QString &arguments, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Project command arguments"));
    m_arguments = new QLineEdit(arguments, this);
    m_arguments->setMinimumWidth(360);
    auto *label = new QLabel(QStringLiteral("&Arguments"), this);
    // The buddy makes Alt+A move focus to the box.
    label->setBuddy(m_arguments);
    auto *row = new QHBoxLayout;
    row->addWidget(m_arguments, 1);
    row->addWidget(makePlaceholderButton(m_arguments, this));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(menuText, this);
    // Plain text keeps a menu text that looks like markup shown literally.
    title->setTextFormat(Qt::PlainText);
    layout->addWidget(title);
    layout->addWidget(label);
    layout->addLayout(row);
    layout->addWidget(buttons);
    // OK and Cancel close the dialog with the accepted or rejected result.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString CArgumentsDialog::arguments() const
{
    return m_arguments->text();
}

} // namespace zephyrum
