/*
 * Ties the find-in-files command to the main frame. The constructor puts an output bar into the
 * frame's output pane, registers the search commands and sets the command's handler. run() either
 * stops a running search or shows the dialog, saves all documents and starts the job, which feeds
 * its results to the pane. Clicking a result calls openAt, which resolves the name, opens or
 * activates the document and goes to the line.
 */
#include "app/ui/FindInFilesCommand.h"

#include "app/ui/DocumentManager.h"
#include "app/ui/MainFrame.h"
#include "app/ui/TextChildFrame.h"
#include "commands/CommandRegistry.h"
#include "document/TextDoc.h"
#include "project/ReferencePath.h"
#include "runner/FindInFilesJob.h"
#include "runner/OutputLine.h"
#include "runner/ui/OutputBar.h"
#include "runner/ui/OutputPane.h"
#include "search/FindSettings.h"
#include "search/ui/FindInFilesDialog.h"
#include "search/ui/FindNext.h"
#include "search/ui/SearchCommands.h"
#include "view/TextView.h"

#include <QDockWidget>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace zephyrum {

CFindInFilesCommand::CFindInFilesCommand(CMainFrame &frame, CCommandRegistry &registry, CDocumentManager &docs,
                                         CFindSettings &settings, std::function<CTextView *()> activeView,
                                         std::function<std::vector<std::string>()> fileTypes,
                                         std::function<void()> help)
    : QObject(&frame), m_frame(frame), m_docs(docs), m_settings(settings), m_activeView(std::move(activeView)),
      m_fileTypes(std::move(fileTypes)), m_help(std::move(help)), m_job(std::make_unique<CFindInFilesJob>())
{
    m_bar = new COutputBar(frame.outputPane());
    frame.outputPane()->setWidget(m_bar);
    connect(m_bar, &COutputBar::openReference, this,
            [this](const QString &file, int line, bool *opened) { *opened = openAt(file, line); });
    addSearchCommands(registry);
    registry.setHandler(cmd::EditFindInFiles, [this] { run(); });
}

CFindInFilesCommand::~CFindInFilesCommand() = default; // the job stops and waits for its worker

void CFindInFilesCommand::run()
{
    // Running the command during a search stops that search instead of starting another one.
    if (m_job->isRunning()) {
        m_job->requestStop();
        return;
    }
    std::string initial;
    std::string folder;
    // The find text comes from the active view, and the start folder is the directory of its
    // document; an untitled document gives no folder.
    if (CTextView *view = m_activeView()) {
        initial = initialFindText(*view, true);
        if (CTextDoc *doc = view->textDoc(); doc && !doc->pathName().empty())
            folder = QFileInfo(QString::fromStdString(doc->pathName())).absolutePath().toStdString();
    }
    CFindInFilesDlg dialog(m_settings, initial, m_fileTypes ? m_fileTypes() : std::vector<std::string>(), folder,
                           m_help, &m_frame);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Modified documents are saved first, so the search reads the edited text from disk. The
    // search starts even when a save fails or is cancelled.
    m_docs.saveAll();
    startSearch(dialog.request());
}

void CFindInFilesCommand::startSearch(const FindInFilesRequest &request)
{
    // A second search never starts while one runs; run() also stops the running one first.
    if (m_job->isRunning())
        return;
    // Each search gets a new queue into the find-in-files pane.
    m_job->setQueue(m_bar->makeQueue(kOutputFindInFiles));
    m_job->request = request;
    // These patterns let the pane read file names and line numbers out of result lines.
    m_bar->pane(kOutputFindInFiles)->setPatterns(kFindFilePattern, kFindLinePattern);
    m_frame.showPane(m_frame.outputPane(), true);
    m_bar->showKind(kOutputFindInFiles);
    m_job->start();
}

bool CFindInFilesCommand::openAt(const QString &file, int line)
{
    // A name that resolves to no file is refused: opening it would make an empty document.
    const std::string path =
        ResolveReferencePath(file.toUtf8().toStdString(), projectFolder ? projectFolder() : std::string());
    if (path.empty())
        return false;
    // decodeName turns the resolved bytes into a QString by the local file-name encoding.
    CTextDoc *doc = m_docs.openDocument(QFile::decodeName(QByteArray::fromStdString(path)));
    if (!doc)
        return false;
    m_docs.activate(*doc);
    const std::vector<CTextChildFrame *> frames = m_docs.framesOf(*doc);
    // The first window of the document is the one moved to the line.
    if (!frames.empty() && frames.front()->view()) {
        frames.front()->view()->goToLine(std::clamp(line, 1, std::max(1, doc->lineCount())) - 1);
        frames.front()->view()->setFocus();
    }
    return true;
}

} // namespace zephyrum
