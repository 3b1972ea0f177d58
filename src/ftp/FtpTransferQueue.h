#pragma once
// The program's list of FTP transfers: each row is one file to download or upload, with the text
// its "Status" column shows. Each transfer runs on a client of its own (and so on a worker); the
// client's messages come back to the thread that owns the queue through `Post`, and only there
// are rows changed, documents touched and the next transfer started. A row is marked the moment
// its transfer starts, and each transfer ends exactly once, so no file goes twice and no two
// uploads of one document race.
//
// Each command that queues transfers starts the first waiting one; each end starts the next.
// Transfers queued by one command therefore run one after another, while a second command's
// batch runs alongside the first.
#include "document/TextDoc.h"
#include "ftp/FtpTransfer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zephyrum {

class CFtpClient;

class CFtpTransferQueue {
public:
    // Runs the function on the owning thread, later; called from workers.
    using Post = std::function<void(std::function<void()>)>;
    // Sets up each new client (preferences: port, retries, time-out ...).
    using Configure = std::function<void(CFtpClient &)>;

    struct Row {
        std::uint64_t id = 0;
        std::shared_ptr<CFtpTransfer> transfer;
        std::string status;
        // Upload: the document to mark saved. Download: the document to fill again (a reload),
        // null for a new one. Cleared when the document closes.
        CTextDoc *document = nullptr;
        CTextDoc::ChangeSerial changeSerial = 0; // the document's text as the upload carries it
        bool started = false;
        bool ended = false;
        bool succeeded = false;
        int socketError = 0;
        std::shared_ptr<CFtpClient> client;

        bool upload() const { return transfer->m_direction == FTP_UPLOAD; }
    };

    explicit CFtpTransferQueue(Post post, Configure configure = {});
    ~CFtpTransferQueue();
    CFtpTransferQueue(const CFtpTransferQueue &) = delete;
    CFtpTransferQueue &operator=(const CFtpTransferQueue &) = delete;

    // Appends a row with the status "Waiting"; returns its id. Nothing starts yet.
    std::uint64_t queue(std::shared_ptr<CFtpTransfer> request, CTextDoc *document = nullptr);
    // A download of the remote path (expected size 0: not known); with `reload`, into that document.
    std::uint64_t queueDownload(const CFtpProfile &profile, const std::string &remotePath,
                                std::int64_t expectedSize = 0, CTextDoc *reload = nullptr);
    // An upload of exactly the bytes a local save of the document writes, stored safely. Unless
    // told to overwrite, it is refused when the file on the server changed since the document
    // fetched or stored it.
    std::uint64_t queueUpload(CTextDoc &doc, const CFtpProfile &profile, const std::string &remotePath,
                              bool overwrite = false);
    // Starts the first waiting transfer; nothing when none waits.
    void startNext();

    // The document is closing: no transfer will touch it.
    void forgetDocument(const CTextDoc *doc);
    // Uploads queued or running.
    std::size_t unfinishedUploads() const;
    bool hasUnfinishedUpload(const CTextDoc *doc) const;
    // Ends every running transfer (their rows end as errors) and forgets the waiting ones' start.
    void cancelAll();

    const std::vector<Row> &rows() const { return m_rows; }
    const Row *find(std::uint64_t id) const;

    // "1234" or "Unknown".
    static std::string sizeText(std::int64_t size);
    // "%d%% (%d bytes)" with an expected size, else "%d bytes transfered"; 64-bit throughout.
    static std::string progressText(std::int64_t moved, std::int64_t expected);
    // "FTP download error on file '//host/path'\n'why'"
    static std::string failureMessage(const CFtpTransfer &transfer);

    // Told on the owning thread.
    std::function<void(std::size_t row)> rowAdded;
    std::function<void(std::size_t row)> rowChanged;
    // A download completed: the bytes are in the row's transfer.
    std::function<void(const Row &row)> downloaded;
    // An upload completed (the document, when still open and unchanged, is already marked saved).
    std::function<void(const Row &row)> uploaded;
    // A transfer failed; the message says which and why.
    std::function<void(const Row &row, const std::string &message)> failed;

private:
    Row *findRow(std::uint64_t id, std::size_t *index = nullptr);
    void handle(std::uint64_t id, std::uint32_t message, std::int64_t value);
    void setStatus(std::size_t index, std::string status);
    void end(std::size_t index);

    Post m_post;
    Configure m_configure;
    std::vector<Row> m_rows;
    std::uint64_t m_nextId = 1;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

} // namespace zephyrum
