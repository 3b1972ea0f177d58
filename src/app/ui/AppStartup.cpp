// The application's start-up, one step per method in the order they run.
#include "app/ui/ZephyrumApp.h"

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
#include "preferences/EditorContext.h"
#include "search/FindSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>

#include <cstdio>

namespace zephyrum {

bool CZephyrumApp::startup(const QStringList &args)
{
    registerArchiveClasses();
    if (!readCommandLine(args) || !unregisterAutomation())
        return false;
    // Instances started together pass through start-up one after the other: the lock is held
    // until this function returns.
    CStartupLock lock;
    if (!lock.acquire(20000)) {
        m_exitCode = 1;
        return false;
    }
    loadPreferences();
    if (!handOverOrListen())
        return false;
    createFindSettings();
    createFileHistory();
    createWorkspaceManager();
    createRecentFileList();
    // Recent projects, page setup and user tools follow here with their subsystems.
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
    return true;
}

bool CZephyrumApp::readCommandLine(const QStringList &args)
{
    std::vector<std::string> words;
    for (const QString &a : args)
        words.push_back(QFile::encodeName(a).toStdString());
    m_cmdInfo = parseCommandLine(words);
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
    m_firstInstance = !CSingleInstance::isRunning();
    if (!m_firstInstance && m_context->preferences().singleInstance) {
        const std::string program = QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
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
            std::fputs("zephyrum: the running Zephyrum does not answer; opening a window of our own\n",
                       stderr);
            break;
        }
    }
    m_instance->setReceiver([this](const QByteArray &text) { return receiveHandOver(text); });
    m_instance->listen(); // fails only while another live instance holds the name
    return true;
}

void CZephyrumApp::createFindSettings()
{
    m_findSettings = std::make_unique<CFindSettings>(std::string(RegistryBase) + "\\Search");
    m_findSettings->Load();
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
    connectWorkspace();
    loadFrameState();
    applyTabSettings();
}

void CZephyrumApp::loadFtpProfiles()
{
    // From the settings, or else from a legacy file beside the program.
    LoadFtpProfiles(AppFtpProfiles(),
                    FtpLegacyProfileFiles(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString()));
}

void CZephyrumApp::showMainFrame()
{
    m_frame->show();
    m_frame->updateTitle();
}

} // namespace zephyrum
