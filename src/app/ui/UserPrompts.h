#pragma once
// Every question and message the application shell puts to the user goes through this interface,
// so that tests can script the answers (CScriptedPrompts in the tests) and the real program shows
// dialogs (CDialogPrompts).
#include <QString>
#include <QStringList>

class QWidget;

namespace zephyrum {

class CUserPrompts {
public:
    enum class Icon { Information, Question, Exclamation, Stop };
    enum Button { Ok = 1, Cancel = 2, Yes = 4, No = 8 };

    virtual ~CUserPrompts() = default;

    // A message box captioned "Zephyrum"; returns the button pressed (Cancel when it was closed).
    // defaultButton 0 leaves the first button as the default.
    virtual int message(const QString &text, Icon icon, int buttons = Ok, int defaultButton = 0) = 0;

    // The Open dialog for existing files. `selectedFilter` comes in as the filter to preselect and
    // goes out as the one used; an empty result is Cancel.
    virtual QStringList openFiles(const QString &folder, const QStringList &filters,
                                  QString &selectedFilter) = 0;

    // The Save As dialog with its line-end format list ("UNIX", "DOS", "Mac"); `path` comes in as
    // the proposed name and `format` as the document's format. False on Cancel.
    virtual bool saveAs(QString &path, int &format) = 0;
};

class CDialogPrompts : public CUserPrompts {
public:
    explicit CDialogPrompts(QWidget *parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget *parent) { m_parent = parent; }

    int message(const QString &text, Icon icon, int buttons, int defaultButton) override;
    QStringList openFiles(const QString &folder, const QStringList &filters, QString &selectedFilter) override;
    bool saveAs(QString &path, int &format) override;

private:
    QWidget *m_parent;
};

} // namespace zephyrum
