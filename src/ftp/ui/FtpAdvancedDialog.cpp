/*
 * Shows a profile's host type, passive mode and hide-dots flag, and writes the choices back into a
 * profile through apply(). The combo's row index is the host type value itself: the constructor
 * selects the stored type as the row, and apply() stores the row as the type.
 */
#include "ftp/ui/FtpAdvancedDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QVBoxLayout>

namespace zephyrum {

CFtpAdvancedDialog::CFtpAdvancedDialog(const CFtpProfile &profile, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Advanced FTP settings"));
    m_hostType = new QComboBox(this);
    // Items must go in the order of the type values, since a row number is read and written as a
    // type.
    for (std::int32_t type : {FTP_HOST_DETECT, FTP_HOST_UNIX, FTP_HOST_NT})
        m_hostType->addItem(QString::fromStdString(HostTypeName(type)));
    // A stored value of no known layout shows as detection, which is what the parser does with it.
    const std::int32_t type = profile.m_hostType;
    m_hostType->setCurrentIndex(type >= FTP_HOST_DETECT && type <= FTP_HOST_NT ? type : FTP_HOST_DETECT);
    m_pasv = new QCheckBox(QStringLiteral("Use &PASV mode"), this);
    m_pasv->setChecked(profile.m_pasv);
    m_hideDots = new QCheckBox(QStringLiteral("&Hide .files"), this);
    m_hideDots->setChecked(profile.m_hideDots);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Host type"), m_hostType);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_pasv);
    layout->addWidget(m_hideDots);
    layout->addWidget(buttons);
    // Wide enough for its title.
    setMinimumWidth(fontMetrics().horizontalAdvance(windowTitle()) * 2);
}

// Copies all three controls into the profile without checking whether they changed; nothing in the
// profile is touched before this call.
void CFtpAdvancedDialog::apply(CFtpProfile &profile) const
{
    profile.m_hostType = m_hostType->currentIndex();
    profile.m_pasv = m_pasv->isChecked();
    profile.m_hideDots = m_hideDots->isChecked();
}

} // namespace zephyrum
