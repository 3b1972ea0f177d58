// The application's start-up, one step per method in the order they run.
#include "app/ui/ZephyrumApp.h"
#include "app/ui/PathText.h"

#include "app/ArchiveClasses.h"
#include "app/StartupLock.h"
#include "app/ui/DocumentManager.h"
#include "app/ui/MainFrame.h"
#include "app/ui/ShellPrompts.h"
#include "app/ui/SingleInstance.h"
#include "app/ui/TextChildFrame.h"
#include "automation/AutomationService.h"
#include "commands/CommandIds.h"
#include "document/TextDoc.h"
#include "ftp/FtpProfileTree.h"
#include "printing/PageSetup.h"
#include "preferences/EditorContext.h"
#include "search/FindSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>

#include <cstdio>

namespace zephyrum {

bool CZephyrumApp::startup(const std::vector<std::string> &args)
{
    registerArchiveClasses();
    if (!readCommandLine(args) || !unregisterAutomation())
        return false;
    loadPreferences();
    if (!handOverOrListen())
        return false;
    createFindSettings();
    createFileHistory();
    createWorkspaceManager();
    createRecentFileList();
    createPageSetup();
    // Recent projects and user tools follow here with their subsystems.
    createMainFrame();
    loadFtpProfiles();
    discoverSyntaxFiles();
    // Unless "-NoAutomation", the automation service is offered once this start is known to stay
    // (after the hand-over), so a start that hands its files over never competes for it.
    startAutomation();
    if (!shellCommand(m_cmdInfo)) {
        m_exitCode = 1;
        return false;
    }
    showMainFrame();
    recoverUnsavedWork();
    // Hand-overs that arrived during start-up are acknowledged from now on.
    m_instance->setReceiver([this](const QByteArray &text) { return receiveHandOver(text); });
    return true;
}

bool CZephyrumApp::readCommandLine(const std::vector<std::string> &args)
{
    m_cmdInfo = parseCommandLine(args);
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
    return true;
}

bool CZephyrumApp::unregisterAutomation()
{
    // "-Unregister" removes the per-user service registration and ends.
    if (m_cmdInfo.unregister) {
        CAutomationService::removeActivationFile();
        QMessageBox box(QMessageBox::Information, QStringLiteral("Zephyrum Automation"),
                        QStringLiteral("Automation unregistered successfully"), QMessageBox::Ok);
        box.exec();
        m_exitCode = 0;
        return false;
    }
    return true;
}

void CZephyrumApp::loadPreferences()
{
    // The settings root is fixed by CRegKey's store; the preferences come first. A damaged or
    // missing store leaves the defaults in place.
    m_context->preferences().Load();
}

bool CZephyrumApp::handOverOrListen()
{
    m_instance = std::make_unique<CSingleInstance>();
    if (!becomeFirstInstance())
        return false;
    if (m_firstInstance || !m_context->preferences().singleInstance)
        return true;
    const std::string program = QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
    const std::string text = buildHandOverText(program, m_cmdInfo, currentFolder());
    switch (CSingleInstance::send(QByteArray::fromStdString(text))) {
    case CSingleInstance::HandOver::Processed:
        m_exitCode = 0;
        return false;
    case CSingleInstance::HandOver::Failed:
        std::fputs("zephyrum: the running Zephyrum could not carry out this start's command line\n", stderr);
        m_exitCode = 1;
        return false;
    case CSingleInstance::HandOver::NoInstance:
        return becomeFirstInstance(); // it ended meanwhile
    case CSingleInstance::HandOver::NoAnswer:
        std::fputs("zephyrum: the running Zephyrum does not answer; opening a window of our own\n", stderr);
        break;
    }
    return true;
}

bool CZephyrumApp::becomeFirstInstance()
{
    // The lock guards only this: looking for a running instance and, finding none, listening, so
    // that of two starts at the same moment exactly one becomes it. It is never held while a
    // start-up asks the user something.
    CStartupLock lock;
    if (!lock.acquire(20000)) {
        std::fprintf(stderr, "zephyrum: another start holds the start-up lock in \"%s\"; giving up\n",
                     CStartupLock::runtimeFolder().c_str());
        m_exitCode = 1;
        return false;
    }
    m_firstInstance = !CSingleInstance::isRunning();
    if (m_firstInstance)
        m_instance->listen();
    return true;
}

void CZephyrumApp::createFindSettings()
{
    m_findSettings = std::make_unique<CFindSettings>(std::string(RegistryBase) + "\\Search");
    m_findSettings->Load();
}

void CZephyrumApp::createPageSetup()
{
    m_pageSetup = std::make_unique<CPageSetup>();
    m_pageSetup->Load();
}

void CZephyrumApp::createRecentFileList()
{
    if (const int mrus = static_cast<int>(m_context->preferences().mrus); mrus > 0) {
        m_recent =
            std::make_unique<CRecentFileList>(std::min(mrus, cmd::FileMruLast - cmd::FileMruFirst + 1), 30);
        loadRecentFiles();
    }
}

void CZephyrumApp::createMainFrame()
{
    m_frame = std::make_unique<CMainFrame>(*m_commands);
    if (auto *dialogs = dynamic_cast<CDialogPrompts *>(m_prompts.get()))
        dialogs->setParent(m_frame.get());
    m_prompts->setStatusSink([this](const QString &text) { m_frame->setMessage(text); });
    // The text documents live in the main frame's windows.
    m_docs = std::make_unique<CDocumentManager>(*m_frame, *m_prompts, *m_context);
    connect(m_docs.get(), &CDocumentManager::documentSaved, this, [this](CTextDoc *, const QString &path) {
        if (m_recent)
            m_recent->add(pathBytes(path));
    });
    connect(m_docs.get(), &CDocumentManager::windowsChanged, m_frame.get(), &CMainFrame::syncActiveChild);
    connect(m_docs.get(), &CDocumentManager::frameCreated, this, &CZephyrumApp::connectView);
    createRecoveryKeeper();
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
    connectWorkspace();
    loadFrameState();
    applyTabSettings();
}

void CZephyrumApp::loadFtpProfiles()
{
    // From the settings, or else from a legacy file beside the program.
    LoadFtpProfiles(m_context->ftpProfiles(),
                    FtpLegacyProfileFiles(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString()));
}

void CZephyrumApp::showMainFrame()
{
    // Showing the frame shows every document window the command line opened: as one batch.
    m_frame->beginWindowBatch();
    m_frame->show();
    m_frame->endWindowBatch();
    m_frame->updateTitle();
}

} // namespace zephyrum
