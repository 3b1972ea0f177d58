#pragma once
// The "File settings" question: the settings remembered for a file just opened, with "&Yes",
// "&No" and a "Don't ask again" box.
#include <QDialog>

class QCheckBox;

namespace zephyrum {

class CFileSettingsDialog : public QDialog {
    Q_OBJECT
public:
    CFileSettingsDialog(const QString &text, QWidget *parent = nullptr);

    bool dontAskAgain() const;
    QCheckBox *dontAskBox() const { return m_dontAsk; }

private:
    QCheckBox *m_dontAsk;
};

} // namespace zephyrum
