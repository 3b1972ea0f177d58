// The transfer list's queue: documents downloaded and uploaded against a real server (the bytes on
// its disk checked), the safe upload and its fallback, and each way a transfer can fail.
#include "PyFtpServer.h"
#include "ScriptedServer.h"

#include "document/TextDoc.h"
#include "ftp/FtpClient.h"
#include "ftp/FtpTransferQueue.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>

using namespace zephyrum;
using ztest::PyFtpServer;
using ztest::ScriptedServer;
using ztest::ScriptedSession;

namespace {

// Stands in for the window thread: workers post, the test runs what they posted.
class Pump {
public:
    // Hands the queue a function that appends the posted work under the lock and wakes runUntil;
    // it may be called from any worker thread.
    CFtpTransferQueue::Post post()
    {
        return [this](std::function<void()> f) {
            {
                std::lock_guard lock(m_mutex);
                m_work.push_back(std::move(f));
            }
            m_ready.notify_all();
        };
    }
    // Runs posted work on the calling thread, one item at a time, until done() holds or the
    // deadline passes, returning false on time-out. done() is checked before each wait, and each
    // item runs with the lock released, so it may post more work without deadlocking.
    bool runUntil(const std::function<bool()> &done, std::chrono::seconds limit = std::chrono::seconds(60))
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            std::unique_lock lock(m_mutex);
            if (!m_ready.wait_until(lock, deadline, [this] { return !m_work.empty(); }))
                return false;
            auto f = std::move(m_work.front());
            m_work.pop_front();
            lock.unlock();
            f();
        }
        return true;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<std::function<void()>> m_work;
};

// Given to each queue to prepare its clients: one attempt, no pause between attempts, and a 20 s
// time-out, so failing cases end after a single try.
void quick(CFtpClient &client)
{
    client.SetRetries(1);
    client.SetIntervalMs(0);
    client.Socket().SetTimeout(20000);
}

// An empty queue counts as ended.
bool allEnded(const CFtpTransferQueue &queue)
{
    for (const auto &row : queue.rows())
        if (!row.ended)
            return false;
    return true;
}

class QueueOnRealServer : public ztest::SharedPyFtpServer<> {
protected:
    static CFtpProfile profile()
    {
        CFtpProfile p;
        p.m_name = "Local";
        p.m_host = s_server->host();
        p.m_user = PyFtpServer::kUser;
        p.m_password = PyFtpServer::kPassword;
        // Passive mode for every transfer against the real server.
        p.m_pasv = true;
        return p;
    }
};

} // namespace

// Three failing rows go first: a closed port, a wrong password and a missing file; four real files
// follow, with blanks, non-ASCII letters and an empty body. Each row must start only after every
// row before it ended, and the failures must not keep the later rows from running.
TEST_F(QueueOnRealServer, OneCommandsDownloadsRunOneAfterAnotherAndFailuresDoNotStallTheQueue)
{
    std::filesystem::create_directories(s_server->file("dl/sub dir"));
    const std::string names[] = {"/dl/plain.txt", "/dl/sub dir/with blanks.txt", "/dl/Grüße ünd.txt",
                                 "/dl/empty.txt"};
    const std::string bodies[] = {"one\ntwo\n", "x y\r\n", "äöü\n", ""};
    for (int i = 0; i < 4; ++i)
        s_server->root().write(names[i].substr(1), bodies[i]);

    Pump pump;
    CFtpTransferQueue queue(pump.post(), quick);
    std::vector<std::string> received, failures;
    std::vector<std::size_t> startOrder;
    queue.downloaded = [&](const CFtpTransferQueue::Row &row) { received.push_back(row.transfer->m_data); };
    queue.failed = [&](const CFtpTransferQueue::Row &, const std::string &message) { failures.push_back(message); };
    queue.rowChanged = [&](std::size_t index) {
        // Only the change to "Starting..." marks a start; other status changes are ignored.
        if (queue.rows()[index].status != "Starting...")
            return;
        // A row starts only when every row before it has ended.
        for (std::size_t i = 0; i < index; ++i)
            EXPECT_TRUE(queue.rows()[i].ended) << index;
        startOrder.push_back(index);
    };

    CFtpProfile nowhere = profile();
    nowhere.m_host = "127.0.0.1:" + std::to_string(ztest::closedPort());
    queue.queueDownload(nowhere, "/dl/plain.txt");
    CFtpProfile wrongPassword = profile();
    wrongPassword.m_password = "wrong";
    queue.queueDownload(wrongPassword, "/dl/plain.txt");
    queue.queueDownload(profile(), "/dl/missing.txt");
    // The known size is passed with each good file, 0 for the empty one.
    for (int i = 0; i < 4; ++i)
        queue.queueDownload(profile(), names[i], static_cast<std::int64_t>(bodies[i].size()));
    for (const auto &row : queue.rows())
        EXPECT_EQ(row.status, "Waiting");
    queue.startNext();
    ASSERT_TRUE(pump.runUntil([&] { return allEnded(queue); }));

    EXPECT_EQ(startOrder, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(received, (std::vector<std::string>(std::begin(bodies), std::end(bodies))));
    ASSERT_EQ(failures.size(), 3u);
    const std::string nowhereHost = nowhere.m_host;
    // With the single attempt set by quick, the first failure's message gives the file as
    // //host/path and then the text of attempt 1.
    EXPECT_EQ(failures[0].rfind("FTP download error on file '//" + nowhereHost + "/dl/plain.txt'\n'Attempt 1: ", 0),
              0u)
        << failures[0];
    EXPECT_NE(failures[1].find("'530 "), std::string::npos) << failures[1];
    EXPECT_NE(failures[2].find("'550 "), std::string::npos) << failures[2];
    // Rows 0 to 2 are the failures, the rest the four good files.
    for (std::size_t i = 0; i < queue.rows().size(); ++i)
        EXPECT_EQ(queue.rows()[i].status, i < 3 ? "Error!!!" : "Completed") << i;
}

// For each line-end format the uploaded file must match, byte for byte, what TextFile::write
// produces locally from the same lines and format.
TEST_F(QueueOnRealServer, SavingUploadsExactlyTheBytesALocalSaveWrites)
{
    ztest::TempDir local;
    std::filesystem::create_directories(s_server->file("up"));
    struct Case {
        std::int32_t format;
        const char *name;
    };
    const Case cases[] = {{TextFormat::Unix, "unix.txt"}, {TextFormat::Dos, "dos.txt"}, {TextFormat::Mac, "mac.txt"},
                          {TextFormat::Binary, "binary.txt"}};
    for (const Case &c : cases) {
        s_server->root().write(std::string("up/") + c.name, "the old text\n");
        CTextDoc doc;
        doc.setText(c.name, {}, "first\nsecond\n\nlast without an end");
        doc.setFormat(c.format);
        CTextPos end{1, 6};
        doc.insertText(end, " edited");
        doc.closeEdit();
        ASSERT_TRUE(doc.isModified());

        Pump pump;
        CFtpTransferQueue queue(pump.post(), quick);
        int uploaded = 0;
        queue.uploaded = [&](const CFtpTransferQueue::Row &) { ++uploaded; };
        queue.queueUpload(doc, profile(), std::string("/up/") + c.name);
        queue.startNext();
        ASSERT_TRUE(pump.runUntil([&] { return allEnded(queue); }));
        EXPECT_EQ(queue.rows()[0].status, "Completed") << c.name;
        EXPECT_EQ(uploaded, 1);

        std::string reason;
        ASSERT_TRUE(TextFile::write(local.file(c.name), doc.lines(), doc.format(), reason)) << reason;
        EXPECT_EQ(ztest::readFile(s_server->file(std::string("up/") + c.name)), ztest::readFile(local.file(c.name)))
            << c.name;
        // A completed upload clears the modified flag and gives the document its FTP origin, the
        // path //host/up/name and the bare file name as title.
        EXPECT_FALSE(doc.isModified());
        EXPECT_EQ(doc.pathName(), "//" + s_server->host() + "/up/" + c.name);
        EXPECT_EQ(doc.title(), c.name);
        ASSERT_TRUE(doc.hasFtpOrigin());
        EXPECT_EQ(doc.origin().ftpSite->m_user, PyFtpServer::kUser);
    }
    // Nothing of the temporary files stays behind.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(s_server->file("up")))
        ++files;
    EXPECT_EQ(files, std::size(cases));
}

// The first document is edited again while its upload runs: it must stay modified, and the server
// gets "!before\n" without the later "?". The second is forgotten and destroyed before its turn;
// its row must end without touching it.
TEST_F(QueueOnRealServer, EditsDuringAnUploadStayModifiedAndAClosedDocumentIsLeftAlone)
{
    s_server->root().write("race.txt", "");
    Pump pump;
    CFtpTransferQueue queue(pump.post(), quick);
    auto edited = std::make_unique<CTextDoc>();
    auto closed = std::make_unique<CTextDoc>();
    for (CTextDoc *doc : {edited.get(), closed.get()}) {
        doc->setText("race.txt", {}, "before\n");
        doc->insertChar('!', 0, 0);
        doc->closeEdit();
    }
    queue.queueUpload(*edited, profile(), "/race.txt");
    queue.queueUpload(*closed, profile(), "/race.txt");
    // Both rows count as unfinished uploads until they end.
    EXPECT_EQ(queue.unfinishedUploads(), 2u);
    queue.startNext();
    // Typing goes on while the first upload runs; the second document closes before its turn.
    edited->insertChar('?', 0, 0);
    edited->closeEdit();
    // forgetDocument must come before the document is destroyed, so the queue holds no pointer to
    // it when its row is reached.
    queue.forgetDocument(closed.get());
    closed.reset();
    ASSERT_TRUE(pump.runUntil([&] { return queue.rows()[0].ended; }));
    queue.startNext();
    ASSERT_TRUE(pump.runUntil([&] { return allEnded(queue); }));
    EXPECT_TRUE(edited->isModified());
    EXPECT_TRUE(edited->hasFtpOrigin());
    EXPECT_EQ(ztest::readFile(s_server->file("race.txt")), "!before\n");
    EXPECT_EQ(queue.unfinishedUploads(), 0u);
}

TEST(FtpTransferQueue, ProgressAndMessagesTexts)
{
    const std::int64_t big = 5'000'000'000;
    // Percentages are cut down, not rounded: 4999999999 of 5000000000 is 99.99...%, shown as 99%;
    // the sizes pass 32 bits. A total of 0 means unknown, so only the byte count is shown.
    EXPECT_EQ(CFtpTransferQueue::progressText(big / 2, big), "50% (2500000000 bytes)");
    EXPECT_EQ(CFtpTransferQueue::progressText(big - 1, big), "99% (4999999999 bytes)");
    EXPECT_EQ(CFtpTransferQueue::progressText(30'000'000, 0), "30000000 bytes transfered");
    EXPECT_EQ(CFtpTransferQueue::sizeText(0), "Unknown");
    EXPECT_EQ(CFtpTransferQueue::sizeText(big), "5000000000");
    CFtpTransfer t;
    t.m_direction = FTP_UPLOAD;
    t.m_profile.m_host = "example.org";
    t.m_remotePath = "/pub/a b.txt";
    t.m_errorText = "552 Disk full";
    // The message names the direction, //host plus the remote path, then the server's error text
    // in quotes.
    EXPECT_EQ(CFtpTransferQueue::failureMessage(t), "FTP upload error on file '//example.org/pub/a b.txt'\n'552 Disk full'");
}

namespace {

// Logged in, then the transfer type.
void login(ScriptedSession &s)
{
    // The transcripts show USER and PASS before TYPE; the client then sets the transfer type,
    // answered with 200.
    s.login();
    s.expect("TYPE");
    s.reply("200 ok");
}

// Receives one STOR; returns the bytes.
std::string receiveStore(ScriptedSession &s, const char *finalReply = "226 done")
{
    // Takes the data command and the STOR, reads the bytes, then answers with finalReply, 226
    // unless a case wants the store to fail.
    s.dataSetup();
    s.expect("STOR");
    s.reply("150 opening");
    s.openData();
    std::string bytes = s.readData();
    s.reply(finalReply);
    return bytes;
}

CFtpProfile siteOf(const ScriptedServer &server)
{
    CFtpProfile p;
    p.m_host = server.host();
    p.m_user = "joe";
    p.m_password = "pw";
    return p;
}

void bye(ScriptedSession &s)
{
    s.expect("QUIT");
    s.reply("221 bye");
}

// The verbs sent, the temporary name shown as "TMP".
std::vector<std::string> verbs(const std::vector<std::string> &transcript)
{
    std::vector<std::string> out;
    for (const std::string &line : transcript) {
        std::string text = line;
        // The temporary name begins with ".a.txt." after the blank and the rest of it varies, so
        // everything from that prefix on becomes TMP.
        const std::size_t temp = text.find(" .a.txt.");
        if (temp != std::string::npos)
            text = text.substr(0, temp) + " TMP";
        // Data-connection commands are dropped, so the expected lists need no PORT, PASV or EPSV
        // lines.
        if (text.rfind("PORT", 0) == 0 || text.rfind("PASV", 0) == 0 || text.rfind("EPSV", 0) == 0)
            continue;
        out.push_back(text);
    }
    return out;
}

} // namespace

// Each case scripts one upload of the same edited document and checks the row's outcome, the
// modified flag, the origin and the verbs sent.
TEST(FtpTransferQueue, UploadsThatFailOrFallBackLeaveTheServerAndTheDocumentSound)
{
    struct Case {
        const char *what;
        ScriptedServer::Script script;
        std::string stamp; // of the document's copy, as fetched
        bool completed;
        std::vector<std::string> sent;
        std::string errorStart; // of the row's error text; for a success the status
    };
    // The document's text after the edit below: "lin" plus "e" at column 3 gives "line", 6 bytes
    // with the CRLF, which is why the scripts answer SIZE with 6.
    const std::string body = "line\r\n";
    const Case cases[] = {
        {"rename refused: stored directly",
         [&](ScriptedSession &s) {
             login(s);
             receiveStore(s);
             s.expect("SIZE");
             s.reply("213 6");
             s.expect("RNFR");
             s.reply("350 ready");
             s.expect("RNTO");
             // After the temporary file checked out at 6 bytes, a refused RNTO makes the client
             // delete the temporary copy, store the file under its own name, then ask MDTM and
             // SIZE of it; the row still completes, its status naming the refusal.
             s.reply("553 Renaming over a file is not allowed");
             s.expect("DELE");
             s.reply("250 gone");
             EXPECT_EQ(receiveStore(s), body);
             s.expect("MDTM");
             s.reply("213 20260101120000");
             s.expect("SIZE");
             s.reply("213 6");
             bye(s);
         },
         "",
         true,
         {"USER joe", "PASS pw", "TYPE I", "STOR TMP", "SIZE TMP", "RNFR TMP", "RNTO a.txt", "DELE TMP", "STOR a.txt",
          "MDTM a.txt", "SIZE a.txt", "QUIT"},
         "Completed, stored directly: the server refused the rename (553 Renaming over a file is not allowed)"},
        {"short file on the server",
         [](ScriptedSession &s) {
             login(s);
             receiveStore(s);
             s.expect("SIZE");
             // 3 of the 6 bytes: the temporary file is deleted and nothing is renamed.
             s.reply("213 3");
             s.expect("DELE");
             s.reply("250 gone");
             bye(s);
         },
         "",
         false,
         {"USER joe", "PASS pw", "TYPE I", "STOR TMP", "SIZE TMP", "DELE TMP", "QUIT"},
         "The server holds 3 of the 6 bytes sent"},
        {"disk full",
         [](ScriptedSession &s) {
             login(s);
             // A 552 ends the store; the temporary file is deleted.
             receiveStore(s, "552 Disk full");
             s.expect("DELE");
             s.reply("250 gone");
             bye(s);
         },
         "",
         false,
         {"USER joe", "PASS pw", "TYPE I", "STOR TMP", "DELE TMP", "QUIT"},
         "552 Disk full"},
        {"server gone during the upload",
         [](ScriptedSession &s) {
             login(s);
             s.dataSetup();
             s.expect("STOR");
             s.reply("150 opening");
             s.openData();
             // The control connection is reset during the data transfer, so no DELE or QUIT
             // follows; the empty errorStart accepts any error text.
             s.resetControl();
         },
         "",
         false,
         {"USER joe", "PASS pw", "TYPE I", "STOR TMP"},
         ""},
        {"changed on the server since it was fetched",
         [](ScriptedSession &s) {
             login(s);
             s.expect("MDTM");
             // With a stored stamp the client checks MDTM and SIZE before storing anything; an
             // MDTM that differs from the stamp's makes it upload nothing.
             s.reply("213 20260102080000");
             s.expect("SIZE");
             s.reply("213 6");
             bye(s);
         },
         "20260101120000 6",
         false,
         {"USER joe", "PASS pw", "TYPE I", "MDTM a.txt", "SIZE a.txt", "QUIT"},
         "'a.txt' was changed on the server since it was opened: nothing was uploaded."},
    };
    for (const Case &c : cases) {
        ScriptedServer server(c.script);
        CTextDoc doc;
        CDocumentOrigin origin;
        if (!c.stamp.empty()) {
            // A stamp gives the document an FTP origin, which is what makes the client compare the
            // server's MDTM and SIZE first.
            origin.ftpSite = std::make_shared<const CFtpProfile>();
            origin.remotePath = "a.txt";
            origin.remoteStamp = c.stamp;
        }
        doc.setText("a.txt", origin, "lin\r\n");
        doc.insertChar('e', 0, 3);
        doc.closeEdit();
        const CFtpProfile p = siteOf(server);
        Pump pump;
        CFtpTransferQueue queue(pump.post(), quick);
        std::string message;
        queue.failed = [&](const CFtpTransferQueue::Row &, const std::string &m) { message = m; };
        queue.queueUpload(doc, p, "a.txt");
        queue.startNext();
        ASSERT_TRUE(pump.runUntil([&] { return allEnded(queue); })) << c.what;
        server.join();
        const auto &row = queue.rows()[0];
        EXPECT_EQ(row.succeeded, c.completed) << c.what;
        EXPECT_EQ(doc.isModified(), !c.completed) << c.what;
        // The origin survives a failure only if the document had one to begin with; a completed
        // upload gives it one.
        EXPECT_EQ(doc.hasFtpOrigin(), c.completed || !c.stamp.empty()) << c.what;
        if (c.completed) {
            EXPECT_EQ(row.status, c.errorStart) << c.what;
        } else {
            EXPECT_EQ(row.status, "Error!!!") << c.what;
            EXPECT_FALSE(row.transfer->m_errorText.empty()) << c.what;
            // The error text must start with errorStart; rfind from position 0 returns 0 only for
            // a prefix.
            EXPECT_EQ(row.transfer->m_errorText.rfind(c.errorStart, 0), 0u) << c.what << ": " << row.transfer->m_errorText;
            EXPECT_NE(message.find(row.transfer->m_errorText), std::string::npos) << c.what;
        }
        EXPECT_EQ(verbs(server.transcript()), c.sent) << c.what;
    }
}

// The control connection is reset after 12 of the announced 100 bytes; the row fails once and
// downloaded is never called, so no partial text is opened.
TEST(FtpTransferQueue, ADownloadCutShortOpensNothing)
{
    ScriptedServer server([](ScriptedSession &s) {
        login(s);
        s.dataSetup();
        s.expect("RETR");
        s.reply("150 opening");
        s.openData();
        s.sendData("half of the ");
        s.resetControl();
    });
    const CFtpProfile p = siteOf(server);
    Pump pump;
    CFtpTransferQueue queue(pump.post(), quick);
    int opened = 0, failures = 0;
    queue.downloaded = [&](const CFtpTransferQueue::Row &) { ++opened; };
    queue.failed = [&](const CFtpTransferQueue::Row &, const std::string &) { ++failures; };
    queue.queueDownload(p, "a.txt", 100);
    queue.startNext();
    ASSERT_TRUE(pump.runUntil([&] { return allEnded(queue); }));
    server.join();
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(queue.rows()[0].status, "Error!!!");
}
