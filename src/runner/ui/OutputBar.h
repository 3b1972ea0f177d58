#pragma once
// The Output window's tabs: "Project", "Find In Files", "FTP" and one per user tool. Jobs write to
// it through their queues; it takes their text on the window thread a slice at a time, so a flood
// of output never holds the window up for long.
#include "runner/OutputQueue.h"

#include <QPointer>
#include <QTabWidget>

#include <map>
#include <memory>
#include <string>

namespace zephyrum {

class COutputPane;

class COutputBar : public QTabWidget {
    Q_OBJECT
public:
    explicit COutputBar(QWidget *parent = nullptr);

    // The pane of an output kind (0 "Project", 1 "Find In Files", 3 + t the pane of tool t); null
    // when none.
    COutputPane *pane(int kind) const;
    // Makes the tool's pane and tab (titled `title`) when it has none, empties it and gives it the
    // tool's patterns for reading references out of its lines (empty: none). `tool` is whatever
    // number the caller keeps its tools apart by.
    COutputPane *makeToolPane(int tool, const QString &title, std::string filePattern = {},
                              std::string linePattern = {});
    // A tool renamed: its tab follows (when it has one).
    void setToolTitle(int tool, const QString &title);
    // A tool gone: its pane and tab go too.
    void removeToolPane(int tool);
    // Activates the tab of the kind (-1: none).
    void showKind(int kind);
    // Puts the FTP transfer list into the "FTP" tab (the bar takes it over).
    void setFtpWidget(QWidget *widget);
    QWidget *ftpWidget() const { return m_ftp; }
    // A queue for a job whose text goes to the pane of `kind`.
    std::shared_ptr<COutputQueue> makeQueue(int kind);

    // The most bytes appended in one turn of the event loop.
    static constexpr std::size_t kSliceBytes = 16 * 1024;

Q_SIGNALS:
    void openReference(const QString &file, int line, bool *opened);

private:
    void drain(const std::shared_ptr<COutputQueue> &queue, int kind);

    COutputPane *m_project;
    COutputPane *m_find;
    QWidget *m_ftp;
    std::map<int, COutputPane *> m_tools;
};

} // namespace zephyrum
