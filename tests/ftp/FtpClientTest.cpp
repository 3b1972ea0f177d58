// The client's operations on their worker threads: posted states, retries, errors, transfers, and
// the client's life (release, close, exit) without ever blocking the caller.
#include "ScriptedServer.h"

#include "ftp/FtpClient.h"
#include "ftp/FtpMessageLog.h"
#include "ftp/FtpErrors.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace zephyrum;
using ztest::ScriptedServer;
using ztest::ScriptedSession;
using Lines = std::vector<std::string>;

namespace {

// Passed to Create; each message the client posts must carry it back.
constexpr std::uintptr_t kWord = 77;

CFtpProfile profileFor(const ScriptedServer &server)
{
    CFtpProfile p;
    p.m_name = "Test";
    p.m_host = server.host();
    p.m_user = "joe";
    p.m_password = "pw";
    return p;
}

// Sets the retry interval to zero and the socket timeout to timeoutMs. The stuck-operation test
// raises the timeout so that only cancelling can end its wait in time.
std::shared_ptr<CFtpClient> clientFor(const CFtpProfile &profile, CFtpMessageLog &messages, int timeoutMs = 20000)
{
    auto client = CFtpClient::Create(&profile, messages.Notify(), kWord);
    client->SetIntervalMs(0);
    client->Socket().SetTimeout(timeoutMs);
    return client;
}

// A client whose connect operation has ended.
std::shared_ptr<CFtpClient> connectedClient(const CFtpProfile &profile, CFtpMessageLog &messages)
{
    auto client = clientFor(profile, messages);
    EXPECT_TRUE(client->Connect());
    EXPECT_TRUE(messages.WaitForState(FTP_STATE_CONNECT_ENDED));
    return client;
}

void login(ScriptedSession &s)
{
    s.login();
}

// Waits until the process holds no more clients than `count`.
bool waitForClientCount(std::size_t count)
{
    for (int i = 0; i < 600 && CFtpClient::ClientCount() > count; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return CFtpClient::ClientCount() <= count;
}

} // namespace

// After login the client asks PWD and keeps the reply as its current directory. Close sends QUIT
// and then posts FTP_STATE_CLOSED, and the transcript holds every command the server received.
TEST(FtpClient, ConnectLogsInAndAsksForTheDirectory)
{
    ScriptedServer server([](ScriptedSession &s) {
        login(s);
        s.expect("PWD");
        s.reply("257 \"/home/joe\"");
        s.expect("QUIT");
        s.reply("221 bye");
    });
    CFtpMessageLog messages;
    const CFtpProfile profile = profileFor(server);
    auto client = connectedClient(profile, messages);
    EXPECT_EQ(messages.States(), (std::vector<int>{3, 1, 2, 3, 3, 5, 4, 6, 7, 21}));
    EXPECT_TRUE(client->IsConnected());
    EXPECT_EQ(client->CurrentDirectory(), "/home/joe");
    for (const auto &m : messages.All())
        EXPECT_EQ(m.word, kWord);
    client->Close();
    ASSERT_TRUE(messages.WaitForState(FTP_STATE_CLOSED));
    server.join();
    EXPECT_EQ(server.transcript(), (Lines{"USER joe", "PASS pw", "PWD", "QUIT"}));
}

// A profile's remote directory adds a CWD before the PWD. Release also ends the session with QUIT,
// as the transcript shows.
TEST(FtpClient, ConnectChangesToTheRemoteDirectory)
{
    ScriptedServer server([](ScriptedSession &s) {
        login(s);
        s.expect("CWD");
        s.reply("250 ok");
        s.expect("PWD");
        s.reply("257 \"/pub\"");
        s.waitForClose();
    });
    CFtpMessageLog messages;
    CFtpProfile profile = profileFor(server);
    profile.m_remoteDirectory = "/pub";
    auto client = connectedClient(profile, messages);
    EXPECT_EQ(client->CurrentDirectory(), "/pub");
    client->Release();
    server.join();
    EXPECT_EQ(server.transcript(), (Lines{"USER joe", "PASS pw", "CWD /pub", "PWD", "QUIT"}));
}

// Each case fails one step of connecting: the login on 530, or the CWD to "/nope" on 550. The
// failure state must be posted once before FTP_STATE_CONNECT_ENDED, and ErrorText must hold the
// server's reply word for word.
TEST(FtpClient, FailuresPostTheirStatesWithTheServersReply)
{
    struct Case {
        const char *what;
        std::function<void(ScriptedSession &)> script;
        std::function<bool(CFtpClient &)> start;
        int failed;
        int ended;
        const char *error;
    };
    const Case cases[] = {
        {"login", [](ScriptedSession &s) {
             s.reply("220 ready");
             s.expect("USER");
             s.reply("331 password");
             s.expect("PASS");
             s.reply("530 Login incorrect.");
         }, [](CFtpClient &c) { return c.Connect(); }, FTP_STATE_LOGIN_FAILED, FTP_STATE_CONNECT_ENDED,
         "530 Login incorrect."},
        {"directory", [](ScriptedSession &s) {
             login(s);
             s.expect("CWD");
             s.reply("550 /nope: No such file or directory.");
         }, [](CFtpClient &c) { return c.Connect(); }, FTP_STATE_CWD_FAILED, FTP_STATE_CONNECT_ENDED,
         "550 /nope: No such file or directory."},
    };
    for (const Case &c : cases) {
        ScriptedServer server([&](ScriptedSession &s) {
            c.script(s);
            s.waitForClose();
        });
        CFtpMessageLog messages;
        CFtpProfile profile = profileFor(server);
        profile.m_remoteDirectory = "/nope";
        auto client = clientFor(profile, messages);
        ASSERT_TRUE(c.start(*client)) << c.what;
        ASSERT_TRUE(messages.WaitForState(c.ended)) << c.what;
        EXPECT_EQ(messages.Count(WM_FTP_STATE, c.failed), 1) << c.what;
        EXPECT_EQ(client->ErrorText(), c.error) << c.what;
        client->Release();
    }
}

// Runs the operations one after another, each waiting for its end state. The second argument to
// WaitForState rises as FTP_STATE_CHANGE_ENDED comes again. MKD is followed by a refreshed
// listing. The refused RNFR ends the rename with no further command. A refused RMD does not stop
// the DELE that follows, and the delete posts its failure once and then refreshes. The second
// listing comes in a different line format and still parses as a directory.
TEST(FtpClient, OperationsAndTheirTranscripts)
{
    ScriptedServer server([](ScriptedSession &s) {
        login(s);
        s.expect("PWD");
        s.reply("257 \"/\"");
        // make directory, then the refreshed listing
        s.expect("MKD");
        s.reply("257 \"/new\" created");
        s.dataSetup();
        s.expect("LIST");
        s.reply("150 here");
        s.openData();
        s.sendData("drwxr-xr-x 2 joe joe 4096 Jan 5 2001 new\r\n");
        s.closeData();
        s.reply("226 done");
        // rename refused
        s.expect("RNFR");
        s.reply("550 no such file");
        // SITE
        s.expect("SITE");
        s.reply("500 not understood");
        // delete: one directory refused, one file deleted; the refusal is told, then a refresh
        s.expect("RMD");
        s.reply("550 Directory not empty.");
        s.expect("DELE");
        s.reply("250 deleted");
        s.dataSetup();
        s.expect("LIST");
        s.reply("150 here");
        s.openData();
        s.sendData("01-05-01  12:30PM       <DIR>          docs\r\n");
        s.closeData();
        s.reply("226 done");
        // up one level
        s.expect("CDUP");
        s.reply("250 ok");
        s.expect("PWD");
        s.reply("257 \"/\"");
        s.expect("QUIT");
        s.reply("221 bye");
    });
    CFtpMessageLog messages;
    const CFtpProfile profile = profileFor(server);
    auto client = connectedClient(profile, messages);

    ASSERT_TRUE(client->MakeDirectory("new"));
    ASSERT_TRUE(messages.WaitForState(FTP_STATE_CHANGE_ENDED, 1));
    EXPECT_EQ(messages.Count(WM_FTP_STATE, FTP_STATE_LISTED), 1);
    ASSERT_EQ(client->TakeListing().size(), 1u);
    EXPECT_EQ(client->TakeListing()[0].m_name, "new");

    ASSERT_TRUE(client->Rename("a", "b"));
    ASSERT_TRUE(messages.WaitForState(FTP_STATE_CHANGE_ENDED, 2));
    EXPECT_EQ(messages.Count(WM_FTP_STATE, FTP_STATE_RENAME_FAILED), 1);

    ASSERT_TRUE(client->Site("chmod 644 new"));
    ASSERT_TRUE(messages.WaitForState(FTP_STATE_SITE_ENDED));
    EXPECT_EQ(messages.Count(WM_FTP_STATE, FTP_STATE_SITE_FAILED), 1);
    EXPECT_EQ(client->ErrorText(), "500 not understood");

    ASSERT_TRUE(client->Delete({"full"}, {"file.txt"}));
    ASSERT_TRUE(messages.WaitForState(FTP_STATE_CHANGE_ENDED, 3));
    EXPECT_EQ(messages.Count(WM_FTP_STATE, FTP_STATE_DELETE_FAILED), 1);
    EXPECT_EQ(client->ErrorText(), "550 Directory not empty.");
    EXPECT_EQ(messages.Count(WM_FTP_STATE, FTP_STATE_LISTED), 2);
    ASSERT_EQ(client->TakeListing().size(), 1u); // a Windows NT server's listing
    EXPECT_TRUE(client->TakeListing()[0].m_directory);

    // An empty name moves up a level: the transcript shows CDUP followed by PWD.
    ASSERT_TRUE(client->ChangeDirectory(""));
    ASSERT_TRUE(messages.WaitForState(FTP_STATE_CWD_ENDED));
    client->Close();
    ASSERT_TRUE(messages.WaitForState(FTP_STATE_CLOSED));
    server.join();
    EXPECT_EQ(server.transcript(),
              (Lines{"USER joe", "PASS pw", "PWD", "MKD new", "PORT 127,0,0,1,*", "LIST", "RNFR a",
                     "SITE chmod 644 new", "RMD full", "DELE file.txt", "PORT 127,0,0,1,*", "LIST", "CDUP", "PWD",
                     "QUIT"}));
}

TEST(FtpClient, TransferChangesToTheFoldersAndSetsTheType)
{
    struct Case {
        std::string path;
        int transferType;
        bool upload;
        Lines sent;
    };
    const Case cases[] = {
        {"/pub/src/a.c", 0, false, {"USER joe", "PASS pw", "CWD /pub/src/", "TYPE I", "PORT 127,0,0,1,*", "RETR a.c", "QUIT"}},
        {"a.c", 1, false, {"USER joe", "PASS pw", "TYPE A", "PORT 127,0,0,1,*", "RETR a.c", "QUIT"}},
        {"/up/b.txt", 0, true, {"USER joe", "PASS pw", "CWD /up/", "TYPE I", "PORT 127,0,0,1,*", "STOR b.txt", "QUIT"}},
    };
    for (const Case &c : cases) {
        std::string stored;
        ScriptedServer server([&](ScriptedSession &s) {
            login(s);
            if (c.path.find('/') != std::string::npos) {
                s.expect("CWD");
                s.reply("250 ok");
            }
            s.expect("TYPE");
            s.reply("200 ok");
            s.dataSetup();
            s.command();
            s.reply("150 opening");
            s.openData();
            if (c.upload) {
                stored = s.readData();
            } else {
                s.sendData("int main;\n");
                s.closeData();
            }
            s.reply("226 done");
            s.expect("QUIT");
            s.reply("221 bye");
        });
        CFtpMessageLog messages;
        CFtpProfile profile = profileFor(server);
        profile.m_transferType = c.transferType;
        auto client = clientFor(profile, messages);
        auto request = std::make_shared<CFtpTransfer>();
        request->m_direction = c.upload ? FTP_UPLOAD : FTP_DOWNLOAD;
        request->m_remotePath = c.path;
        request->m_data = c.upload ? "uploaded\n" : "";
        ASSERT_TRUE(client->SetTransfer(request));
        ASSERT_TRUE(client->StartTransfer());
        ASSERT_TRUE(messages.WaitForState(FTP_STATE_TRANSFER_ENDED)) << c.path;
        EXPECT_EQ(messages.Count(WM_FTP_STATE, FTP_STATE_TRANSFERRED), 1) << c.path;
        EXPECT_EQ(messages.States().back(), FTP_STATE_TRANSFER_ENDED);
        EXPECT_EQ(messages.Count(WM_FTP_STATE, FTP_STATE_CLOSED), 1) << c.path;
        EXPECT_EQ(c.upload ? stored : request->m_data, c.upload ? "uploaded\n" : "int main;\n");
        server.join();
        EXPECT_EQ(server.transcript(), c.sent) << c.path;
    }
}

// Data arrives, but the closing reply is 451. The download then counts as failed with no
// FTP_STATE_TRANSFERRED, and the reply is stored on the request rather than on the client.
TEST(FtpClient, FailedDownloadCarriesTheReplyAsItsError)
{
    ScriptedServer server([](ScriptedSession &s) {
        login(s);
        s.expect("TYPE");
        s.reply("200 ok");
        s.dataSetup();
        s.expect("RETR");
        s.reply("150 opening");
        s.openData();
        s.sendData("trunc");
        s.closeData();
        s.reply("451 Local error: disk read failed.");
        s.expect("QUIT");
        s.reply("221 bye");
    });
    CFtpMessageLog messages;
    const CFtpProfile profile = profileFor(server);
    auto client = clientFor(profile, messages);
    auto request = std::make_shared<CFtpTransfer>();
    request->m_remotePath = "f";
    ASSERT_TRUE(client->SetTransfer(request));
    ASSERT_TRUE(client->StartTransfer());
    ASSERT_TRUE(messages.WaitForState(FTP_STATE_TRANSFER_ENDED));
    EXPECT_EQ(messages.Count(WM_FTP_STATE, FTP_STATE_DOWNLOAD_FAILED), 1);
    EXPECT_EQ(messages.Count(WM_FTP_STATE, FTP_STATE_TRANSFERRED), 0);
    EXPECT_EQ(request->m_errorText, "451 Local error: disk read failed.");
}

// Every connect to the closed port is rejected. ErrorText numbers the three attempts, one per
// line. The failures are only recorded, never posted as WM_FTP_ERROR. With the retries set to 0,
// the only state posted is the end of the operation.
TEST(FtpClient, RetriesAreCountedInTheErrorText)
{
    CFtpProfile profile;
    profile.m_host = "127.0.0.1:" + std::to_string(ztest::closedPort());
    CFtpMessageLog messages;
    auto client = CFtpClient::Create(&profile, messages.Notify(), kWord);
    client->SetIntervalMs(0);
    ASSERT_TRUE(client->Connect());
    ASSERT_TRUE(messages.WaitForState(FTP_STATE_CONNECT_ENDED));
    const std::string refused = "The attempt to connect was rejected";
    EXPECT_EQ(client->ErrorText(), "Attempt 1: '" + refused + "'\nAttempt 2: '" + refused + "'\nAttempt 3: '" + refused + "'");
    EXPECT_EQ(messages.Count(WM_FTP_STATE, FTP_STATE_NO_CONNECTION), 1);
    EXPECT_EQ(messages.Count(WM_FTP_STATE, FTP_STATE_CONNECTING), 6); // each attempt, and its connect step
    EXPECT_EQ(messages.Count(WM_FTP_ERROR, 10061), 0); // recorded only, while connecting

    // No attempts: only the end of the operation.
    messages.Clear();
    client->SetRetries(0);
    ASSERT_TRUE(client->Connect());
    ASSERT_TRUE(messages.WaitForState(FTP_STATE_CONNECT_ENDED));
    EXPECT_EQ(messages.States(), std::vector<int>{FTP_STATE_CONNECT_ENDED});
}

// The server holds its PWD reply for 300 ms, and while Connect still runs, both List and a second
// Connect return false.
TEST(FtpClient, OneOperationAtATime)
{
    ScriptedServer server([](ScriptedSession &s) {
        login(s);
        s.expect("PWD");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        s.reply("257 \"/\"");
        s.waitForClose();
    });
    CFtpMessageLog messages;
    const CFtpProfile profile = profileFor(server);
    auto client = clientFor(profile, messages);
    ASSERT_TRUE(client->Connect());
    EXPECT_FALSE(client->List());
    EXPECT_FALSE(client->Connect());
    ASSERT_TRUE(messages.WaitForState(FTP_STATE_CONNECT_ENDED));
    client->Release();
}

// After Release, the worker goes on waiting for the PWD reply, but no further message is posted.
// The process's client count must fall back to its earlier value once the server hangs up.
TEST(FtpClient, ReleaseWhileAnOperationRunsNeitherBlocksNorPostsAndEndsTheClientOnce)
{
    const std::size_t before = CFtpClient::ClientCount();
    ScriptedServer server([](ScriptedSession &s) {
        login(s);
        s.expect("PWD");
        s.waitForClose(std::chrono::milliseconds(500)); // no answer; then the server hangs up
    });
    CFtpMessageLog messages;
    const CFtpProfile profile = profileFor(server);
    {
        auto client = clientFor(profile, messages);
        ASSERT_TRUE(client->Connect());
        ASSERT_TRUE(messages.WaitForState(FTP_STATE_PWD));
        client->Release();
    } // the owner lets go while the worker still waits
    const std::size_t posted = messages.All().size();
    EXPECT_TRUE(waitForClientCount(before));
    EXPECT_EQ(messages.All().size(), posted);
}

// Both Close and ShutdownAll must end the listing that the server never finishes. They post
// FTP_STATE_LIST_ENDED and FTP_STATE_CLOSED, post no cancel error and leave the client
// disconnected. After ShutdownAll, new work is refused.
TEST(FtpClient, CloseAndShutdownEndAStuckOperationAtOnce)
{
    for (const bool shutdown : {false, true}) {
        ScriptedServer server([](ScriptedSession &s) {
            login(s);
            s.expect("PWD");
            s.reply("257 \"/\"");
            s.dataSetup();
            s.expect("LIST");
            s.reply("150 here");
            s.openData();
            s.sendData("-rw-r--r-- 1 a b 1 Jan 1 2001 x\r\n"); // and then nothing
            s.waitForClose(std::chrono::seconds(60));
        });
        CFtpMessageLog messages;
        const CFtpProfile profile = profileFor(server);
        auto client = clientFor(profile, messages, 120000); // only cancelling ends this wait in time
        ASSERT_TRUE(client->Connect());
        ASSERT_TRUE(messages.WaitForState(FTP_STATE_CONNECT_ENDED));
        ASSERT_TRUE(client->List());
        ASSERT_TRUE(messages.WaitForState(FTP_STATE_LISTING));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (shutdown) {
            EXPECT_TRUE(CFtpClient::ShutdownAll(std::chrono::seconds(10)));
        } else {
            client->Close();
        }
        ASSERT_TRUE(messages.WaitForState(FTP_STATE_LIST_ENDED)) << shutdown;
        ASSERT_TRUE(messages.WaitForState(FTP_STATE_CLOSED)) << shutdown;
        EXPECT_EQ(messages.Count(WM_FTP_ERROR, FTP_ERROR_CANCELLED), 0);
        EXPECT_FALSE(client->IsConnected());
        if (shutdown) {
            EXPECT_FALSE(client->List()); // no new work after the shutdown
        }
    }
}
