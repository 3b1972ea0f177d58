#pragma once
// The application object: start-up in its fixed order, the single-instance hand-over, the
// shell-command step, the recent-file list, the application's commands (New, Open, Save All, Close
// All, Preferences ...), the close request and the exit order.
//
// Start-up runs these steps in this order (a subsystem not built yet has a named seam between
// them): registerArchiveClasses -> readCommandLine -> unregisterAutomation -> loadPreferences ->
// handOverOrListen (the start-up lock is held only while looking for a running instance and
// starting to listen) -> createFindSettings -> createFileHistory -> createWorkspaceManager ->
// createRecentFileList -> createPageSetup -> (user tools) -> createMainFrame (with the document
// manager and the recovery journals) -> loadFtpProfiles -> discoverSyntaxFiles -> startAutomation ->
// shellCommand (which may restore the workspace) -> showMainFrame -> recoverUnsavedWork (journals
// left by an editor that died, offered once the workspace has reopened its files) -> hand-overs
// from later starts are taken from here on.
#include "app/CommandLine.h"
#include "app/RecentFileList.h"
#include "app/ui/FilePropertiesDialog.h"
#include "app/ui/ShellPrompts.h"
#include "document/Hint.h"
#include "workspace/WorkspaceContext.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>


namespace zephyrum {

class CEditorContext;
class CFindSettings;
class CFtpCommands;
class CPageSetup;
class CRecoveryKeeper;
struct CJournal;
class CLanguageMgr;
class CTextDoc;

class CCommandRegistry;
class CDocumentManager;
class CMainFrame;
class CAutomationService;
class CShellPrompts;
class CSingleInstance;
class CStartupLock;
class CTextChildFrame;
class CToolsCommand;
class CWorkspaceWindows;
class CProjectSession;

} // namespace zephyrum

class QMdiSubWindow;

namespace zephyrum {

class CZephyrumApp : public QObject {
    Q_OBJECT
public:
    // prompts: null for the real dialogs.
    explicit CZephyrumApp(std::unique_ptr<CShellPrompts> prompts = nullptr, QObject *parent = nullptr);
    ~CZephyrumApp() override;

    // Runs start-up with the words after the program name, as the bytes the system gave (a file
    // name need not be UTF-8). False: end at once with exitCode().
    bool startup(const std::vector<std::string> &args);
    int exitCode() const { return m_exitCode; }
    // The exit steps: saves and frees in order.
    void exit();

    // The shell-command step; also run for every hand-over received.
    bool shellCommand(const CCommandLineInfo &info);
    // A hand-over: the command-line text of a second start.
    bool receiveHandOver(const QByteArray &text);
    // Files of a long command line or hand-over still waiting to open: the first ones open at
    // once, the rest in short slices from the event loop, so the window shows and answers.
    int queuedFileCount() const { return static_cast<int>(m_queuedOpens.size()); }
    // How long files open at once, and how long each later slice runs (each opens one at least).
    void setOpenTimes(qint64 atOnceMs, qint64 sliceMs) { m_openAtOnceMs = atOnceMs, m_openSliceMs = sliceMs; }
    // The main frame asks this before it closes; true when it may.
    bool closeRequest();

    // Opens the file as the Open dialog, the command line and a hand-over do.
    CTextDoc *openDocumentFile(const QString &path);

    CMainFrame *mainFrame() const { return m_frame.get(); }
    CCommandRegistry &commands() const { return *m_commands; }
    CDocumentManager &documents() const { return *m_docs; }
    CShellPrompts &prompts() const { return *m_prompts; }
    // What the documents and views share: preferences, languages, macros and the rest.
    CEditorContext &context() const { return *m_context; }
    // The file history and the workspace manager, which the context owns.
    CFileHistory &history() const { return m_context->history(); }
    CWorkspaceMgr &workspace() const { return m_context->workspace(); }
    CWorkspaceWindows *workspaceWindows() const { return m_workspaceWindows.get(); }
    // FTP open and save with the transfer list; null until the commands are registered.
    CFtpCommands *ftp() const { return m_ftp; }
    CProjectSession *projectSession() const { return m_projectSession; }
    CLanguageMgr &languages() const;
    bool firstInstance() const { return m_firstInstance; }
    CRecentFileList *recentFiles() const { return m_recent.get(); }
    // The recovery journals of the open documents.
    CRecoveryKeeper *recovery() const { return m_recovery.get(); }
    // The user tools (null before the main frame is made).
    CToolsCommand *tools() const;
    // The extension the Open dialog remembers ("txt" at first).
    const QString &lastOpenExtension() const { return m_lastExtension; }

    // The Open dialog's filter list and the filter to preselect for the remembered extension.
    QStringList openFilters(QString &selected) const;

    // One Open-dialog filter per loaded language: its name and its extensions.
    std::vector<std::pair<QString, QStringList>> languageFilterEntries() const;
    // The languages the Properties dialog offers.
    LanguageChoices languageChoices() const;
    // Opens the file of the same name with the next extension the document's language claims.
    void openAssociatedFile(CTextDoc &doc);
    // "Reload syntax files": every document keeps its language by name, every view colours anew.
    void reloadSyntaxFiles();

    // Reads the preferences again and applies them (tabs and so on) without closing a document.
    void applyPreferences();

    // Seams for subsystems that arrive later; each is optional.
    std::function<bool()> reloadLastProject;      // reopens the project named by "Last project"
    std::function<bool(const QString &)> restoreWorkspace; // restores the named workspace
    std::function<bool(const QString &)> saveWorkspace;    // saves it; false refuses the close
    std::function<QString()> openProjectPath;     // the open project's path, empty when none
    std::function<bool(const QString &)> openProject; // opens a ".prj" file
    std::function<bool()> saveProjectOnClose;     // saves the open project at exit; false keeps it open

    // Where the user manual lies (the installed or the source copy), empty when not found.
    static QString manualPath();

Q_SIGNALS:
    void statusMessage(const QString &text);

private:
    // The start-up steps (AppStartup.cpp); those returning bool end start-up (with exitCode())
    // on false.
    bool readCommandLine(const std::vector<std::string> &args);
    bool unregisterAutomation();
    void loadPreferences();
    bool handOverOrListen();
    bool becomeFirstInstance();
    void createFindSettings();
    void createFileHistory();
    void createWorkspaceManager();
    void createRecentFileList();
    void createPageSetup();
    void createMainFrame();
    void loadFtpProfiles();
    bool discoverSyntaxFiles();
    void showMainFrame();
    // Recovery journals (AppRecovery.cpp): kept for every document window, offered at start.
    void createRecoveryKeeper();
    void configureRecovery();
    void recoverUnsavedWork();
    // Opens the journal's document with its changes; false when nothing could be opened. note
    // gets what the user should know about it.
    bool recoverJournal(const CJournal &journal, QString &note);

    void applyTabSettings();
    // The history and the workspace meet the windows (AppWorkspace.cpp).
    void connectWorkspace();
    void onDocumentOpened(CTextDoc *doc);
    void rememberPlace(CTextChildFrame *frame);
    bool saveWorkspaceOnClose(const QString &name);
    void onFileHistory();
    void registerCommands();
    void connectView(CTextChildFrame *frame);
    // Automation on the session bus (AppAutomation.cpp): offered unless "-NoAutomation".
    void startAutomation();
    QString openForAutomation(const QString &name, int line);
    void onPreferencesChanged(HintCode hint);
    void loadFrameState();
    void saveFrameState();
    void saveKeyboardMap();
    void loadRecentFiles();
    void saveRecentFiles();
    void onOpen();
    void onAbout();
    void onHelpContents();
    void bringToFront();
    bool isRunning() const;
    bool openFiles(const std::vector<std::string> &files);
    // A project file opens as the project, any other as a document.
    bool openNamedFile(const QString &path);
    void openQueuedFiles();

    std::unique_ptr<CShellPrompts> m_prompts;
    std::unique_ptr<CWorkspaceContext> m_context;
    std::unique_ptr<CCommandRegistry> m_commands;
    std::unique_ptr<CMainFrame> m_frame;
    std::unique_ptr<CDocumentManager> m_docs;
    std::unique_ptr<CSingleInstance> m_instance;
    std::unique_ptr<CRecentFileList> m_recent;
    std::unique_ptr<CFindSettings> m_findSettings;
    std::unique_ptr<CPageSetup> m_pageSetup;
    std::unique_ptr<CAutomationService> m_automation;
    std::unique_ptr<CWorkspaceWindows> m_workspaceWindows;
    CFtpCommands *m_ftp = nullptr; // a child of the main frame
    std::unique_ptr<CRecoveryKeeper> m_recovery;
    CProjectSession *m_projectSession = nullptr; // the frame's child
    QPointer<CToolsCommand> m_tools; // the main frame's child
    bool m_historyLoaded = false;
    CCommandLineInfo m_cmdInfo;
    std::deque<QString> m_queuedOpens;
    bool m_openingQueued = false;
    qint64 m_openAtOnceMs = 300;
    qint64 m_openSliceMs = 50;
    QPointer<QMdiSubWindow> m_activeBeforeQueue; // the user's window when the queue began
    QString m_lastQueuedPath;                    // shown at the end if the user did not switch
    QString m_lastExtension = QStringLiteral("txt");
    int m_preferencesListener = 0;
    bool m_firstInstance = true;
    bool m_exited = false;
    int m_exitCode = 0;
};

} // namespace zephyrum
