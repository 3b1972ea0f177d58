#include "app/ui/ZephyrumApp.h"

#include "app/ui/FtpCommands.h"
#include "ftp/FtpClient.h"
#include "app/ui/PathText.h"

#include "printing/PageSetup.h"

#include "automation/AutomationService.h"
#include "preferences/EditorContext.h"
#include "base/RegKey.h"
#include "commands/CommandIds.h"
#include "commands/CommandRegistry.h"
#include "app/ui/DocumentManager.h"
#include "app/ui/MainFrame.h"
#include "app/ui/ShellPrompts.h"
#include "app/ui/SingleInstance.h"
#include "app/ui/TextChildFrame.h"
#include "app/ui/WorkspaceWindows.h"
#include "recovery/ui/RecoveryKeeper.h"
#include "document/TextDoc.h"
#include "search/FindSettings.h"
#include "view/TextView.h"
#include "syntax/LanguageMgr.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMdiArea>
#include <QTimer>

namespace zephyrum {

namespace {

const char *const kRegistryBase = "Software\\Quintelle\\Zephyrum";

std::string regPath(const char *sub)
{
    return std::string(kRegistryBase) + sub;
}

// The long, absolute form of a file name as given on a command line, worked out on its bytes.
QString expandPath(const std::string &name)
{
    std::error_code ec;
    std::string full = std::filesystem::absolute(name, ec).lexically_normal().string();
    if (ec)
        full = name;
    while (full.size() > 1 && full.back() == '/')
        full.pop_back();
    return pathText(full);
}

} // namespace

CZephyrumApp::CZephyrumApp(std::unique_ptr<CShellPrompts> prompts, QObject *parent)
    : QObject(parent), m_prompts(prompts ? std::move(prompts) : std::make_unique<CDialogPrompts>()),
      m_context(std::make_unique<CWorkspaceContext>()), m_commands(std::make_unique<CCommandRegistry>())
{
    m_context->setPrompts(m_prompts.get());
}

CZephyrumApp::~CZephyrumApp()
{
    exit();
}

bool CZephyrumApp::shellCommand(const CCommandLineInfo &info)
{
    switch (info.shellCommand) {
    case ShellCommand::FileNothing:
        return true;
    case ShellCommand::FileNew:
        if (!info.runAutomation && !info.runEmbedded && m_firstInstance &&
            m_context->preferences().reloadLastProject && reloadLastProject && reloadLastProject())
            return true;
        if (restoreWorkspace && restoreWorkspace(QStringLiteral("Workspace")))
            return true;
        if (m_firstInstance)
            return true;
        return m_docs->newDocument() != nullptr;
    case ShellCommand::FileOpen:
        return openFiles(info.files);
    }
    return false;
}

bool CZephyrumApp::openNamedFile(const QString &path)
{
    // A project opens no text document of its own; its own success counts.
    if (QFileInfo(path).suffix().compare(QLatin1String("prj"), Qt::CaseInsensitive) == 0 && openProject)
        return openProject(path);
    return openDocumentFile(path) != nullptr;
}

bool CZephyrumApp::openFiles(const std::vector<std::string> &files)
{
    // Every file named is tried; the step fails only when none of them opened. Files open at once
    // for a moment (and at least until one has opened); the rest wait in a queue that opens in
    // slices from the event loop, so the window shows and answers, and a hand-over gets its
    // result, while thousands of files still open.
    QElapsedTimer clock;
    clock.start();
    bool any = false;
    std::size_t next = 0;
    if (m_frame)
        m_frame->beginWindowBatch();
    for (; next < files.size() && (!any || clock.elapsed() < m_openAtOnceMs); ++next)
        if (openNamedFile(expandPath(files[next])))
            any = true;
    if (m_frame)
        m_frame->endWindowBatch();
    if (next == files.size())
        return any;
    if (m_queuedOpens.empty()) {
        m_activeBeforeQueue = m_frame ? m_frame->activeChild() : nullptr;
        QTimer::singleShot(0, this, &CZephyrumApp::openQueuedFiles);
    }
    for (; next < files.size(); ++next)
        m_queuedOpens.push_back(expandPath(files[next]));
    m_lastQueuedPath = m_queuedOpens.back();
    return true;
}

void CZephyrumApp::openQueuedFiles()
{
    // A question asked while a file opens runs the event loop; the slice that asked goes on after.
    if (m_openingQueued || m_exited || m_queuedOpens.empty())
        return;
    m_openingQueued = true;
    QElapsedTimer clock;
    clock.start();
    // In the background: the window the user works in stays the active one.
    m_frame->beginWindowBatch(true);
    do {
        const QString path = std::move(m_queuedOpens.front());
        m_queuedOpens.pop_front();
        openNamedFile(path);
    } while (!m_queuedOpens.empty() && clock.elapsed() < m_openSliceMs);
    m_openingQueued = false;
    if (m_exited)
        return; // the program ended while a question was open
    m_frame->endWindowBatch();
    if (!m_queuedOpens.empty()) {
        QTimer::singleShot(0, this, &CZephyrumApp::openQueuedFiles);
        return;
    }
    // The last file named becomes the active one, as if all had opened at once, unless the user
    // chose another window meanwhile.
    if (m_frame->activeChild() == m_activeBeforeQueue.data())
        if (CTextDoc *last = m_docs->findDocument(m_lastQueuedPath))
            m_docs->activate(*last);
}

bool CZephyrumApp::receiveHandOver(const QByteArray &text)
{
    CCommandLineInfo info = parseCommandLineText(text.toStdString());
    // A second start without file names only brings this instance to the front.
    if (info.shellCommand == ShellCommand::FileNew)
        info.shellCommand = ShellCommand::FileNothing;
    bringToFront();
    return shellCommand(info);
}

void CZephyrumApp::bringToFront()
{
    if (!m_frame)
        return;
    if (m_frame->isMinimized())
        m_frame->showNormal();
    m_frame->show();
    m_frame->raise();
    m_frame->activateWindow();
    if (QWidget *modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
    }
}

CTextDoc *CZephyrumApp::openDocumentFile(const QString &path)
{
    if (QFileInfo(path).suffix().compare(QLatin1String("prj"), Qt::CaseInsensitive) == 0 && openProject) {
        openProject(path);
        return nullptr;
    }
    CTextDoc *doc = m_docs->openDocument(path);
    if (doc && m_recent)
        m_recent->add(doc->pathName());
    return doc;
}

bool CZephyrumApp::closeRequest()
{
    if (!m_docs->saveAllModified())
        return false;
    // Saving a document from an FTP site only queued its upload: the program stays until the
    // server has the file, unless the user says otherwise.
    if (m_ftp && !m_ftp->finishUploads())
        return false;
    // The documents stay marked modified until the close is certain: a workspace save that
    // refuses the close must not leave edits that the next close would drop without asking.
    const QString project = openProjectPath ? openProjectPath() : QString();
    if (!project.isEmpty()) {
        if (saveProjectOnClose && !saveProjectOnClose())
            return false;
        CRegKey key;
        if (key.Open(HKEY_CURRENT_USER, regPath("\\Workspaces"), KEY_ALL_ACCESS))
            key.SetString("Last project", pathBytes(project));
    } else if (saveWorkspace && !saveWorkspace(QStringLiteral("Workspace"))) {
        return false;
    }
    m_queuedOpens.clear(); // nothing more opens into a closing window
    for (CTextDoc *doc : m_docs->documents())
        doc->setModified(false);
    for (CTextDoc *doc : m_docs->documents())
        m_docs->closeDocument(*doc);
    saveRecentFiles();
    saveFrameState();
    return true;
}

void CZephyrumApp::exit()
{
    if (m_exited)
        return;
    m_exited = true;
    m_queuedOpens.clear();
    // Calls stop arriving before anything they would reach goes away.
    m_automation.reset();
    // File history, find settings, workspace, recent projects and page setup are saved and freed
    // here in this order once they exist; the preferences were saved whenever they changed. A
    // start that ended before it read the history leaves the stored one alone.
    if (m_historyLoaded)
        m_context->saveHistory();
    if (m_findSettings)
        m_findSettings->Save();
    m_instance.reset();
    if (m_preferencesListener)
        m_context->preferences().RemoveChangeListener(m_preferencesListener);
    if (m_recent)
        saveRecentFiles();
    if (m_frame)
        disconnect(m_frame.get(), nullptr, this, nullptr);
    m_workspaceWindows.reset();
    m_recovery.reset();
    m_docs.reset();
    m_ftp = nullptr;
    m_frame.reset();
    // Transfers and browse connections still open are cut short; none may outlive the program.
    CFtpClient::ShutdownAll(std::chrono::seconds(2));
}

void CZephyrumApp::loadRecentFiles()
{
    CRegKey key;
    if (!m_recent || !key.Open(HKEY_CURRENT_USER, regPath("\\Recent File List"), KEY_READ))
        return;
    std::vector<std::string> entries;
    for (int i = 1; i <= m_recent->maxEntries(); ++i) {
        std::string value;
        if (key.GetString("File" + std::to_string(i), value))
            entries.push_back(value);
    }
    m_recent->setEntries(entries);
}

void CZephyrumApp::saveRecentFiles()
{
    CRegKey key;
    if (!m_recent || !key.Open(HKEY_CURRENT_USER, regPath("\\Recent File List"), KEY_ALL_ACCESS))
        return;
    key.DeleteAllValues();
    int i = 1;
    for (const std::string &e : m_recent->entries())
        key.SetString("File" + std::to_string(i++), e);
}

CLanguageMgr &CZephyrumApp::languages() const
{
    return m_context->languages();
}

void CZephyrumApp::applyTabSettings()
{
    const CPreferences &p = m_context->preferences();
    if (m_frame)
        m_frame->applyTabSettings({p.tabbedMdi, p.multilineTabs, static_cast<int>(p.mtiLocation)});
}

void CZephyrumApp::applyPreferences()
{
    m_context->preferences().Load();
    applyTabSettings();
}

QString CZephyrumApp::manualPath()
{
    const QString exeDir = QCoreApplication::applicationDirPath();
    const QStringList candidates = {
        exeDir + QStringLiteral("/../share/doc/zephyrum/manual/index.html"),
        exeDir + QStringLiteral("/../../docs/manual/index.html"),
        qEnvironmentVariable("ZEPHYRUM_SOURCE_DIR") + QStringLiteral("/docs/manual/index.html"),
    };
    for (const QString &c : candidates)
        if (QFileInfo(c).isFile())
            return QDir::cleanPath(QFileInfo(c).absoluteFilePath());
    return {};
}

} // namespace zephyrum

namespace zephyrum {

void CZephyrumApp::connectView(CTextChildFrame *frame)
{
    CTextView *view = frame->view();
    CMainFrame *main = m_frame.get();
    // Each window keeps its view's last position and mode for when it becomes active again.
    connect(view, &CTextView::positionChanged, frame, [frame, main](const QString &text) {
        frame->setProperty("zephyrumPosition", text);
        if (main->activeChild() == frame)
            main->setPositionText(text);
    });
    connect(view, &CTextView::overwriteChanged, frame, [frame, main](const QString &text) {
        frame->setProperty("zephyrumOverwrite", text);
        if (main->activeChild() == frame)
            main->setOverwriteText(text);
    });
    view->setKeyCommands([this](const QKeySequence &key) { return m_commands->commandForShortcut(key); });
    connect(view, &CTextView::statusMessage, main, &CMainFrame::setMessage);
    connect(view, &CTextView::openHeaderRequested, this, [this] { m_commands->run(cmd::FileOpenAssociated); });
    connect(view, &CTextView::propertiesRequested, this, [this] { m_commands->run(cmd::FileProperties); });
    connect(view, &CTextView::openFileRequested, this, [this](const QString &path) { openDocumentFile(path); });
    view->setProjectFolderLookup([this] {
        const QString project = openProjectPath ? openProjectPath() : QString();
        return project.isEmpty() ? std::string() : std::filesystem::path(pathBytes(project)).parent_path().string();
    });
}

void CZephyrumApp::onPreferencesChanged(HintCode hint)
{
    applyTabSettings();
    configureRecovery();
    if (m_docs && hint == HintSettingsChanged)
        for (CTextDoc *doc : m_docs->documents())
            doc->settingsChanged();
}

} // namespace zephyrum
