/*
 * Keeps the ordered rows of queued FTP transfers and drives each one through a client of its own.
 * queue() appends a waiting row, and startNext() marks the first waiting row started, then
 * creates, configures and starts its client. The client's notifications are posted to the owning
 * thread and land in handle(), which updates the status text and calls end() when the end state
 * arrives. end() settles the outcome once, marks an uploaded document saved when its text is
 * unchanged, starts the next waiting row and only then tells the listeners. A shared token, reset
 * in the destructor, lets late messages find the queue gone.
 */
#include "ftp/FtpTransferQueue.h"

#include "base/Numbers.h"
#include "ftp/FtpClient.h"
#include "ftp/FtpErrors.h"

namespace zephyrum {

CFtpTransferQueue::CFtpTransferQueue(Post post, Configure configure)
    : m_post(std::move(post)), m_configure(std::move(configure))
{
}

CFtpTransferQueue::~CFtpTransferQueue()
{
    // Messages still on their way find the token gone and do nothing.
    m_alive.reset();
    // Only rows that are started and not yet ended still hold a client, because end() drops it, so
    // only those have anything to stop.
    for (Row &row : m_rows)
        if (row.client) {
            row.client->Release();
            row.client->Cancel();
        }
}

std::uint64_t CFtpTransferQueue::queue(std::shared_ptr<CFtpTransfer> request, CTextDoc *document)
{
    Row row;
    // Ids start at 1 and only grow. Messages carry the id rather than the index, so a row is found
    // by id however many rows are added.
    row.id = m_nextId++;
    row.transfer = std::move(request);
    row.status = "Waiting";
    row.document = document;
    // The document's change serial at queue time is what end() compares against before it marks
    // the document saved.
    if (document)
        row.changeSerial = document->changeSerial();
    m_rows.push_back(std::move(row));
    if (rowAdded)
        rowAdded(m_rows.size() - 1);
    return m_rows.back().id;
}

std::uint64_t CFtpTransferQueue::queueDownload(const CFtpProfile &profile, const std::string &remotePath,
                                               std::int64_t expectedSize, CTextDoc *reload)
{
    auto request = std::make_shared<CFtpTransfer>();
    request->m_direction = FTP_DOWNLOAD;
    request->m_profile = profile;
    request->m_remotePath = remotePath;
    request->m_expectedSize = expectedSize;
    request->m_forDocument = true;
    return queue(std::move(request), reload);
}

std::uint64_t CFtpTransferQueue::queueUpload(CTextDoc &doc, const CFtpProfile &profile,
                                             const std::string &remotePath, bool overwrite)
{
    auto request = std::make_shared<CFtpTransfer>();
    request->m_direction = FTP_UPLOAD;
    request->m_profile = profile;
    request->m_remotePath = remotePath;
    // The bytes are copied now, so edits made after queueing are not in this upload. The expected
    // size is their length, which gives progress a percentage.
    request->m_data = doc.fileBytes();
    request->m_expectedSize = static_cast<std::int64_t>(request->m_data.size());
    request->m_forDocument = true;
    // Only without overwrite does the upload carry the stamp the document last saw, which the
    // transfer checks against the server's file.
    if (!overwrite)
        request->m_remoteStamp = doc.origin().remoteStamp;
    return queue(std::move(request), &doc);
}

void CFtpTransferQueue::startNext()
{
    std::size_t index = 0;
    // Rows are never removed here, so the first row not started is the oldest waiting one.
    while (index < m_rows.size() && m_rows[index].started)
        ++index;
    if (index == m_rows.size())
        return;
    Row &row = m_rows[index];
    // The row is marked started before anything can fail or re-enter, so no later startNext picks
    // the same row.
    row.started = true;
    const std::uint64_t id = row.id;
    std::weak_ptr<int> alive = m_alive;
    Post post = m_post;
    // Runs on the worker. It captures only the id, the token and a copy of Post, and touches no
    // row. The posted closure calls handle() on the owning thread only if the alive token still
    // exists.
    auto notify = [this, alive, post, id](std::uint32_t message, std::int64_t value, std::uintptr_t) {
        // On the worker: only hand the message over.
        post([this, alive, id, message, value] {
            if (alive.lock())
                handle(id, message, value);
        });
    };
    row.client = CFtpClient::Create(&row.transfer->m_profile, notify, static_cast<std::uintptr_t>(id));
    if (m_configure)
        m_configure(*row.client);
    setStatus(index, "Starting...");
    // A failure to start ends the row at once as an error, and end() then starts the next waiting
    // row.
    if (!row.client->SetTransfer(row.transfer) || !row.client->StartTransfer()) {
        row.transfer->m_errorText = "The transfer could not be started";
        end(index);
    }
}

void CFtpTransferQueue::forgetDocument(const CTextDoc *doc)
{
    // Such rows keep running; end() just finds no document to mark or fill.
    for (Row &row : m_rows)
        if (row.document == doc)
            row.document = nullptr;
}

std::size_t CFtpTransferQueue::unfinishedUploads() const
{
    std::size_t count = 0;
    // Counts rows not ended, so both waiting and running uploads count. Waiting rows cancelled by
    // cancelAll are marked ended and drop out.
    for (const Row &row : m_rows)
        count += row.upload() && !row.ended;
    return count;
}

bool CFtpTransferQueue::hasUnfinishedUpload(const CTextDoc *doc) const
{
    for (const Row &row : m_rows)
        if (row.upload() && !row.ended && row.document == doc)
            return true;
    return false;
}

void CFtpTransferQueue::cancelAll()
{
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        Row &row = m_rows[i];
        // Waiting rows end here without a client: their status becomes Cancelled and no listener
        // is told. Running rows are only asked to cancel, and they end later through handle().
        if (!row.started) {
            row.started = true;
            row.ended = true;
            setStatus(i, "Cancelled");
        } else if (row.client && !row.ended) {
            row.client->Cancel();
        }
    }
}

const CFtpTransferQueue::Row *CFtpTransferQueue::find(std::uint64_t id) const
{
    for (const Row &row : m_rows)
        if (row.id == id)
            return &row;
    return nullptr;
}

CFtpTransferQueue::Row *CFtpTransferQueue::findRow(std::uint64_t id, std::size_t *index)
{
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].id == id) {
            if (index)
                *index = i;
            return &m_rows[i];
        }
    return nullptr;
}

std::string CFtpTransferQueue::sizeText(std::int64_t size)
{
    // 0 stands for an unknown size.
    return size ? std::to_string(size) : std::string("Unknown");
}

// The whole part and the remainder are scaled separately. With moved 3 and expected 4 this gives
// 0*100 + 300/4 = 75%. With 5e9 bytes of 1e10 it gives 0 + 5e11/1e10 = 50%.
std::string CFtpTransferQueue::progressText(std::int64_t moved, std::int64_t expected)
{
    if (expected > 0) {
        // Computed in 64 bits: files past 2 GB show right.
        const long long percent = static_cast<long long>(moved / expected * 100 + moved % expected * 100 / expected);
        return strprintf("%lld%% (%lld bytes)", percent, static_cast<long long>(moved));
    }
    return strprintf("%lld bytes transfered", static_cast<long long>(moved));
}

// For example, an upload of "/pub/a.txt" to host h failing with "x" gives "FTP upload error on
// file '//h/pub/a.txt'", then 'x' on the next line.
std::string CFtpTransferQueue::failureMessage(const CFtpTransfer &transfer)
{
    // The remote path carries its own "/" after the host.
    std::string path = transfer.m_remotePath;
    if (!path.empty() && path.front() == '/')
        path.erase(0, 1);
    return strprintf("FTP %s error on file '//%s/%s'\n'%s'", transfer.m_direction == FTP_UPLOAD ? "upload" : "download",
                     transfer.m_profile.m_host.c_str(), path.c_str(), transfer.m_errorText.c_str());
}

void CFtpTransferQueue::setStatus(std::size_t index, std::string status)
{
    m_rows[index].status = std::move(status);
    if (rowChanged)
        rowChanged(index);
}

void CFtpTransferQueue::handle(std::uint64_t id, std::uint32_t message, std::int64_t value)
{
    std::size_t index = 0;
    Row *row = findRow(id, &index);
    // Messages for unknown ids, or for rows already ended (such as a progress arriving after the
    // end), are dropped.
    if (!row || row->ended)
        return;
    if (message == WM_FTP_PROGRESS) {
        setStatus(index, progressText(value, row->transfer->m_expectedSize));
    } else if (message == WM_FTP_ERROR) {
        // The transfer goes on to its end, where the outcome is settled once.
        row->socketError = static_cast<int>(value);
    } else if (message == WM_FTP_STATE) {
        switch (value) {
        case FTP_STATE_CONNECTING:
            setStatus(index, "Connecting...");
            break;
        case FTP_STATE_LOGGED_IN:
            setStatus(index, "Connected");
            break;
        case FTP_STATE_DIRECTORY:
            setStatus(index, "Changed directory");
            break;
        case FTP_STATE_TRANSFERRED:
            // Success is only noted here; end() reads it when the end state arrives.
            row->succeeded = true;
            break;
        case FTP_STATE_TRANSFER_ENDED:
            end(index);
            break;
        default:
            break;
        }
    }
}

// Runs once per row, either from handle() on the end state or from startNext() when starting
// fails. ended is set first so that later messages for the row are ignored.
void CFtpTransferQueue::end(std::size_t index)
{
    Row &row = m_rows[index];
    row.ended = true;
    if (row.client) {
        row.client->Release();
        // With the client dropped, cancelAll and the destructor skip this row.
        row.client.reset();
    }
    CFtpTransfer &transfer = *row.transfer;
    std::string failure;
    if (row.succeeded) {
        setStatus(index, transfer.m_note.empty() ? std::string("Completed") : "Completed, " + transfer.m_note);
        // For an upload whose document is still open, the document now points at the site, the
        // path and the stamp the server reported.
        if (CTextDoc *doc = row.document; doc && row.upload()) {
            CDocumentOrigin origin;
            origin.ftpSite = std::make_shared<const CFtpProfile>(transfer.m_profile);
            origin.ftpHost = transfer.m_profile.m_host;
            origin.remotePath = transfer.m_remotePath;
            origin.remoteStamp = transfer.m_remoteStamp;
            doc->setFtpOrigin(std::move(origin));
            // Edits made while the bytes were on their way are not on the server.
            if (doc->changeSerial() == row.changeSerial && !doc->editOpen())
                doc->markSavePoint();
        }
    } else {
        // The error text is the transfer's own when it has one, otherwise the socket error that
        // handle() recorded, otherwise a generic line.
        if (transfer.m_errorText.empty())
            transfer.m_errorText = row.socketError ? FtpErrorText(row.socketError) : std::string("The transfer failed");
        setStatus(index, "Error!!!");
        failure = failureMessage(transfer);
    }
    // The next transfer goes before anyone is told: a message box must not hold the queue up.
    // The listeners get a copy, since what they do may add rows.
    const Row ended = m_rows[index];
    startNext();
    if (!ended.succeeded) {
        if (failed)
            failed(ended, failure);
    } else if (ended.upload()) {
        if (uploaded)
            uploaded(ended);
    } else {
        if (downloaded)
            downloaded(ended);
        ended.transfer->m_data = std::string(); // the document holds the text now
    }
}

} // namespace zephyrum
