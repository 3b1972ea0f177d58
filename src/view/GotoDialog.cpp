/*
 * A dialog that asks for a line number. The entry starts at the given line. OK closes the dialog
 * only when the text names an existing line, and line() then returns that number.
 */
#include "view/GotoDialog.h"

#include "base/Numbers.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace zephyrum {

CGotoDialog::CGotoDialog(int currentLine, int lineCount, QWidget *parent)
    : QDialog(parent), m_entry(new QLineEdit(this)), m_lineCount(lineCount)
{
    setWindowTitle(QStringLiteral("Goto"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("&Line number:"), this);
    // The buddy lets the label's L mnemonic move focus to the entry.
    label->setBuddy(m_entry);
    layout->addWidget(label);
    m_entry->setText(QString::number(currentLine));
    // The text is preselected so that typing a number replaces the current one.
    m_entry->selectAll();
    layout->addWidget(m_entry);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CGotoDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CGotoDialog::reject);
    layout->addWidget(buttons);
}

void CGotoDialog::accept()
{
    const auto value = zephyrum::parseInteger(m_entry->text().trimmed().toStdString());
    // Empty, non-numeric and out-of-range input is refused. With 120 lines, "0" and "121" beep and
    // keep the dialog open, while "120" is accepted.
    if (!value || *value < 1 || *value > m_lineCount) {
        QApplication::beep();
        m_entry->selectAll();
        m_entry->setFocus();
        return;
    }
    // The value lies within 1..m_lineCount here, so the narrowing cast loses nothing.
    m_line = static_cast<int>(*value);
    QDialog::accept();
}

} // namespace zephyrum
