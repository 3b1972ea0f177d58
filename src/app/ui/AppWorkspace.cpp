// The file history and the workspace in the running program: created at start-up, told about
// every document opened and window closed, the workspace saved at exit and restored at the next
// start, and the "File History" command.
#include "app/ui/ZephyrumApp.h"
#include "app/ui/FtpCommands.h"

#include "app/ui/DocumentManager.h"
#include "app/ui/MainFrame.h"
#include "app/ui/PathText.h"
#include "app/ui/ShellPrompts.h"
#include "app/ui/TextChildFrame.h"
#include "app/ui/WorkspaceWindows.h"
#include "base/RegKey.h"
#include "commands/CommandIds.h"
#include "commands/CommandRegistry.h"
#include "document/TextDoc.h"
#include "view/TextView.h"
#include "workspace/FileSettings.h"
#include "workspace/ui/FileHistoryDialog.h"

#include <QDesktopServices>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace zephyrum {

namespace {

// Puts the caret on the line and that line's neighbourhood at the top, once the view is laid out.
void showLine(CTextView *view, std::int32_t caretLine, std::int32_t topLine)
{
    const CTextDoc *doc = view->textDoc();
    if (!doc || doc->lineCount() == 0)
        return;
    const std::int32_t last = doc->lineCount() - 1;
    view->placeCaret({std::clamp(caretLine, 0, last), 0}, true);
    const std::int32_t top = std::clamp(topLine < 0 ? caretLine : topLine, 0, last);
    auto scroll = [view, top] { view->scrollTo(0, top * std::max(view->geometry().lineHeight, 1)); };
    scroll();
    QTimer::singleShot(0, view, scroll);
}

} // namespace

void CZephyrumApp::createFileHistory()
{
    m_context->history().load();
    m_historyLoaded = true;
}

void CZephyrumApp::createWorkspaceManager()
{
    restoreWorkspace = [this](const QString &name) {
        return workspace().loadFromRegistry(QFile::encodeName(name).toStdString());
    };
    saveWorkspace = [this](const QString &name) { return saveWorkspaceOnClose(name); };
}

void CZephyrumApp::connectWorkspace()
{
    m_workspaceWindows =
        std::make_unique<CWorkspaceWindows>(workspace(), *m_docs, *m_frame, *m_prompts);
    connect(m_docs.get(), &CDocumentManager::frameCreated, this, [this](CTextChildFrame *frame) {
        m_workspaceWindows->addFrame(frame);
        connect(frame, &CTextChildFrame::closed, this, &CZephyrumApp::rememberPlace);
    });
    connect(m_docs.get(), &CDocumentManager::documentOpened, this,
            [this](CTextDoc *doc, const QString &) { onDocumentOpened(doc); });
    m_commands->setHandler(cmd::FileHistory, [this] { onFileHistory(); });
}

void CZephyrumApp::onDocumentOpened(CTextDoc *doc)
{
    const bool restoring = m_workspaceWindows->restoring();
    FileSettingsPrompt ask;
    // A restored workspace brings its files back as they were left, without a question each.
    if (!restoring) {
        ask = [this](const std::string &question) {
            bool dontAsk = false;
            const bool yes = m_prompts->askFileSettings(displayPath(question), dontAsk);
            return FileSettingsAnswer{yes, dontAsk};
        };
    }
    const std::int32_t caretLine = [&] {
        const CHistoryRecord *r = history().find(doc->pathName());
        return r ? r->caretLine : -1;
    }();
    const CHistoryRecord *record =
        offerFileSettings(*doc, history(), m_context->languages(), m_context->preferences(), ask);
    if (restoring || caretLine < 0 || !m_context->preferences().restoreCaret)
        return;
    const auto frames = m_docs->framesOf(*doc);
    if (!frames.empty() && frames.back()->view())
        showLine(frames.back()->view(), caretLine, record->topLine);
}

void CZephyrumApp::rememberPlace(CTextChildFrame *frame)
{
    // The document's record was made when it opened and renewed as it closed.
    CTextView *view = frame->view();
    CHistoryRecord *record = history().find(frame->document().pathName());
    if (!view || !record)
        return;
    record->caretLine = view->caret().line;
    record->topLine = view->scrollPosition().y / std::max(view->geometry().lineHeight, 1);
}

bool CZephyrumApp::saveWorkspaceOnClose(const QString &name)
{
    const std::string key = QFile::encodeName(name).toStdString();
    if (!m_context->preferences().saveWorkspace && !m_docs->documents().empty()) {
        const int answer = m_prompts->ask(
            QStringLiteral("Shall I open these windows again at the next start?"),
            CShellPrompts::Icon::Question, CShellPrompts::Yes | CShellPrompts::No | CShellPrompts::Cancel);
        if (answer == CShellPrompts::Cancel)
            return false;
        if (answer == CShellPrompts::No) {
            // The next start opens nothing rather than an older set of windows.
            CRegKey parent;
            if (parent.Open(HKEY_CURRENT_USER, workspace().keyPath(), KEY_ALL_ACCESS))
                parent.DeleteSubKey(key);
            return true;
        }
    }
    if (workspace().saveToRegistry(key))
        return true;
    // A store that can't be written must not keep the user from quitting.
    return m_prompts->ask(
               QStringLiteral("The open windows could not be saved for the next start.\nQuit anyway?"),
               CShellPrompts::Icon::Exclamation, CShellPrompts::Yes | CShellPrompts::No,
               CShellPrompts::No) == CShellPrompts::Yes;
}

void CZephyrumApp::onFileHistory()
{
    CFileHistoryDialog dialog(
        history(), [this](const CHistoryRecord &r) { openDocumentFile(pathText(r.path)); },
        [this](const std::vector<CHistoryRecord> &records) {
            if (m_ftp)
                m_ftp->openFromHistory(records);
        },
        m_frame.get());
    dialog.setHelp([] {
        const QString manual = manualPath();
        if (manual.isEmpty())
            return;
        QUrl url = QUrl::fromLocalFile(manual);
        url.setFragment(QStringLiteral("history"));
        QDesktopServices::openUrl(url);
    });
    dialog.exec();
}

} // namespace zephyrum
