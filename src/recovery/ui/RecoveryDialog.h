#pragma once
// "Recover unsaved changes": one row per journal an editor left behind, with the document's name,
// the time of its last change and how much changed, and for each a choice of Recover, Discard or
// Later.
#include <QDialog>
#include <QString>

#include <vector>

class QComboBox;

namespace zephyrum {

enum class RecoveryChoice { Recover, Discard, Later };

struct CRecoveryOffer {
    QString name;       // the document's file or title
    QString lastChange; // when it was last changed
    QString amount;     // how much changed
    QString note;       // what recovering means here (an untitled copy, a part only), or why it cannot
    bool canRecover = true;
};

class CRecoveryDialog : public QDialog {
    Q_OBJECT
public:
    CRecoveryDialog(const std::vector<CRecoveryOffer> &offers, QWidget *parent = nullptr);
    // The choice of each row; Later for all when the dialog was cancelled.
    std::vector<RecoveryChoice> choices() const;

private:
    std::vector<QComboBox *> m_choices;
};

} // namespace zephyrum
