#pragma once
// The "File History" dialog: every record of the file history with its name, path, type and the
// file's last modification, and "&Open" for the selected files (those on FTP sites are fetched
// through their site). Its rectangle is remembered.
#include <QDialog>

#include <functional>
#include <vector>

class QPushButton;
class QTreeWidget;

namespace zephyrum {

class CFileHistory;
struct CHistoryRecord;

class CFileHistoryDialog : public QDialog {
    Q_OBJECT
public:
    // openLocal opens a file by path; openFtp fetches a record's file from its site.
    CFileHistoryDialog(const CFileHistory &history, std::function<void(const CHistoryRecord &)> openLocal,
                       std::function<void(const std::vector<CHistoryRecord> &)> openFtp,
                       QWidget *parent = nullptr);
    ~CFileHistoryDialog() override;

    QTreeWidget *list() const { return m_list; }
    // What "&Help" does; the button is off without it.
    void setHelp(std::function<void()> help);
    // Opens every selected file and closes the dialog.
    void openSelected();

    // The Type column: the desktop's name for the file type, else the extension + " file".
    static QString typeName(const QString &path);

private:
    const CFileHistory &m_history;
    std::function<void(const CHistoryRecord &)> m_openLocal;
    std::function<void(const std::vector<CHistoryRecord> &)> m_openFtp;
    QTreeWidget *m_list;
    QPushButton *m_open;
    QPushButton *m_help;
    std::function<void()> m_helpAction;
};

} // namespace zephyrum
