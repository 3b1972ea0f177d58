#pragma once
// "Advanced FTP settings" for one site: the listing layout, passive mode and hiding dot files.
#include "ftp/FtpProfile.h"

#include <QDialog>

class QCheckBox;
class QComboBox;

namespace zephyrum {

class CFtpAdvancedDialog : public QDialog {
    Q_OBJECT
public:
    CFtpAdvancedDialog(const CFtpProfile &profile, QWidget *parent = nullptr);

    // Writes the choices into the profile.
    void apply(CFtpProfile &profile) const;

    QComboBox *hostTypeBox() const { return m_hostType; }
    QCheckBox *pasvBox() const { return m_pasv; }
    QCheckBox *hideDotsBox() const { return m_hideDots; }

private:
    QComboBox *m_hostType;
    QCheckBox *m_pasv;
    QCheckBox *m_hideDots;
};

} // namespace zephyrum
