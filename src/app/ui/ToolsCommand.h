#pragma once
// The user tools: the Tools menu, running a tool on its own job into its own Output tab, and
// taking the list the Tools page hands back. Jobs and tabs are keyed by the tool's identity, so
// reordering or deleting tools never hands one tool's job or tab to another.
#include "project/ToolJobs.h"
#include "project/ToolsCmds.h"

#include <QObject>

#include <functional>
#include <string>

namespace zephyrum {

class CCommandRegistry;
class CDocumentManager;
class CMainFrame;
class COutputBar;
class CTextView;

class CToolsCommand : public QObject {
    Q_OBJECT
public:
    // Reads the tools from the settings. `projectPath` gives the open project's file (empty: none).
    CToolsCommand(CMainFrame &frame, CCommandRegistry &registry, CDocumentManager &docs, COutputBar &bar,
                  std::function<CTextView *()> activeView, std::function<std::string()> projectPath);
    ~CToolsCommand() override; // running tools are stopped and waited for

    const CToolsCmds &tools() const { return m_tools; }
    CToolJobs &jobs() { return m_jobs; }
    // The folder tools start in when they name none: the project's, else the current one.
    std::string defaultFolder() const;

    // The list accepted on the Tools page: stored, shown in the menu; the tabs follow renames,
    // and the jobs and tabs of deleted tools go once they have ended.
    void setTools(const CToolsCmds &tools);
    // Runs the tool at `index` (stops it when it is running).
    void runTool(int index);
    // The question for the arguments of a tool that prompts for them; false cancels the run. By
    // default the "Project command arguments" dialog.
    std::function<bool(const QString &menuText, QString &arguments)> askArguments;

private:
    void tidy();

    CMainFrame &m_frame;
    CDocumentManager &m_docs;
    COutputBar &m_bar;
    std::function<CTextView *()> m_activeView;
    std::function<std::string()> m_projectPath;
    CToolsCmds m_tools;
    CToolJobs m_jobs;
};

} // namespace zephyrum
