#pragma once
// Every question and message the application shell and the document operations put to the user,
// so that tests can script the answers and the real program shows dialogs (CDialogPrompts).
#include "document/UserPrompts.h"
#include "recovery/ui/RecoveryDialog.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace zephyrum {

class CShellPrompts : public CUserPrompts {
public:
    enum Button { Ok = 1, Cancel = 2, Yes = 4, No = 8 };

    // A message box captioned "Zephyrum" with the given buttons; returns the one pressed (Cancel,
    // else No, else Ok when the box was closed). defaultButton 0: the first button.
    virtual int ask(const QString &text, Icon icon, int buttons, int defaultButton = 0) = 0;

    // The Open dialog for existing files. `selectedFilter` comes in as the filter to preselect and
    // goes out as the one used; an empty result is Cancel.
    virtual QStringList openFiles(const QString &folder, const QStringList &filters, QString &selectedFilter) = 0;

    // The Save As dialog with its line-end format list ("UNIX", "DOS", "Mac"); `path` comes in as
    // the proposed name and `format` as the document's format. False on Cancel.
    virtual bool saveAs(QString &path, int &format) = 0;

    // The "File settings" question on opening a file with remembered settings: true for Yes;
    // dontAskAgain comes back set when the box was ticked. Without a dialog of its own: ask().
    virtual bool askFileSettings(const QString &text, bool &dontAskAgain);

    // "Recover unsaved changes": a choice per offer. Without a dialog of its own: Later for all.
    virtual std::vector<RecoveryChoice> askRecovery(const std::vector<CRecoveryOffer> &offers);

    // The document layer's questions, answered through ask().
    bool askYesNo(const std::string &text, bool defaultNo = false) override;
    void message(const std::string &text, Icon icon = Icon::Exclamation) override;
    void status(const std::string &text) override;
    void refuse() override;

    // Where status texts go (the main frame's message pane).
    void setStatusSink(std::function<void(const QString &)> sink) { m_status = std::move(sink); }

private:
    std::function<void(const QString &)> m_status;
};

class CDialogPrompts : public CShellPrompts {
public:
    explicit CDialogPrompts(QWidget *parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget *parent) { m_parent = parent; }

    int ask(const QString &text, Icon icon, int buttons, int defaultButton = 0) override;
    QStringList openFiles(const QString &folder, const QStringList &filters, QString &selectedFilter) override;
    bool saveAs(QString &path, int &format) override;
    bool askFileSettings(const QString &text, bool &dontAskAgain) override;
    std::vector<RecoveryChoice> askRecovery(const std::vector<CRecoveryOffer> &offers) override;

private:
    QWidget *m_parent;
};

} // namespace zephyrum
