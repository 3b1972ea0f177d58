#pragma once
// The open project in the running program: New, Open and Close project, the recent projects, the
// "Project" pane, saving with the open windows, the project command menu with its runs into the
// "Project" output pane, the Project Settings dialog and F4/Shift+F4 through the output panes.
#include "runner/RunJob.h"

#include <QObject>
#include <QString>

#include <memory>
#include <string>

namespace zephyrum {

class CFindInFilesCommand;
class COutputBar;
class CProjectDoc;
class CProjectTree;
class CRecentFileList;
class CZephyrumApp;

class CProjectSession : public QObject {
    Q_OBJECT
public:
    static constexpr int kRecentProjects = 8;

    // Registers the commands and the app's project seams; lives as long as the app's frame.
    CProjectSession(CZephyrumApp &app, CFindInFilesCommand &find);
    ~CProjectSession() override;

    CProjectDoc *project() const { return m_doc.get(); }
    CProjectTree *tree() const { return m_tree; }
    CRecentFileList &recent() const { return *m_recent; }
    CRunJob &job() { return m_job; }

    // Closes the open project (asking to save it) and opens the file; false when it could not be
    // read (the reason was shown) or the user kept the open one.
    bool openProject(const QString &path);
    // A new project saved at once under `path`.
    bool newProject(const QString &path);
    // Saves the project with the open windows; false (after a message) when it could not.
    bool saveProject();
    // Closes the project after the save question; false when the user cancelled.
    bool closeProject(bool askAboutDocuments);
    // Runs project command `index` (or stops the one running).
    void runCommand(int index);
    // F4 and Shift+F4 on the Output window's active tab, when it is a pane.
    bool stepReference(int direction);

    void saveRecent();

private:
    void registerCommands();
    void loadRecent();
    void showProject();
    bool saveIfModified();
    std::string projectFolder() const;

    CZephyrumApp &m_app;
    CFindInFilesCommand &m_find;
    COutputBar *m_bar;
    CProjectTree *m_tree;
    std::unique_ptr<CProjectDoc> m_doc;
    std::unique_ptr<CRecentFileList> m_recent;
    CRunJob m_job;
    int m_runningIndex = -1;
};

} // namespace zephyrum
