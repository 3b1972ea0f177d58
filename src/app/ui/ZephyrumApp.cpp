#include "app/ui/ZephyrumApp.h"

#include "automation/AutomationService.h"
#include "preferences/EditorContext.h"
#include "base/RegKey.h"
#include "app/StartupLock.h"
#include "commands/CommandIds.h"
#include "commands/CommandRegistry.h"
#include "app/ui/DocumentManager.h"
#include "app/ui/MainFrame.h"
#include "app/ui/ShellPrompts.h"
#include "app/ui/SingleInstance.h"
#include "app/ui/TextChildFrame.h"
#include "document/TextDoc.h"
#include "ftp/FtpProfileTree.h"
#include "search/FindSettings.h"
#include "view/TextView.h"
#include "syntax/LanguageMgr.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMessageBox>
#include <QStandardPaths>
#include <QUrl>

#include <cstdio>

namespace zephyrum {

namespace {

const char *const kRegistryBase = "Software\\Quintelle\\Zephyrum";

std::string regPath(const char *sub)
{
    return std::string(kRegistryBase) + sub;
}

QString fromNative(const std::string &path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// The long, absolute form of a file name as given on a command line.
QString expandPath(const std::string &name)
{
    return QDir::cleanPath(QFileInfo(fromNative(name)).absoluteFilePath());
}

} // namespace

CZephyrumApp::CZephyrumApp(std::unique_ptr<CShellPrompts> prompts, QObject *parent)
    : QObject(parent), m_prompts(prompts ? std::move(prompts) : std::make_unique<CDialogPrompts>()),
      m_context(std::make_unique<CEditorContext>()), m_commands(std::make_unique<CCommandRegistry>())
{
    m_context->setPrompts(m_prompts.get());
}

CZephyrumApp::~CZephyrumApp()
{
    exit();
}

bool CZephyrumApp::startup(const QStringList &args)
{
    // The command line.
    std::vector<std::string> words;
    for (const QString &a : args)
        words.push_back(QFile::encodeName(a).toStdString());
    m_cmdInfo = parseCommandLine(words);
    const std::string program = QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
    if (m_cmdInfo.showHelp) {
        std::fputs(commandLineUsage("zephyrum").c_str(), stdout);
        m_exitCode = 0;
        return false;
    }
    if (m_cmdInfo.showVersion) {
        std::printf("Zephyrum %s\n", ZEPHYRUM_VERSION);
        m_exitCode = 0;
        return false;
    }
    for (const std::string &s : m_cmdInfo.unknownSwitches)
        std::fprintf(stderr, "zephyrum: unknown option \"-%s\" ignored (see zephyrum --help)\n", s.c_str());

    // Automation: "-Unregister" removes the per-user service registration and ends.
    if (m_cmdInfo.unregister) {
        CAutomationService::removeActivationFile();
        QMessageBox box(QMessageBox::Information, QStringLiteral("Zephyrum Automation"),
                        QStringLiteral("Automation unregistered successfully"), QMessageBox::Ok);
        box.exec();
        m_exitCode = 0;
        return false;
    }
    // Unless "-NoAutomation", the automation service is offered once this start is known to stay
    // (after the hand-over below), so a start that hands its files over never competes for it.

    // The start-up lock: instances started together pass through start-up one after the other.
    CStartupLock lock;
    if (!lock.acquire(20000)) {
        m_exitCode = 1;
        return false;
    }

    // The settings root is fixed by CRegKey's store; the preferences come first. A damaged or
    // missing store leaves the defaults in place.
    m_context->preferences().Load();

    // Another instance of this user?
    m_instance = std::make_unique<CSingleInstance>();
    m_firstInstance = !CSingleInstance::isRunning();
    if (!m_firstInstance && m_context->preferences().singleInstance) {
        const std::string text =
            buildHandOverText(program, m_cmdInfo, QFile::encodeName(QDir::currentPath()).toStdString());
        switch (CSingleInstance::send(QByteArray::fromStdString(text))) {
        case CSingleInstance::HandOver::Processed:
            m_exitCode = 0;
            return false;
        case CSingleInstance::HandOver::Failed:
            m_exitCode = 1;
            return false;
        case CSingleInstance::HandOver::NoInstance:
            m_firstInstance = true; // it ended meanwhile
            break;
        case CSingleInstance::HandOver::NoAnswer:
            std::fputs("zephyrum: the running Zephyrum does not answer; opening a window of our own\n", stderr);
            break;
        }
    }
    m_instance->setReceiver([this](const QByteArray &text) { return receiveHandOver(text); });
    m_instance->listen(); // fails only while another live instance holds the name

    // Find settings; the file history and the workspace manager are created here once they exist.
    m_findSettings = std::make_unique<CFindSettings>(regPath("\\Search"));
    m_findSettings->Load();

    // Recent files.
    if (const int mrus = static_cast<int>(m_context->preferences().mrus); mrus > 0) {
        m_recent =
            std::make_unique<CRecentFileList>(std::min(mrus, cmd::FileMruLast - cmd::FileMruFirst + 1), 30);
        loadRecentFiles();
    }
    // Recent projects, page setup and user tools follow here with their subsystems.

    // The main frame with the text documents.
    m_frame = std::make_unique<CMainFrame>(*m_commands);
    if (auto *dialogs = dynamic_cast<CDialogPrompts *>(m_prompts.get()))
        dialogs->setParent(m_frame.get());
    m_prompts->setStatusSink([this](const QString &text) { m_frame->setMessage(text); });
    m_docs = std::make_unique<CDocumentManager>(*m_frame->mdiArea(), *m_prompts, *m_context);
    connect(m_docs.get(), &CDocumentManager::documentSaved, this, [this](CTextDoc *, const QString &path) {
        if (m_recent)
            m_recent->add(QFile::encodeName(path).toStdString());
    });
    connect(m_docs.get(), &CDocumentManager::windowsChanged, m_frame.get(), &CMainFrame::updateTitle);
    connect(m_docs.get(), &CDocumentManager::frameCreated, this, &CZephyrumApp::connectView);
    connect(m_frame.get(), &CMainFrame::activeChildChanged, this, [this] {
        // The panes show the active window's caret and mode until its view reports again.
        if (!m_docs)
            return;
        if (CTextChildFrame *frame = m_docs->activeFrame()) {
            m_frame->setPositionText(frame->property("zephyrumPosition").toString());
            m_frame->setOverwriteText(frame->property("zephyrumOverwrite").toString());
        } else {
            m_frame->setPositionText(QString());
            m_frame->setOverwriteText(QString());
        }
    });
    m_preferencesListener =
        m_context->preferences().AddChangeListener([this](HintCode hint) { onPreferencesChanged(hint); });
    m_frame->setCloseRequest([this] { return closeRequest(); });
    connect(m_frame.get(), &CMainFrame::activatedFromOutside, this,
            [this] { m_docs->checkExternalChanges(m_context->preferences().autoReloadFiles); });
    registerCommands();
    loadFrameState();
    applyTabSettings();

    // FTP site profiles: from the settings, or else from a legacy file beside the program.
    LoadFtpProfiles(AppFtpProfiles(),
                    FtpLegacyProfileFiles(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString()));

    discoverSyntaxFiles();
    startAutomation();

    if (!shellCommand(m_cmdInfo)) {
        m_exitCode = 1;
        return false;
    }
    m_frame->show();
    m_frame->updateTitle();
    return true; // the lock is released here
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
    case ShellCommand::FileOpen: {
        // Every file named is tried; the step fails only when none of them opened.
        bool any = false;
        for (const std::string &file : info.files)
            if (openDocumentFile(expandPath(file)))
                any = true;
        return any;
    }
    }
    return false;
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
    // The documents stay marked modified until the close is certain: a workspace save that
    // refuses the close must not leave edits that the next close would drop without asking.
    const QString project = openProjectPath ? openProjectPath() : QString();
    if (!project.isEmpty()) {
        CRegKey key;
        if (key.Open(HKEY_CURRENT_USER, regPath("\\Workspaces"), KEY_ALL_ACCESS))
            key.SetString("Last project", QFile::encodeName(project).toStdString());
    } else if (saveWorkspace && !saveWorkspace(QStringLiteral("Workspace"))) {
        return false;
    }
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
    // Calls stop arriving before anything they would reach goes away.
    m_automation.reset();
    // File history, find settings, workspace, recent projects and page setup are saved and freed
    // here in this order once they exist; the preferences were saved whenever they changed.
    if (m_findSettings)
        m_findSettings->Save();
    m_instance.reset();
    if (m_preferencesListener)
        m_context->preferences().RemoveChangeListener(m_preferencesListener);
    if (m_recent)
        saveRecentFiles();
    if (m_frame)
        disconnect(m_frame.get(), nullptr, this, nullptr);
    m_docs.reset();
    m_frame.reset();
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
        if (main->mdiArea()->currentSubWindow() == frame)
            main->setPositionText(text);
    });
    connect(view, &CTextView::overwriteChanged, frame, [frame, main](const QString &text) {
        frame->setProperty("zephyrumOverwrite", text);
        if (main->mdiArea()->currentSubWindow() == frame)
            main->setOverwriteText(text);
    });
    connect(view, &CTextView::statusMessage, main, &CMainFrame::setMessage);
    connect(view, &CTextView::openHeaderRequested, this, [this] { m_commands->run(cmd::FileOpenAssociated); });
    connect(view, &CTextView::propertiesRequested, this, [this] { m_commands->run(cmd::FileProperties); });
}

void CZephyrumApp::onPreferencesChanged(HintCode hint)
{
    applyTabSettings();
    if (m_docs && hint == HintSettingsChanged)
        for (CTextDoc *doc : m_docs->documents())
            doc->settingsChanged();
}

} // namespace zephyrum
