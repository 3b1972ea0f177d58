/*
 * Holds at most one open project document and wires it into the application. The constructor
 * installs callbacks on the app, the find command and the project tree, then registers the project
 * commands and reads the recent list. Opening and creating first go through closeProject, whose
 * save question lives in saveIfModified, and they end in showProject, which refreshes the tree and
 * the frame's project name. Saving stores each open text window with its workspace number in the
 * project file. A project command either starts the program on its own or runs through m_job into
 * the Project output pane, and choosing any project command while that job runs stops it. The
 * destructor clears every callback it installed.
 */
#include "app/ui/ProjectSession.h"

#include "app/RecentFileList.h"
#include "app/ui/DocumentManager.h"
#include "app/ui/FindInFilesCommand.h"
#include "app/ui/MainFrame.h"
#include "app/ui/PathText.h"
#include "app/ui/ShellPrompts.h"
#include "app/ui/WorkspaceWindows.h"
#include "app/ui/ZephyrumApp.h"
#include "base/Numbers.h"
#include "base/RegKey.h"
#include "preferences/Preferences.h"
#include "commands/CommandIds.h"
#include "commands/CommandRegistry.h"
#include "document/TextDoc.h"
#include "project/Placeholders.h"
#include "project/ProjectDoc.h"
#include "project/ui/PlaceholderMenu.h"
#include "project/ui/ProjectCommandIds.h"
#include "project/ui/ProjectDlg.h"
#include "project/ui/ProjectTree.h"
#include "runner/Launch.h"
#include "runner/ui/OutputBar.h"
#include "runner/ui/OutputPane.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <deque>
#include <filesystem>
#include <unistd.h>

namespace zephyrum {

namespace {

// The recent-projects submenu path extends kProjectMenu with '/' and a second segment; ampersands
// mark accelerator letters.
const char *const kProjectMenu = "&Project";
const char *const kRecentMenu = "&Project/&Recent projects";
// Qt file dialog filter syntax: entries are separated by ';;', and each lists its glob patterns in
// parentheses.
const char *const kFilter = "Project files (*.prj);;All Files (*)";

// Sub-key of the program's registry base that holds the "Last project" value read by
// reloadLastProject.
std::string workspacesKey()
{
    return std::string(RegistryBase) + "\\Workspaces";
}

// The dynamic entries need names and labels that outlive the registry.
std::vector<CommandDef> dynamicDefs()
{
    // A deque never moves its existing strings when it grows, so the c_str pointers handed out by
    // keep stay valid; being static, the strings live as long as the program.
    static std::deque<std::string> texts;
    std::vector<CommandDef> defs;
    auto keep = [](std::string s) { return texts.emplace_back(std::move(s)).c_str(); };
    // One entry per recent slot: slot 0 gets id RecentProjectFirst, name "RecentProject1" and
    // label "Recent Project 1", all placed under kRecentMenu.
    for (int i = 0; i < CProjectSession::kRecentProjects; ++i)
        defs.push_back({cmd::RecentProjectFirst + i, keep(strprintf("RecentProject%d", i + 1)),
                        keep(strprintf("Recent Project %d", i + 1)), "", "Open this project", "Recent projects",
                        kRecentMenu});
    // One entry for each id from ProjectCommandFirst to ProjectCommandLast, both ends included;
    // only the first one sets the trailing flag, because of i == 0.
    for (int id = cmd::ProjectCommandFirst; id <= cmd::ProjectCommandLast; ++id) {
        const int i = id - cmd::ProjectCommandFirst;
        defs.push_back({id, keep(strprintf("ProjectCommand%d", i + 1)), keep(strprintf("Project Command %d", i + 1)),
                        "", "Run this project command (again while it runs: stop it)", "Project commands",
                        kProjectMenu, i == 0});
    }
    return defs;
}

// registerCommands adds this table, then dynamicDefs, then kLaterDefs, which places the recent
// projects and project commands between Close and Settings.
const CommandDef kFixedDefs[] = {
    {cmd::ProjectNew, "ProjectNew", "&New project...", "", "Create a project", "Project", kProjectMenu},
    {cmd::ProjectOpen, "ProjectOpen", "&Open project...", "", "Open a project", "Project", kProjectMenu},
    {cmd::ProjectSave, "ProjectSave", "&Save project", "", "Save the project with its windows", "Project", kProjectMenu},
    {cmd::ProjectClose, "ProjectClose", "&Close project", "", "Close the project", "Project", kProjectMenu},
};
const CommandDef kLaterDefs[] = {
    {cmd::ProjectSettings, "ProjectSettings", "Se&ttings...", "", "Edit the project's commands", "Project",
     kProjectMenu, true},
    {cmd::ProjectNextError, "ProjectNextError", "&Next Error/Tag", "F4",
     "Open the file and line of the next reference in the output", "Project", kProjectMenu, true},
    {cmd::ProjectPrevError, "ProjectPrevError", "&Prev Error/Tag", "Shift+F4",
     "Open the file and line of the previous reference in the output", "Project", kProjectMenu},
};

} // namespace

CProjectSession::CProjectSession(CZephyrumApp &app, CFindInFilesCommand &find)
    : QObject(app.mainFrame()), m_app(app), m_find(find), m_bar(find.outputBar()),
      m_recent(std::make_unique<CRecentFileList>(kRecentProjects, 30))
{
    // Registered first, before any project file can be read.
    registerProjectArchiveClasses();
    // Tags the job's output with the same kind that runCommand later uses to fetch the pane and
    // its queue from the output bar.
    m_job.setOutputKind(kOutputProject);
    CMainFrame &frame = *app.mainFrame();
    // The tree is parented to the workspace pane and set as its widget, so Qt owns it and m_tree
    // stays a plain pointer.
    m_tree = new CProjectTree(frame.workspacePane());
    frame.workspacePane()->setWidget(m_tree);
    // The tree asks for files through this callback. The app's filters are joined with ';;', and
    // `selected` is passed to both openFilters and the dialog.
    m_tree->chooseFiles = [this](const QString &title) {
        QString selected;
        const QStringList filters = m_app.openFilters(selected);
        return QFileDialog::getOpenFileNames(m_tree, title, QString(), filters.join(QStringLiteral(";;")), &selected);
    };
    // Each path the document manager cannot open is appended to the `failed` list that the tree
    // supplies.
    connect(m_tree, &CProjectTree::openFiles, this, [this](const QStringList &paths, QStringList *failed) {
        for (const QString &path : paths)
            if (!m_app.documents().openDocument(path))
                failed->append(path);
    });
    // Properties acts on the active document, so it runs only if the open succeeded.
    connect(m_tree, &CProjectTree::propertiesRequested, this, [this](const QString &path) {
        if (m_app.documents().openDocument(path))
            m_app.commands().run(cmd::FileProperties);
    });
    // Find in files reads the project folder through this; it gives an empty string while no
    // project is open.
    m_find.projectFolder = [this] { return projectFolder(); };

    m_app.openProject = [this](const QString &path) { return openProject(path); };
    m_app.openProjectPath = [this] { return m_doc ? pathText(m_doc->path()) : QString(); };
    // The recent list is written even if the user then cancels the save question. The return value
    // tells the app whether closing may go on.
    m_app.saveProjectOnClose = [this] {
        saveRecent();
        return saveIfModified();
    };
    // An open project is closed first, and a cancel there returns false. A missing key, a missing
    // value or an empty value also returns false before anything opens.
    m_app.reloadLastProject = [this] {
        if (m_doc && !closeProject(false))
            return false;
        CRegKey key;
        std::string last;
        if (!key.Open(HKEY_CURRENT_USER, workspacesKey(), KEY_READ) || !key.GetString("Last project", last)
            || last.empty())
            return false;
        std::error_code ec;
        // The error_code overload keeps a missing folder from throwing; any failure is ignored and
        // the open still goes ahead.
        std::filesystem::current_path(std::filesystem::path(last).parent_path(), ec);
        return openProject(pathText(last));
    };
    // loadRecent fills the list that the recent-project handlers registered here read.
    registerCommands();
    loadRecent();
}

CProjectSession::~CProjectSession()
{
    // Clears each callback the constructor installed, so neither the app nor the find command can
    // call into a destroyed session.
    m_app.openProject = nullptr;
    m_app.openProjectPath = nullptr;
    m_app.saveProjectOnClose = nullptr;
    m_app.reloadLastProject = nullptr;
    m_find.projectFolder = nullptr;
}

std::string CProjectSession::projectFolder() const
{
    return m_doc ? m_doc->folder() : std::string();
}

// ---- Recent projects ----------------------------------------------------------------------------

void CProjectSession::loadRecent()
{
    CRegKey key;
    // When the key is missing, the list keeps whatever entries it already had.
    if (!key.Open(HKEY_CURRENT_USER, std::string(RegistryBase) + "\\Recent Projects", KEY_READ))
        return;
    std::vector<std::string> entries;
    // Reads Project1 to Project8. A missing value is skipped, so later entries move up and no gap
    // is left.
    for (int i = 1; i <= kRecentProjects; ++i) {
        std::string value;
        if (key.GetString("Project" + std::to_string(i), value))
            entries.push_back(value);
    }
    m_recent->setEntries(entries);
}

void CProjectSession::saveRecent()
{
    CRegKey key;
    if (!key.Open(HKEY_CURRENT_USER, std::string(RegistryBase) + "\\Recent Projects", KEY_ALL_ACCESS))
        return;
    // Every value is deleted first, so a list that got shorter leaves no stale ProjectN values;
    // entries are then written as Project1, Project2 and so on, in list order.
    key.DeleteAllValues();
    int i = 1;
    for (const std::string &e : m_recent->entries())
        key.SetString("Project" + std::to_string(i++), e);
}

// ---- Open, new, save, close ---------------------------------------------------------------------

void CProjectSession::showProject()
{
    // A null m_doc means no project: the tree empties and the name is cleared. The workspace pane
    // is shown when a project is open but never hidden here.
    m_tree->setProject(m_doc.get());
    m_app.mainFrame()->setProjectName(m_doc ? pathText(m_doc->title()) : QString());
    if (m_doc)
        m_app.mainFrame()->showPane(m_app.mainFrame()->workspacePane(), true);
}

bool CProjectSession::openProject(const QString &path)
{
    // Closing asks about saving. A cancel leaves the old project open and the new file unread.
    if (m_doc && !closeProject(false))
        return false;
    const std::string file = pathBytes(path);
    CProjectDoc::LoadError error;
    // On failure loadFile returns null and fills `error`, whose message is shown to the user.
    std::unique_ptr<CProjectDoc> doc = CProjectDoc::loadFile(file, &error);
    if (!doc) {
        m_app.prompts().ask(QStringLiteral("Could not open the project \"%1\".\n%2")
                                .arg(displayPath(file), QString::fromUtf8(error.message().c_str())),
                            CShellPrompts::Icon::Exclamation, CShellPrompts::Ok);
        return false;
    }
    // Only a successful load replaces m_doc. The file then enters the recent list, and the list is
    // written at once.
    m_doc = std::move(doc);
    m_recent->add(file);
    saveRecent();
    showProject();
    // The windows saved with the project come back; nothing in a project runs by itself.
    if (!m_doc->m_workspace.empty())
        m_app.workspace().restore(m_doc->m_workspace, 0);
    // A damaged workspace section still loads; the user only gets a warning.
    if (m_doc->m_workspaceDamaged)
        m_app.prompts().ask(QString::fromUtf8(strprintf("Something is wrong with the project file\n\"%s\"\nContinuing "
                                                        "with what could be salvaged...",
                                                        displayPath(file).toUtf8().constData())
                                                  .c_str()),
                            CShellPrompts::Icon::Exclamation, CShellPrompts::Ok);
    // Cleared after the restore, so the freshly opened project starts unmodified.
    m_doc->setModified(false);
    return true;
}

bool CProjectSession::newProject(const QString &path)
{
    if (m_doc && !closeProject(false))
        return false;
    const std::string file = pathBytes(path);
    m_doc = std::make_unique<CProjectDoc>(file);
    std::string error;
    // Written at once with no windows, so the file exists on disk. If that fails, the new document
    // is dropped and showProject shows no project, because the old one is already closed.
    if (!m_doc->saveFile(file, {}, &error)) {
        m_doc.reset();
        m_app.prompts().ask(QStringLiteral("Could not create a project file\n\"%1\".\n").arg(displayPath(file)),
                            CShellPrompts::Icon::Exclamation, CShellPrompts::Ok);
        showProject();
        return false;
    }
    m_recent->add(file);
    saveRecent();
    std::error_code ec;
    // The new project's folder becomes the process working directory; an error is ignored.
    std::filesystem::current_path(m_doc->folder(), ec);
    showProject();
    return true;
}

bool CProjectSession::saveProject()
{
    if (!m_doc)
        return false;
    std::vector<CViewContext> windows;
    // Without a window host the project is saved with an empty window list.
    if (CWorkspaceWindows *host = m_app.workspaceWindows()) {
        for (const CWorkspaceHost::Window &w : host->windows(true)) {
            // Only text windows with a file name are stored.
            if (!w.isText || w.context.m_filename.empty())
                continue;
            windows.push_back(w.context);
            const std::int32_t number = m_app.workspace().numberOf(w.id);
            // A workspace number above zero is kept, and anything else becomes -1: 3 stays 3, 0
            // becomes -1.
            windows.back().m_windowNumber = number > 0 ? number : -1;
        }
    }
    std::string error;
    if (m_doc->saveFile(m_doc->path(), windows, &error))
        return true;
    m_app.prompts().ask(QStringLiteral("Could not save the project file\n\"%1\".\n%2")
                            .arg(displayPath(m_doc->path()), QString::fromStdString(error)),
                        CShellPrompts::Icon::Exclamation, CShellPrompts::Ok);
    return false;
}

bool CProjectSession::saveIfModified()
{
    // Returns true when closing may go on: nothing needs saving, the user answered No, or the save
    // succeeded.
    if (!m_doc || !m_doc->isModified())
        return true;
    // With the saveWorkspace preference on, the project is saved without asking.
    if (!m_app.context().preferences().saveWorkspace) {
        const int answer = m_app.prompts().ask(
            QStringLiteral("Save changes to %1?").arg(displayPath(m_doc->path())), CShellPrompts::Icon::Question,
            CShellPrompts::Yes | CShellPrompts::No | CShellPrompts::Cancel);
        if (answer == CShellPrompts::Cancel)
            return false;
        if (answer == CShellPrompts::No)
            return true;
    }
    return saveProject();
}

bool CProjectSession::closeProject(bool askAboutDocuments)
{
    if (!m_doc)
        return true;
    if (!saveIfModified())
        return false;
    // The tree drops the project before the document is destroyed, so it never holds a dangling
    // pointer.
    m_tree->setProject(nullptr);
    m_doc.reset();
    showProject();
    // The documents question comes after the project is closed, so answering No keeps the files
    // open while closeProject still returns true.
    if (askAboutDocuments && !m_app.documents().documents().empty()
        && m_app.prompts().ask(QStringLiteral("Do you want to close all documents?"), CShellPrompts::Icon::Question,
                               CShellPrompts::Yes | CShellPrompts::No)
               == CShellPrompts::Yes)
        m_app.documents().closeAll();
    return true;
}

// ---- Commands -----------------------------------------------------------------------------------

void CProjectSession::runCommand(int index)
{
    // While a job runs, every project command acts as Stop, whichever index was chosen.
    if (m_job.isRunning()) {
        m_job.requestStop();
        return;
    }
    // An index outside the project's command list is ignored.
    if (!m_doc || index < 0 || index >= static_cast<int>(m_doc->m_commands.m_commands.size()))
        return;
    // Modified documents are saved before anything else, even if the user then cancels the
    // argument prompt.
    m_app.documents().saveAll();
    // Remembered so the menu can label this entry Stop while the job runs.
    m_runningIndex = index;
    const CProjectCmd cmd = m_doc->m_commands.m_commands[static_cast<std::size_t>(index)];
    const std::string menuText = cmd.plainMenuText();
    // An empty folder means the project's own folder.
    const std::string folder = cmd.m_folder.empty() ? m_doc->folder() : cmd.m_folder;
    std::string arguments = cmd.m_arguments;
    // The stored arguments are offered for editing, and Cancel abandons the run.
    if (cmd.m_promptForArguments) {
        QDialog dialog(m_app.mainFrame());
        dialog.setWindowTitle(QStringLiteral("Project command arguments"));
        auto *box = new QLineEdit(QString::fromStdString(arguments), &dialog);
        auto *row = new QHBoxLayout;
        row->addWidget(box, 1);
        row->addWidget(makePlaceholderButton(box, &dialog));
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
        connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(new QLabel(QString::fromStdString(menuText), &dialog));
        auto *label = new QLabel(QStringLiteral("&Arguments"), &dialog);
        label->setBuddy(box);
        layout->addWidget(label);
        layout->addLayout(row);
        layout->addWidget(buttons);
        if (dialog.exec() != QDialog::Accepted)
            return;
        arguments = box->text().toUtf8().toStdString();
    }
    // Placeholders expand after the prompt, so typed text can use them too. The document path
    // stays unset when no document is active.
    PlaceholderContext places;
    if (CTextDoc *doc = m_app.documents().activeDocument())
        places.documentPath = doc->pathName();
    places.projectPath = m_doc->path();
    places.currentFolder = currentFolder();
    arguments = ExpandPlaceholders(arguments, places);

    // There are three outcomes: Failed shows the plan's failure code; any way other than Captured
    // starts the program by itself and reports a nonzero code; Captured runs through m_job into
    // the Project pane.
    const LaunchPlan plan = planLaunch(cmd.command(), cmd.m_useOutputWindow, folder);
    auto problem = [&](int code) {
        m_app.prompts().ask(QString::fromStdString(launchProblemText(code, menuText, cmd.command(), plan.program)),
                            CShellPrompts::Icon::Exclamation, CShellPrompts::Ok);
    };
    if (plan.way == LaunchWay::Failed) {
        problem(plan.failure);
        return;
    }
    if (plan.way != LaunchWay::Captured) {
        if (const int code = startUncaptured(plan, arguments, folder, !cmd.m_closeOnExit))
            problem(code);
        return;
    }
    COutputPane *pane = m_bar->pane(kOutputProject);
    // A fresh queue from the output bar is attached to the job before each captured start.
    m_job.setQueue(m_bar->makeQueue(kOutputProject));
    // The command's file and line patterns decide which output lines count as references for F4.
    pane->setPatterns(cmd.m_filePattern, cmd.m_linePattern);
    // The program is shell-quoted and the expanded arguments are appended as they are, after one
    // space only when there are any. For example, a program /bin/make with arguments "all" gives
    // the quoted program, a space and all.
    m_job.commandLine = shellQuoted(plan.program) + (arguments.empty() ? "" : " " + arguments);
    m_job.startFolder = folder;
    m_app.mainFrame()->showPane(m_app.mainFrame()->outputPane(), true);
    m_bar->showKind(kOutputProject);
    // Started and Busy need no message. NoFolder and CommandTooLong reuse launchProblemText with
    // codes 3 and 5, and a missing spawner has its own message.
    switch (m_job.start()) {
    case RunStart::Started:
    case RunStart::Busy:
        break;
    case RunStart::NoFolder:
        problem(3);
        break;
    case RunStart::NoSpawner:
        m_app.prompts().ask(QString::fromStdString(noSpawnerMessage()), CShellPrompts::Icon::Exclamation,
                            CShellPrompts::Ok);
        break;
    case RunStart::CommandTooLong:
        problem(5);
        break;
    }
}

bool CProjectSession::stepReference(int direction)
{
    // Only a text pane has references; the FTP tab is not one.
    auto *pane = qobject_cast<COutputPane *>(m_bar->currentWidget());
    if (!pane)
        return false;
    // A positive direction moves to the next reference, and zero or negative to the previous one.
    return direction > 0 ? pane->nextReference() : pane->previousReference();
}

void CProjectSession::registerCommands()
{
    CCommandRegistry &r = m_app.commands();
    r.add(kFixedDefs);
    r.add(dynamicDefs());
    r.add(kLaterDefs);
    // Enabler shared by Save, Close and Settings: they are enabled only while a project is open.
    const auto haveProject = [this](CCmdUI &ui) { ui.enable(m_doc != nullptr); };

    r.setHandler(cmd::ProjectNew, [this] {
        // A save-mode dialog adds "prj" when the typed name has no suffix and labels its button
        // Create. Only the first selected file is used.
        QFileDialog dialog(m_app.mainFrame(), QStringLiteral("Create project"), QString(), QString::fromLatin1(kFilter));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("prj"));
        dialog.setLabelText(QFileDialog::Accept, QStringLiteral("&Create"));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            newProject(dialog.selectedFiles().front());
    });
    r.setHandler(cmd::ProjectOpen, [this] {
        const QString path = QFileDialog::getOpenFileName(m_app.mainFrame(), QStringLiteral("Open project"), QString(),
                                                          QString::fromLatin1(kFilter));
        // An empty path means the dialog was cancelled.
        if (!path.isEmpty())
            openProject(path);
    });
    r.setHandler(cmd::ProjectSave, [this] { saveProject(); }, haveProject);
    r.setHandler(cmd::ProjectClose, [this] { closeProject(true); }, haveProject);
    r.setHandler(
        cmd::ProjectSettings,
        [this] {
            if (!m_doc)
                return;
            CProjectDlg dialog(m_doc->m_commands, m_doc->folder(), m_app.mainFrame());
            // m_doc is checked again because the modal dialog runs the event loop. The edited
            // commands then replace the project's own and mark it modified.
            if (dialog.exec() != QDialog::Accepted || !m_doc)
                return;
            m_doc->m_commands = dialog.commands();
            m_doc->setModified(true);
        },
        haveProject);
    r.setHandler(cmd::ProjectNextError, [this] { stepReference(1); });
    r.setHandler(cmd::ProjectPrevError, [this] { stepReference(-1); });

    for (int i = 0; i < kRecentProjects; ++i) {
        const std::size_t index = static_cast<std::size_t>(i);
        r.setHandler(
            cmd::RecentProjectFirst + i,
            [this, index] {
                // The list can be shorter than the slot count; slots past its end do nothing.
                if (index >= m_recent->entries().size())
                    return;
                // Copied, because openProject adds to the very list it came from.
                const std::string path = m_recent->entries()[index];
                // The entry is dropped only when opening failed and no project is left open. If
                // the user cancelled closing the current project, m_doc is still set and the entry
                // stays.
                if (!openProject(pathText(path)) && !m_doc) {
                    m_recent->remove(path);
                    saveRecent();
                }
            },
            [this, index](CCmdUI &ui) {
                const bool shown = index < m_recent->entries().size();
                if (shown) {
                    // Example: slot index 2 with the name a&b.prj reads "&3 a&&b.prj". The name's
                    // ampersand is doubled so it shows literally, and the digit becomes the
                    // accelerator.
                    QString label = displayPath(m_recent->displayName(index, currentFolder()));
                    label.replace(QLatin1Char('&'), QLatin1String("&&"));
                    ui.setText(QStringLiteral("&%1 %2").arg(index + 1).arg(label));
                } else if (index == 0) {
                    ui.setText(QStringLiteral("Recent Project"));
                }
                ui.setVisible(shown || index == 0);
                ui.enable(shown);
            });
    }
    for (int id = cmd::ProjectCommandFirst; id <= cmd::ProjectCommandLast; ++id) {
        const int index = id - cmd::ProjectCommandFirst;
        r.setHandler(
            id, [this, index] { runCommand(index); },
            [this, index](CCmdUI &ui) {
                // Slots beyond the project's command count, and every slot while no project is
                // open, are hidden and disabled.
                const bool shown = m_doc && index < static_cast<int>(m_doc->m_commands.m_commands.size());
                ui.setVisible(shown);
                if (!shown) {
                    ui.enable(false);
                    return;
                }
                const std::string &text = m_doc->m_commands.m_commands[static_cast<std::size_t>(index)].m_menuText;
                const bool running = m_job.isRunning();
                const QString label = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
                // While a job runs, only the entry that started it stays enabled, labelled "Stop "
                // plus its menu text. For example, with m_runningIndex 1, entry 1 reads "Stop
                // Build" and entry 0 is greyed out.
                ui.setText(running && index == m_runningIndex ? QStringLiteral("Stop ") + label : label);
                ui.enable(!running || index == m_runningIndex);
            });
    }
    // The menus are rebuilt once every definition and handler exists.
    m_app.mainFrame()->rebuildMenus();
}

} // namespace zephyrum
