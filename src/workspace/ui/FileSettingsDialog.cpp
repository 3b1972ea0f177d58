/*
 * Lays out a yes-or-no question: the style's question icon beside the text, a "Don't ask again"
 * box below, then Yes and No buttons that accept or reject the dialog.
 */
#include "workspace/ui/FileSettingsDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace zephyrum {

CFileSettingsDialog::CFileSettingsDialog(const QString &text, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("File settings"));
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    auto *icon = new QLabel;
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this).pixmap(size, size));
    icon->setAlignment(Qt::AlignTop);
    row->addWidget(icon);
    auto *label = new QLabel(text);
    // Plain text, so any markup characters in a file's settings are shown as they are, and the
    // user can select and copy them.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(label, 1);
    layout->addLayout(row);
    m_dontAsk = new QCheckBox(QStringLiteral("Don't ask again"));
    layout->addWidget(m_dontAsk);
    auto *buttons = new QDialogButtonBox;
    QPushButton *yes = buttons->addButton(QStringLiteral("&Yes"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("&No"), QDialogButtonBox::RejectRole);
    // Yes is the default button, so pressing Enter answers yes.
    yes->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // The dialog keeps the size its contents need and can't be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool CFileSettingsDialog::dontAskAgain() const
{
    // The box's state is independent of which button closed the dialog, so callers read it after
    // either answer.
    return m_dontAsk->isChecked();
}

} // namespace zephyrum
