/*
 * Wires the user tools into the shell. The constructor loads the tool list, registers run and
 * update handlers for the tool command-id range, and fills the Tools menu placeholder with the ids
 * in use. runTool either stops a running tool, or saves all documents, resolves the folder and
 * arguments, plans the launch, and starts the tool detached or as a captured CRunJob writing into
 * the tool's own Output pane. Jobs, panes and output kinds are keyed by tool identity rather than
 * list index, and tidy() removes the jobs and panes that prune reports.
 */
#include "app/ui/ToolsCommand.h"

#include "app/ui/DocumentManager.h"
#include "app/ui/MainFrame.h"
#include "app/ui/PathText.h"
#include "commands/CommandIds.h"
#include "commands/CommandRegistry.h"
#include "document/TextDoc.h"
#include "project/Placeholders.h"
#include "project/ui/ArgumentsDialog.h"
#include "runner/Launch.h"
#include "runner/ui/OutputBar.h"
#include "runner/ui/OutputPane.h"
#include "view/TextView.h"

#include <QDockWidget>
#include <QMessageBox>

#include <filesystem>

namespace zephyrum {

namespace {

// The program as the shell reads it: a name with blanks or quotes becomes one quoted word.
std::string shellWord(const std::string &command, const std::string &program)
{
    // A command containing no blank, tab, quote, backslash, dollar or backtick is used as written,
    // so make stays make. Otherwise the planned program goes through shellQuoted.
    if (command.find_first_of(" \t'\"\\$`") == std::string::npos)
        return command;
    return shellQuoted(program);
}

} // namespace

CToolsCommand::CToolsCommand(CMainFrame &frame, CCommandRegistry &registry, CDocumentManager &docs, COutputBar &bar,
                             std::function<CTextView *()> activeView, std::function<std::string()> projectPath)
    : QObject(&frame), m_frame(frame), m_docs(docs), m_bar(bar), m_activeView(std::move(activeView)),
      m_projectPath(std::move(projectPath)), m_tools(kToolsKey, cmd::ToolFirst, cmd::ToolLast)
{
    m_tools.load();
    // askArguments is a public member, so this default dialog can be replaced after construction.
    askArguments = [this](const QString &menuText, QString &arguments) {
        CArgumentsDialog dialog(menuText, arguments, &m_frame);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        arguments = dialog.arguments();
        return true;
    };
    registry.setRangeHandler(
        cmd::ToolFirst, cmd::ToolLast, [this](int id) { runTool(m_tools.indexOfCommandId(id)); },
        [this](CCmdUI &ui) {
            const int index = m_tools.indexOfCommandId(ui.id());
            // Command ids that map to no tool in the current list show disabled.
            if (index < 0) {
                ui.enable(false);
                return;
            }
            const CToolsCmd &tool = m_tools.commands()[static_cast<std::size_t>(index)];
            const QString text = QString::fromStdString(tool.m_menuText);
            // A running tool's item reads "Stop " plus its text, because running it again stops
            // it.
            ui.setText(m_jobs.isRunning(tool.identity()) ? QStringLiteral("Stop ") + text : text);
            ui.enable(true);
        });
    frame.setMenuPlaceholder(cmd::ToolsUserTools, [this] {
        std::vector<int> ids;
        for (int i = 0; i < static_cast<int>(m_tools.size()); ++i)
            if (int id = m_tools.commandId(i); id >= 0)
                ids.push_back(id);
        return ids;
    });
}

CToolsCommand::~CToolsCommand() = default;

std::string CToolsCommand::defaultFolder() const
{
    const std::string project = m_projectPath ? m_projectPath() : std::string();
    if (!project.empty())
        return std::filesystem::path(project).parent_path().string();
    return currentFolder();
}

void CToolsCommand::setTools(const CToolsCmds &tools)
{
    // The whole list is replaced and saved, then panes are retitled by identity, so renamed tools
    // keep their tabs.
    m_tools.commands() = tools.commands();
    m_tools.save();
    for (const CToolsCmd &tool : m_tools.commands())
        m_bar.setToolTitle(tool.identity(), QString::fromStdString(tool.plainMenuText()));
    tidy();
}

void CToolsCommand::tidy()
{
    // Only the identities that prune returns lose their panes.
    for (int identity : m_jobs.prune(m_tools))
        m_bar.removeToolPane(identity);
}

void CToolsCommand::runTool(int index)
{
    // A negative index from indexOfCommandId lands here and is ignored.
    if (index < 0 || index >= static_cast<int>(m_tools.size()))
        return;
    // A copy: the list may change while the arguments are asked for.
    const CToolsCmd tool = m_tools.commands()[static_cast<std::size_t>(index)];
    // Running a tool again while it runs stops the job instead of starting a second one.
    if (m_jobs.isRunning(tool.identity())) {
        m_jobs.find(tool.identity())->requestStop();
        return;
    }
    tidy();
    // All documents are saved before the tool starts.
    m_docs.saveAll();
    const std::string menuText = tool.plainMenuText();
    // A tool without a folder of its own uses defaultFolder().
    const std::string folder = tool.m_folder.empty() ? defaultFolder() : tool.m_folder;
    QString arguments = QString::fromStdString(tool.m_arguments);
    // Cancelling the question, or having no askArguments set, ends the run before anything starts.
    if (tool.m_promptForArguments &&
        !(askArguments && askArguments(QString::fromStdString(menuText), arguments)))
        return;
    PlaceholderContext context;
    if (CTextView *view = m_activeView ? m_activeView() : nullptr; view && view->textDoc())
        context.documentPath = view->textDoc()->pathName();
    context.projectPath = m_projectPath ? m_projectPath() : std::string();
    context.currentFolder = currentFolder();
    // Placeholders are expanded after the arguments question, so typed arguments are expanded too;
    // with no active document the document path stays empty.
    const std::string args = ExpandPlaceholders(arguments.toStdString(), context);

    const LaunchPlan plan = planLaunch(tool.command(), tool.m_useOutputWindow, folder);
    auto problem = [this](const std::string &text) {
        QMessageBox::warning(&m_frame, QStringLiteral("Zephyrum"), QString::fromStdString(text));
    };
    if (plan.way == LaunchWay::Failed) {
        problem(launchProblemText(plan.failure, menuText, tool.command(), plan.program));
        return;
    }
    if (plan.way != LaunchWay::Captured) {
        // A nonzero return is a problem code; the window is kept open only when m_closeOnExit is
        // off.
        if (int code = startUncaptured(plan, args, folder, !tool.m_closeOnExit))
            problem(launchProblemText(code, menuText, tool.command(), plan.program));
        return;
    }
    // Each tool gets its own output kind offset from kOutputTool, so tools with different
    // identities never share a queue or a tab.
    const int kind = kOutputTool + tool.identity();
    CRunJob &job = m_jobs.job(tool.identity());
    job.setQueue(m_bar.makeQueue(kind));
    job.setOutputKind(kind);
    // The recorded line joins the shell word and the expanded arguments with one blank: make with
    // -j4 gives "make -j4".
    job.commandLine = shellWord(tool.command(), plan.program) + (args.empty() ? std::string() : " " + args);
    job.startFolder = folder;
    COutputPane *pane = m_bar.makeToolPane(tool.identity(), QString::fromStdString(menuText),
                                           tool.m_filePattern, tool.m_linePattern);
    m_frame.showPane(m_frame.outputPane(), true);
    m_bar.showKind(kind);
    pane->appendOutput("Project Command: " + menuText + "\n" + job.commandLine + "\n");
    // Busy shows no message; the other failures reuse launchProblemText with fixed codes, or show
    // the no-spawner text.
    switch (job.start()) {
    case RunStart::Started:
    case RunStart::Busy:
        break;
    case RunStart::NoSpawner:
        problem(noSpawnerMessage());
        break;
    case RunStart::NoFolder:
        problem(launchProblemText(3, menuText, tool.command(), plan.program));
        break;
    case RunStart::CommandTooLong:
        problem(launchProblemText(0, menuText, tool.command(), plan.program));
        break;
    }
}

} // namespace zephyrum
