/*
 * Connects the FTP transfer list and its queue to the document manager and the command registry.
 * The constructor puts the list on the Output window's FTP tab. It hooks the queue's downloaded,
 * uploaded and failed callbacks, installs the manager's upload and openFtp hooks, and registers
 * the menu handlers. Each command queues one or more transfers and then calls startNext. Finished
 * downloads reach onDownloaded, which fills an open document or opens a new one. The destructor
 * removes the manager's hooks only while the manager still exists, which m_docsAlive tracks.
 */
#include "app/ui/FtpCommands.h"

#include "app/ui/DocumentManager.h"
#include "app/ui/MainFrame.h"
#include "app/ui/ShellPrompts.h"
#include "commands/CommandIds.h"
#include "commands/CommandRegistry.h"
#include "document/TextDoc.h"
#include "ftp/FtpClient.h"
#include "ftp/ui/FtpBrowseDialog.h"
#include "ftp/ui/FtpProfilesDialog.h"
#include "ftp/ui/FtpTransferList.h"
#include "runner/OutputJob.h"
#include "runner/ui/OutputBar.h"
#include "workspace/WorkspaceContext.h"

#include <QApplication>
#include <QDockWidget>
#include <QEventLoop>
#include <QInputDialog>
#include <QLineEdit>
#include <QProgressDialog>
#include <QTimer>

namespace zephyrum {

namespace {

// The file-name part of a remote path.
std::string fileNamePart(const std::string &path)
{
    // For "/dir/a.txt" the last slash is at 4, giving "a.txt"; a path with no slash comes back
    // whole.
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

// m_docsAlive is a QPointer to the same manager that m_docs refers to; it becomes null when the
// manager is destroyed, and the destructor checks it.
CFtpCommands::CFtpCommands(CMainFrame &frame, COutputBar &bar, CCommandRegistry &registry, CDocumentManager &docs,
                           CShellPrompts &prompts, CWorkspaceContext &context,
                           std::function<std::vector<std::pair<std::string, std::string>>()> filters)
    : QObject(&frame), m_frame(frame), m_bar(bar), m_docs(docs), m_docsAlive(&docs), m_prompts(prompts),
      m_context(context), m_filters(std::move(filters))
{
    // The list calls this for each FTP client it sets up, so every transfer uses the workspace's
    // current FTP preferences.
    m_list = new CFtpTransferList([&context](CFtpClient &client) { ApplyFtpPreferences(client, context.preferences()); });
    m_bar.setFtpWidget(m_list);
    // Queuing a transfer brings the Output pane forward on its FTP tab.
    connect(m_list, &CFtpTransferList::transferQueued, this, &CFtpCommands::showList);

    CFtpTransferQueue &q = queue();
    // Only the id is passed on: onDownloaded looks the row up again and returns if it is gone.
    q.downloaded = [this](const CFtpTransferQueue::Row &row) { onDownloaded(row.id); };
    q.uploaded = [this](const CFtpTransferQueue::Row &row) {
        // The document may have been closed during the upload, in which case the queue has cleared
        // the pointer (see forgetDocument below).
        if (CTextDoc *doc = row.document) {
            doc->tellHistory();
            Q_EMIT m_docs.windowsChanged();
        }
    };
    q.failed = [this](const CFtpTransferQueue::Row &row, const std::string &message) {
        // A document closed while its upload ran must not take the text with it: it comes back,
        // still to be saved.
        if (row.upload() && !row.document && row.transfer->m_forDocument) {
            const CFtpTransfer &t = *row.transfer;
            if (CTextDoc *doc = m_docs.openFtpDocument(t.m_profile, t.m_remotePath, {}, t.m_data))
                doc->setModified(true);
        }
        m_prompts.message(message);
    };

    // Save of a document that came from a site goes through upload(), which returns false for any
    // other document.
    m_docs.upload = [this](CTextDoc &doc) { return upload(doc); };
    m_docs.openFtp = [this](const std::string &name) {
        // Only a history record marked as FTP is reopened; any other name gets a message instead.
        if (const CHistoryRecord *record = m_context.history().find(name); record && record->isFtp())
            openFromHistory({*record});
        else
            m_prompts.message("\"" + name + "\" is a file on an FTP site: open it with \"FTP Open\".");
    };
    // Clearing the closing document from the queue is what makes row.document null in the uploaded
    // and failed callbacks.
    connect(&m_docs, &CDocumentManager::documentClosing, this, [this](CTextDoc *doc) { queue().forgetDocument(doc); });

    // The active document is looked up at each call, so the handlers and their enable checks
    // always see the current one.
    const auto activeDoc = [this] { return m_docs.activeDocument(); };
    registry.setHandler(cmd::FtpOpen, [this] { ftpOpen(); });
    registry.setHandler(
        cmd::FtpSaveAs,
        [this, activeDoc] {
            if (CTextDoc *doc = activeDoc())
                ftpSaveAs(*doc);
        },
        [activeDoc](CCmdUI &ui) { ui.enable(activeDoc() != nullptr); });
    registry.setHandler(cmd::FtpProfiles, [this] { editProfiles(); });
    registry.setHandler(
        cmd::FileReload,
        [this, activeDoc] {
            if (CTextDoc *doc = activeDoc())
                reload(*doc);
        },
        [activeDoc](CCmdUI &ui) { ui.enable(activeDoc() && !activeDoc()->pathName().empty()); });
}

CFtpCommands::~CFtpCommands()
{
    // The document manager may be gone already (the program's exit frees it before the frame).
    if (m_docsAlive) {
        // Both hooks capture this, so they are cleared before the object goes away.
        m_docs.upload = nullptr;
        m_docs.openFtp = nullptr;
    }
}

CFtpTransferQueue &CFtpCommands::queue() const
{
    return m_list->queue();
}

void CFtpCommands::showList()
{
    // The output pane may not exist; the FTP tab is selected either way.
    if (QDockWidget *pane = m_frame.outputPane())
        pane->show();
    m_bar.showKind(kOutputFtp);
}

// ---- downloads

void CFtpCommands::ftpOpen(const std::string &connectPath)
{
    CFtpBrowseDialog dialog(CFtpBrowseDialog::Mode::Open, m_context.ftpProfiles(), m_context.preferences(),
                            m_filters ? m_filters() : CFtpBrowseDialog::Filters{}, {}, &m_prompts, &m_frame);
    if (!connectPath.empty())
        dialog.connectTo(connectPath);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // One download per chosen entry, to directory plus the entry's own name; the queue is started
    // once, after all are queued.
    for (const CFtpFileInfo &entry : dialog.chosen())
        queue().queueDownload(dialog.profile(), dialog.directory() + entry.OwnName(), entry.m_size);
    queue().startNext();
}

void CFtpCommands::openFromHistory(const std::vector<CHistoryRecord> &records)
{
    bool any = false;
    for (const CHistoryRecord &record : records) {
        if (!record.isFtp())
            continue;
        // A one-off profile is built from the record, with the host as its name.
        CFtpProfile site;
        site.m_name = record.host;
        site.m_host = record.host;
        site.m_user = record.user;
        site.m_password = record.password;
        site.m_transferType = record.transferType;
        // With no stored password the user is asked; cancelling skips only this record, and the
        // others are still queued.
        if (site.m_password.empty()) {
            bool ok = false;
            const QString typed = QInputDialog::getText(
                &m_frame, QStringLiteral("Enter password..."),
                QStringLiteral("Password for %1@%2:").arg(QString::fromStdString(site.m_user), QString::fromStdString(site.m_host)),
                QLineEdit::Password, QString(), &ok);
            if (!ok)
                continue;
            site.m_password = typed.toStdString();
        }
        queue().queueDownload(site, record.remotePath());
        any = true;
    }
    // startNext runs only when at least one download was queued.
    if (any)
        queue().startNext();
}

void CFtpCommands::reload(CTextDoc &doc)
{
    // A document with no FTP origin is reloaded through its own reload.
    if (!doc.hasFtpOrigin()) {
        doc.reload(m_prompts);
        return;
    }
    // The question is asked only when the document has unsaved changes.
    if (doc.isModified() &&
        !m_prompts.askYesNo("\"" + doc.pathName() + "\"\n\nReload it from the FTP site?\n(If you do, you will lose the "
                            "unsaved changes)",
                            true))
        return;
    // Passing the document as the target makes onDownloaded put the text back into it.
    queue().queueDownload(*doc.origin().ftpSite, doc.origin().remotePath, 0, &doc);
    queue().startNext();
}

void CFtpCommands::onDownloaded(std::uint64_t id)
{
    const CFtpTransferQueue::Row *row = queue().find(id);
    if (!row)
        return;
    const CFtpTransfer &transfer = *row->transfer;
    CTextDoc *target = row->document;
    // The name has the form "//" + host + path, e.g. host "h" and path "/a/b.txt" give
    // "//h/a/b.txt", and is used to find a document already open for that file.
    const std::string name = "//" + transfer.m_profile.m_host + transfer.m_remotePath;
    if (!target)
        target = m_docs.findDocument(QString::fromStdString(name));
    if (target) {
        // The same file again: the open document takes the new text, after asking when it has
        // changes that would be lost.
        if (!row->document && target->isModified() &&
            !m_prompts.askYesNo("\"" + name + "\"\n\nThis file is open with unsaved changes.\nReplace them with the "
                                "file just downloaded?",
                                true))
            return;
        // The new origin keeps its own const copy of the profile with the host, path and stamp,
        // which later uploads and reloads read.
        CDocumentOrigin origin;
        origin.ftpSite = std::make_shared<const CFtpProfile>(transfer.m_profile);
        origin.ftpHost = transfer.m_profile.m_host;
        origin.remotePath = transfer.m_remotePath;
        origin.remoteStamp = transfer.m_remoteStamp;
        target->setText(transfer.m_remotePath, std::move(origin), transfer.m_data);
        target->setFtpName(transfer.m_remotePath);
        m_docs.activate(*target);
        return;
    }
    // No matching document: the file opens in a new one.
    m_docs.openFtpDocument(transfer.m_profile, transfer.m_remotePath, transfer.m_remoteStamp, transfer.m_data);
}

// ---- uploads

bool CFtpCommands::upload(CTextDoc &doc)
{
    // A false result tells the caller this document is not saved by upload.
    if (!doc.hasFtpOrigin())
        return false;
    queue().queueUpload(doc, *doc.origin().ftpSite, doc.origin().remotePath);
    queue().startNext();
    return true;
}

void CFtpCommands::ftpSaveAs(CTextDoc &doc)
{
    // The preset is the remote file name for a site document, otherwise the file part of its path
    // name, or its name when it has no path.
    const std::string preset = doc.hasFtpOrigin() ? fileNamePart(doc.origin().remotePath)
                                                  : fileNamePart(doc.pathName().empty() ? doc.name() : doc.pathName());
    CFtpBrowseDialog dialog(CFtpBrowseDialog::Mode::Save, m_context.ftpProfiles(), m_context.preferences(),
                            m_filters ? m_filters() : CFtpBrowseDialog::Filters{}, preset, &m_prompts, &m_frame);
    // Cancelling or choosing nothing leaves the document as it is.
    if (dialog.exec() != QDialog::Accepted || dialog.chosen().empty())
        return;
    // The user chose the place and agreed to replace what is there.
    queue().queueUpload(doc, dialog.profile(), dialog.directory() + dialog.chosen().front().OwnName(), true);
    queue().startNext();
}

bool CFtpCommands::finishUploads()
{
    // With no unfinished upload the exit goes on without a question.
    const std::size_t waiting = queue().unfinishedUploads();
    if (waiting == 0)
        return true;
    // The wording follows the count: 1 gives "1 upload ... has ... it", 3 gives "3 uploads ...
    // have ... them".
    const int answer = m_prompts.ask(
        QStringLiteral("%1 upload%2 to FTP sites %3 not finished yet.\nWait for %4 before quitting?")
            .arg(waiting)
            .arg(waiting > 1 ? "s" : "")
            .arg(waiting > 1 ? "have" : "has")
            .arg(waiting > 1 ? "them" : "it"),
        CShellPrompts::Icon::Question, CShellPrompts::Yes | CShellPrompts::No | CShellPrompts::Cancel);
    // Cancel stops the exit; No lets it go on without waiting.
    if (answer == CShellPrompts::Cancel)
        return false;
    if (answer == CShellPrompts::No)
        return true;
    // The ids are taken before waiting so their results can still be checked after the rows end.
    std::vector<std::uint64_t> awaited;
    for (const CFtpTransferQueue::Row &row : queue().rows())
        if (row.upload() && !row.ended)
            awaited.push_back(row.id);
    // The window goes on painting and answering while the uploads end.
    QProgressDialog progress(QStringLiteral("Waiting for the uploads to finish..."), QStringLiteral("Cancel"), 0, 0,
                             &m_frame);
    // A range of 0 to 0 shows a busy indicator, and a minimum duration of 0 makes the dialog
    // appear at once.
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    QEventLoop loop;
    QTimer poll;
    // The queue is checked every 50 ms; the loop ends when no upload is unfinished or the user
    // cancels.
    connect(&poll, &QTimer::timeout, &loop, [&] {
        if (queue().unfinishedUploads() == 0 || progress.wasCanceled())
            loop.quit();
    });
    poll.start(50);
    loop.exec();
    if (progress.wasCanceled())
        return false;
    // A failed upload leaves its document modified: the user decides again.
    for (std::uint64_t id : awaited)
        if (const CFtpTransferQueue::Row *row = queue().find(id); row && !row->succeeded)
            return false;
    return true;
}

// ---- sites

void CFtpCommands::editProfiles()
{
    CFtpProfilesDialog dialog(m_context.ftpProfiles(), m_context.preferences().ftpAnonymousPassword, &m_prompts,
                              &m_frame);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The edited tree replaces the sites only on OK, and is saved at once.
    m_context.ftpProfiles() = dialog.tree();
    m_context.ftpProfiles().SaveToRegistry();
    // The dialog can end with a site to connect to, which opens the FTP Open browser on it.
    if (!dialog.connectPath().empty())
        ftpOpen(dialog.connectPath());
}

} // namespace zephyrum
