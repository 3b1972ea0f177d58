// The control connection against a scripted server: reply framing, login variants, every
// command, data connections in both modes, and each way a server can fail. Each test checks the
// exact commands the client sent.
#include "ScriptedServer.h"

#include "ftp/FtpErrors.h"
#include "ftp/FtpSocket.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace zephyrum;
using ztest::ScriptedServer;
using ztest::ScriptedSession;
using Lines = std::vector<std::string>;

namespace {

// Generous where the test is not about a time-out; short where it is.
constexpr int kPatientMs = 20000;
// Short enough to keep a time-out test quick; every test that uses it expects the wait to end with
// an error rather than a reply.
constexpr int kShortMs = 1000;

// Bundles a CFtpSocket already pointed at the scripted server's port, with its time-out and mode
// set before Connect; the defaults give active mode and the patient time-out, so only the data and
// time-out tests pass anything else.
struct Connection {
    explicit Connection(const ScriptedServer &server, int timeoutMs = kPatientMs, bool passive = false)
    {
        socket.SetPort(server.port());
        socket.SetTimeout(timeoutMs);
        socket.SetPassive(passive);
    }
    CFtpSocket socket;
};

// Sends the greeting Connect waits for; every script whose Connect must succeed begins with it,
// while the reply-framing cases send their own bytes instead.
void greet(ScriptedSession &s)
{
    s.reply("220 ready");
}

// The server's side up to the first byte of a download's data connection.
void openDownload(ScriptedSession &s)
{
    greet(s);
    // The transcript in ListRetrieveAndStore shows a PASV or PORT line before each transfer verb,
    // so this step must come before expect("RETR").
    s.dataSetup();
    s.expect("RETR");
    s.reply("150 opening");
    // Returns with the data connection open, so each caller decides whether to send bytes, close
    // it, or stall.
    s.openData();
}

// Reads the socket's kept reply text into a string for comparison; after a refused name it holds
// the error text instead, and after a rename both replies.
std::string replyOf(CFtpSocket &socket)
{
    return socket.ReplyText().Peek();
}

} // namespace

TEST(FtpSocket, RepliesAreFramedWhateverTheirShape)
{
    // Each case is one server script: pieces are written 20 ms apart so the client sees them in
    // separate reads, and an empty last piece means the server hangs up instead of waiting.
    struct Case {
        const char *what;
        std::vector<std::string> pieces; // sent one by one, with a pause between
        int code;
        const char *text;
        int error;
    };
    // 4 + 9000 + 2 = 9006 bytes in one line, over the 8192 of 8 KB, so the client must reject it
    // as a bad reply rather than keep buffering.
    const std::string longLine = "220 " + std::string(9000, 'x') + "\r\n";
    // In the multi-line case "220-more", "230 other", the indented line and the empty line do not
    // end the reply; only "220 " with the opening code and a space does. "2200 x" fails because a
    // fourth digit follows the code.
    const Case cases[] = {
        {"one line", {"220 ready\r\n"}, 220, "220 ready\r\n", 0},
        {"multi-line", {"220-Welcome\r\n free text\r\n220-more\r\n230 other\r\n\r\n220 done\r\n"}, 220,
         "220-Welcome\r\n free text\r\n220-more\r\n230 other\r\n\r\n220 done\r\n", 0},
        {"LF only", {"220-a\n220 b\n"}, 220, "220-a\n220 b\n", 0},
        {"split over reads", {"22", "0 rea", "dy\r", "\n"}, 220, "220 ready\r\n", 0},
        {"code alone", {"220\r\n"}, 220, "220\r\n", 0},
        {"short line", {"2\r\n"}, FTP_NO_REPLY, "", FTP_ERROR_BAD_REPLY},
        {"not a reply", {"hello there\r\n"}, FTP_NO_REPLY, "", FTP_ERROR_BAD_REPLY},
        {"code glued to text", {"2200 x\r\n"}, FTP_NO_REPLY, "", FTP_ERROR_BAD_REPLY},
        {"line past 8 KB", {longLine}, FTP_NO_REPLY, "", FTP_ERROR_BAD_REPLY},
        {"closed mid-reply", {"220-first\r\n", ""}, FTP_NO_REPLY, "", FTP_ERROR_CONNECTION_CLOSED},
    };
    for (const Case &c : cases) {
        // An empty final piece sends nothing; the script then returns without waitForClose, which
        // these cases pair with FTP_ERROR_CONNECTION_CLOSED.
        const bool closeEarly = c.pieces.back().empty();
        ScriptedServer server([&](ScriptedSession &s) {
            for (const std::string &piece : c.pieces) {
                s.send(piece);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            if (!closeEarly)
                s.waitForClose();
        });
        Connection conn(server);
        // Starts at -1 so a case without error can check that the error callback was never called,
        // not merely called with 0.
        int error = -1;
        conn.socket.SetCallback([&](int kind, std::int64_t value, std::uintptr_t) {
            if (kind == FTP_CALLBACK_ERROR)
                error = static_cast<int>(value);
        }, 0);
        // The expected Connect result follows from the code: the 220 cases expect true, and each
        // malformed case expects false with FTP_NO_REPLY and an empty reply text.
        EXPECT_EQ(conn.socket.Connect("127.0.0.1"), c.code < 400) << c.what;
        EXPECT_EQ(conn.socket.LastReplyCode(), c.code) << c.what;
        EXPECT_EQ(replyOf(conn.socket), c.text) << c.what;
        EXPECT_EQ(conn.socket.LastError(), c.error) << c.what;
        EXPECT_EQ(error, c.error ? c.error : -1) << c.what;
        // Closed before the next case so the server's waitForClose returns and its session can
        // end.
        conn.socket.Close();
    }
}

// Both replies arrive in one read; the 331 must stay buffered after the greeting is taken, so
// Login finds it as the answer to USER and goes on to PASS.
TEST(FtpSocket, TwoRepliesInOneReadAreReadOneAfterTheOther)
{
    ScriptedServer server([](ScriptedSession &s) {
        s.send("220 ready\r\n331 send the password\r\n");
        s.expect("USER");
        s.expect("PASS");
        s.reply("230 in");
        s.waitForClose();
    });
    Connection conn(server);
    ASSERT_TRUE(conn.socket.Connect("127.0.0.1"));
    EXPECT_EQ(conn.socket.Login("joe", "pw"), 230);
    conn.socket.Close();
    // join waits for the script to finish, so its transcript is complete before it is compared.
    server.join();
    EXPECT_EQ(server.transcript(), (Lines{"USER joe", "PASS pw"}));
}

// Only the first line of a multi-line greeting arrives, so the reply never completes; with the
// short time-out Connect fails with FTP_ERROR_REPLY_TIMEOUT instead of blocking.
TEST(FtpSocket, ReplyThatStallsTimesOut)
{
    ScriptedServer server([](ScriptedSession &s) {
        s.send("220-hello\r\n");
        s.waitForClose();
    });
    Connection conn(server, kShortMs);
    EXPECT_FALSE(conn.socket.Connect("127.0.0.1"));
    EXPECT_EQ(conn.socket.LastError(), FTP_ERROR_REPLY_TIMEOUT);
    EXPECT_EQ(FtpErrorText(FTP_ERROR_REPLY_TIMEOUT), "The server did not answer within the time-out");
}

TEST(FtpSocket, LoginVariants)
{
    struct Case {
        const char *what;
        std::vector<std::pair<const char *, const char *>> exchange; // verb expected, reply
        int code;
    };
    // Login answers with the final code: a 202 to PASS counts as logged in and is reported as 230,
    // ACCT is sent only after a 332, and a 530 at either step ends the exchange with 530.
    const Case cases[] = {
        {"password asked", {{"USER", "331 password"}, {"PASS", "230 in"}}, 230},
        {"in after USER", {{"USER", "230 no password needed"}}, 230},
        {"account after PASS", {{"USER", "331 password"}, {"PASS", "332 account"}, {"ACCT", "230 in"}}, 230},
        {"account after USER", {{"USER", "332 account"}, {"ACCT", "230 in"}}, 230},
        {"superfluous PASS", {{"USER", "331 password"}, {"PASS", "202 whatever"}}, 230},
        {"wrong password", {{"USER", "331 password"}, {"PASS", "530 no"}}, 530},
        {"unknown user", {{"USER", "530 go away"}}, 530},
    };
    for (const Case &c : cases) {
        ScriptedServer server([&](ScriptedSession &s) {
            greet(s);
            for (const auto &[verb, reply] : c.exchange) {
                s.expect(verb);
                s.reply(reply);
            }
            s.waitForClose();
        });
        Connection conn(server);
        ASSERT_TRUE(conn.socket.Connect("127.0.0.1")) << c.what;
        EXPECT_EQ(conn.socket.Login("joe", "pw", "acc"), c.code) << c.what;
        conn.socket.Close();
        server.join();
        Lines expected;
        // The transcript must hold exactly the verbs of the exchange with their arguments: USER
        // gets the user, PASS the password, and the only other verb, ACCT, the account.
        for (const auto &[verb, reply] : c.exchange)
            expected.push_back(std::string(verb) + (verb == std::string("USER")   ? " joe"
                                                    : verb == std::string("PASS") ? " pw"
                                                                                  : " acc"));
        EXPECT_EQ(server.transcript(), expected) << c.what;
    }
}

TEST(FtpSocket, CommandsAndTheirSuccessCodes)
{
    struct Case {
        const char *what;
        std::function<bool(CFtpSocket &)> call;
        Lines sent;
        std::vector<const char *> replies;
        bool ok;
    };
    // CWD succeeds on 250 but not on another 2xx such as 200; MKD succeeds on 257; RNTO is sent
    // only after RNFR gets 350, so a refused rename leaves a single line in the transcript.
    const Case cases[] = {
        {"CWD", [](CFtpSocket &s) { return s.ChangeDirectory("/pub/a b"); }, {"CWD /pub/a b"}, {"250 ok"}, true},
        {"CWD refused", [](CFtpSocket &s) { return s.ChangeDirectory("x"); }, {"CWD x"}, {"550 no such"}, false},
        {"CWD other 2xx", [](CFtpSocket &s) { return s.ChangeDirectory("x"); }, {"CWD x"}, {"200 hmm"}, false},
        {"CDUP", [](CFtpSocket &s) { return s.ChangeToParent(); }, {"CDUP"}, {"250 ok"}, true},
        {"TYPE", [](CFtpSocket &s) { return s.SetType("I"); }, {"TYPE I"}, {"200 binary"}, true},
        {"SITE", [](CFtpSocket &s) { return s.Site("chmod 644 a"); }, {"SITE chmod 644 a"}, {"200 done"}, true},
        {"MKD", [](CFtpSocket &s) { return s.MakeDirectory("new"); }, {"MKD new"}, {"257 \"/new\" created"}, true},
        {"MKD refused", [](CFtpSocket &s) { return s.MakeDirectory("new"); }, {"MKD new"}, {"550 exists"}, false},
        {"rename", [](CFtpSocket &s) { return s.Rename("a", "b"); }, {"RNFR a", "RNTO b"}, {"350 go on", "250 ok"}, true},
        {"rename refused", [](CFtpSocket &s) { return s.Rename("a", "b"); }, {"RNFR a"}, {"550 no a"}, false},
        {"RMD", [](CFtpSocket &s) { return s.RemoveDirectory("d"); }, {"RMD d"}, {"250 gone"}, true},
        {"DELE", [](CFtpSocket &s) { return s.DeleteFile("f"); }, {"DELE f"}, {"250 gone"}, true},
        {"DELE refused", [](CFtpSocket &s) { return s.DeleteFile("f"); }, {"DELE f"}, {"550 denied"}, false},
        {"QUIT", [](CFtpSocket &s) { return s.Quit(); }, {"QUIT"}, {"221 bye"}, true},
    };
    for (const Case &c : cases) {
        ScriptedServer server([&](ScriptedSession &s) {
            greet(s);
            for (const char *reply : c.replies) {
                // command accepts whatever line comes, so the verb and its argument are checked
                // afterwards against sent rather than here.
                s.command();
                s.reply(reply);
            }
            s.waitForClose();
        });
        Connection conn(server);
        ASSERT_TRUE(conn.socket.Connect("127.0.0.1")) << c.what;
        EXPECT_EQ(c.call(conn.socket), c.ok) << c.what;
        std::string replies; // everything the operation was told: for a rename both replies
        for (const char *reply : c.replies)
            replies += std::string(reply) + "\r\n";
        EXPECT_EQ(replyOf(conn.socket), replies) << c.what;
        conn.socket.Close();
        server.join();
        EXPECT_EQ(server.transcript(), c.sent) << c.what;
    }
}

TEST(FtpSocket, WorkingDirectoryIsTheQuotedName)
{
    // The name is the first quoted string with each doubled quote turned into one; a 257 without
    // quotes, or any other code, yields an empty name.
    const std::pair<const char *, const char *> cases[] = {
        {"257 \"/home/joe\" is the current directory", "/home/joe"},
        {"257 \"/a \"\"quoted\"\" dir\" here", "/a \"quoted\" dir"},
        {"257 /no/quotes", ""},
        {"550 no", ""},
    };
    for (const auto &[reply, name] : cases) {
        ScriptedServer server([&](ScriptedSession &s) {
            greet(s);
            s.expect("PWD");
            s.reply(reply);
            s.waitForClose();
        });
        Connection conn(server);
        ASSERT_TRUE(conn.socket.Connect("127.0.0.1"));
        EXPECT_EQ(conn.socket.PrintWorkingDirectory(), name) << reply;
    }
}

// A name with CR, LF or NUL must be refused before anything is written, since it would split into
// a second command on the wire; the transcript holding only NOOP shows none of the five calls
// reached the server.
TEST(FtpSocket, LineBreaksAndZeroBytesInNamesAreNeverSent)
{
    ScriptedServer server([](ScriptedSession &s) {
        greet(s);
        s.expect("NOOP");
        s.reply("200 still here");
        s.waitForClose();
    });
    Connection conn(server);
    ASSERT_TRUE(conn.socket.Connect("127.0.0.1"));
    EXPECT_FALSE(conn.socket.ChangeDirectory("x\r\nDELE important"));
    // The reply text then carries the FTP_ERROR_BAD_NAME text even though the server sent no
    // reply.
    EXPECT_EQ(replyOf(conn.socket), FtpErrorText(FTP_ERROR_BAD_NAME));
    EXPECT_FALSE(conn.socket.DeleteFile("a\nb"));
    EXPECT_FALSE(conn.socket.Retrieve(std::string("a\0b", 3)));
    EXPECT_FALSE(conn.socket.Rename("a", "b\r"));
    // Login returns a reply code, so its refusal shows as FTP_NO_REPLY rather than false.
    EXPECT_EQ(conn.socket.Login("joe\r\nDELE x", "pw"), FTP_NO_REPLY);
    // The connection is still good.
    EXPECT_TRUE(conn.socket.IsUp());
    EXPECT_EQ(conn.socket.Command("NOOP"), 200);
    conn.socket.Close();
    server.join();
    EXPECT_EQ(server.transcript(), Lines{"NOOP"});
}

// ---- data connections, in both modes

class FtpData : public ::testing::TestWithParam<bool> {
protected:
    bool passive() const { return GetParam(); }
    // The line the transcript records before each transfer: PASV in passive mode, otherwise a PORT
    // line with the loopback address and the port part written as *.
    std::string dataCommand() const { return passive() ? "PASV" : "PORT 127,0,0,1,*"; }
};

// Every FtpData test runs once with false and once with true, named Active and Passive after the
// parameter.
INSTANTIATE_TEST_SUITE_P(Modes, FtpData, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Passive" : "Active"; });

TEST_P(FtpData, ListRetrieveAndStore)
{
    const std::string listing = "drwxr-xr-x 2 ftp ftp 4096 Jan 5 2001 pub\r\n";
    // Ten bytes with a NUL, a CRLF and 0xFF, so any text handling, or any string cut at a zero
    // byte, would change the result.
    const std::string file("bin\0ary\r\n\xff", 10);
    std::string uploaded;
    ScriptedServer server([&](ScriptedSession &s) {
        greet(s);
        s.dataSetup();
        s.expect("LIST");
        s.reply("150 here it comes");
        s.openData();
        s.sendData(listing);
        s.closeData();
        s.reply("226 done");
        s.dataSetup();
        s.expect("RETR");
        s.reply("150 opening");
        s.openData();
        s.sendData(file);
        s.closeData();
        s.reply("226 done");
        s.dataSetup();
        s.expect("STOR");
        s.reply("150 send it");
        s.openData();
        uploaded = s.readData();
        s.reply("226 stored");
        s.waitForClose();
    });
    Connection conn(server, kPatientMs, passive());
    // Three-byte reads and four-byte writes force each transfer through many rounds of its loop.
    conn.socket.SetReceiveSize(3);
    conn.socket.SetSendSize(4);
    std::vector<std::int64_t> progress;
    conn.socket.SetCallback([&](int kind, std::int64_t value, std::uintptr_t) {
        if (kind == FTP_CALLBACK_PROGRESS)
            progress.push_back(value);
    }, 0);
    ASSERT_TRUE(conn.socket.Connect("127.0.0.1"));
    ASSERT_TRUE(conn.socket.List());
    EXPECT_EQ(conn.socket.DataText().Peek(), listing);
    ASSERT_TRUE(conn.socket.Retrieve("f.bin"));
    EXPECT_EQ(conn.socket.DataText().Peek(), file);
    // Cleared so the list holds only the upload's reports, not those of LIST and RETR.
    progress.clear();
    ASSERT_TRUE(conn.socket.Store("up load.bin", file));
    // Progress is the running total after each write: 10 bytes in writes of 4 give 4, 8, then the
    // last 2 for 10.
    EXPECT_EQ(progress, (std::vector<std::int64_t>{4, 8, 10}));
    conn.socket.Close();
    server.join();
    EXPECT_EQ(uploaded, file);
    const std::string d = dataCommand();
    // Each transfer is preceded by its own data command: the data connection is set up afresh for
    // LIST, RETR and STOR.
    EXPECT_EQ(server.transcript(), (Lines{d, "LIST", d, "RETR f.bin", d, "STOR up load.bin"}));
}

// The server closes the data connection without sending a byte; the callback form of Retrieve must
// succeed without calling the callback, leaving received as it was, and the control connection
// stays up.
TEST_P(FtpData, EmptyFileDownloadsFine)
{
    ScriptedServer server([&](ScriptedSession &s) {
        openDownload(s);
        s.closeData();
        s.reply("226 done");
        s.waitForClose();
    });
    Connection conn(server, kPatientMs, passive());
    ASSERT_TRUE(conn.socket.Connect("127.0.0.1"));
    std::string received = "untouched";
    EXPECT_TRUE(conn.socket.Retrieve("empty", [&](std::string_view bytes) {
        received.append(bytes);
        return true;
    }));
    EXPECT_EQ(received, "untouched");
    EXPECT_TRUE(conn.socket.IsUp());
}

TEST_P(FtpData, TransferCountsOnlyWhenTheServerConfirmsIt)
{
    struct Case {
        bool upload;
        const char *closing;
    };
    // Only a final reply beginning with 2 confirms a transfer: 426, 451 and 552 fail it even after
    // the data moved, while 250 and 226 both count.
    const Case cases[] = {{false, "426 Connection closed; transfer aborted."},
                          {false, "451 Local error in processing."},
                          {true, "552 Exceeded storage allocation."},
                          {true, "451 Local error in processing."},
                          {false, "250 ok"},
                          {true, "226 ok"}};
    for (const Case &c : cases) {
        ScriptedServer server([&](ScriptedSession &s) {
            greet(s);
            s.dataSetup();
            s.command();
            s.reply("150 opening");
            s.openData();
            if (c.upload) {
                s.readData();
            } else {
                s.sendData("partial");
                s.closeData();
            }
            s.reply(c.closing);
            s.waitForClose();
        });
        Connection conn(server, kPatientMs, passive());
        ASSERT_TRUE(conn.socket.Connect("127.0.0.1"));
        const bool ok = c.upload ? conn.socket.Store("f", "data") : conn.socket.Retrieve("f");
        const bool confirmed = c.closing[0] == '2';
        EXPECT_EQ(ok, confirmed) << c.closing;
        EXPECT_EQ(replyOf(conn.socket), std::string(c.closing) + "\r\n");
        EXPECT_TRUE(conn.socket.IsUp()) << c.closing; // a refused transfer does not end the conversation
    }
}

// The 550 comes before any data connection opens; Retrieve fails with that reply as its text, and
// LastError stays 0 because the socket itself had no error.
TEST_P(FtpData, RefusedTransferFailsWithTheReply)
{
    ScriptedServer server([&](ScriptedSession &s) {
        greet(s);
        s.dataSetup();
        s.expect("RETR");
        s.reply("550 No such file.");
        s.waitForClose();
    });
    Connection conn(server, kPatientMs, passive());
    ASSERT_TRUE(conn.socket.Connect("127.0.0.1"));
    EXPECT_FALSE(conn.socket.Retrieve("missing"));
    EXPECT_EQ(replyOf(conn.socket), "550 No such file.\r\n");
    EXPECT_EQ(conn.socket.LastError(), 0);
}

TEST_P(FtpData, StalledTransferTimesOut)
{
    ScriptedServer server([&](ScriptedSession &s) {
        openDownload(s);
        s.sendData("a first piece");
        s.waitForClose();
    });
    Connection conn(server, kPatientMs, passive());
    ASSERT_TRUE(conn.socket.Connect("127.0.0.1"));
    // Lowered only after Connect, so the greeting is read under the patient time-out and only the
    // transfer's wait is short.
    conn.socket.SetTimeout(kShortMs);
    EXPECT_FALSE(conn.socket.Retrieve("f"));
    EXPECT_EQ(conn.socket.LastError(), FTP_ERROR_DATA_TIMEOUT);
    // After a data time-out the control connection is not kept.
    EXPECT_FALSE(conn.socket.IsUp());
}

TEST_P(FtpData, DataConnectionResetIsExplainedByTheServer)
{
    ScriptedServer server([&](ScriptedSession &s) {
        openDownload(s);
        s.sendData("some");
        // l_onoff 1 with l_linger 0 makes close reset the data connection instead of ending it in
        // order, so the client sees a reset after "some"; it must still read the 426 and keep that
        // reply.
        linger hard{1, 0};
        ::setsockopt(s.dataFd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        s.closeData();
        s.reply("426 Connection reset.");
        s.waitForClose();
    });
    Connection conn(server, kPatientMs, passive());
    ASSERT_TRUE(conn.socket.Connect("127.0.0.1"));
    EXPECT_FALSE(conn.socket.Retrieve("f"));
    EXPECT_EQ(replyOf(conn.socket), "426 Connection reset.\r\n");
}

TEST(FtpSocket, ControlConnectionResetMidReply)
{
    ScriptedServer server([](ScriptedSession &s) {
        greet(s);
        s.expect("NOOP");
        s.send("200-part one\r\n");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        s.resetControl();
    });
    Connection conn(server);
    ASSERT_TRUE(conn.socket.Connect("127.0.0.1"));
    EXPECT_EQ(conn.socket.Command("NOOP"), FTP_NO_REPLY);
    // The control connection is reset halfway through a multi-line reply; depending on timing the
    // client sees a reset or a plain close, so either error is accepted, and either way the
    // connection is down.
    EXPECT_TRUE(conn.socket.LastError() == WSAECONNRESET || conn.socket.LastError() == FTP_ERROR_CONNECTION_CLOSED)
        << conn.socket.LastError();
    EXPECT_FALSE(conn.socket.IsUp());
}

TEST(FtpSocket, ActiveModeAcceptsOnlyTheServer)
{
    std::string strangerGot = "not connected";
    ScriptedServer server([&](ScriptedSession &s) {
        greet(s);
        s.dataSetup();
        s.expect("RETR");
        s.reply("150 opening");
        // Someone else on the network finds the port first.
        const int stranger = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in from{};
        from.sin_family = AF_INET;
        from.sin_addr.s_addr = inet_addr("127.0.0.2");
        ::bind(stranger, reinterpret_cast<sockaddr *>(&from), sizeof from);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The client's active-mode listening port, as the session holds it after the data setup.
        to.sin_port = htons(static_cast<std::uint16_t>(s.activePort));
        // The TCP connect can succeed while the client listens; what matters is what the client
        // then does. MSG_NOSIGNAL keeps a send on a socket the client already closed from raising
        // SIGPIPE in the test process.
        if (::connect(stranger, reinterpret_cast<sockaddr *>(&to), sizeof to) == 0) {
            ::send(stranger, "INJECTED", 8, MSG_NOSIGNAL);
            char c;
            // A recv of 0 or an error means the client closed the stranger's connection; a byte
            // would mean it was served as the data connection.
            strangerGot = ::recv(stranger, &c, 1, 0) <= 0 ? "turned away" : "data";
        }
        ::close(stranger);
        // Only now does the real server connect; the client must still take it and deliver
        // "genuine" rather than the injected bytes.
        s.openData();
        s.sendData("genuine");
        s.closeData();
        s.reply("226 done");
        s.waitForClose();
    });
    Connection conn(server);
    ASSERT_TRUE(conn.socket.Connect("127.0.0.1"));
    ASSERT_TRUE(conn.socket.Retrieve("f"));
    EXPECT_EQ(conn.socket.DataText().Peek(), "genuine");
    EXPECT_EQ(strangerGot, "turned away");
}

// The server answers 150 but never connects to the client's port; List must give up after the
// short time-out with FTP_ERROR_DATA_TIMEOUT.
TEST(FtpSocket, ActiveModeWaitsForTheServerOnlyUntilTheTimeOut)
{
    ScriptedServer server([&](ScriptedSession &s) {
        greet(s);
        s.dataSetup();
        s.expect("LIST");
        s.reply("150 opening");
        s.waitForClose();
    });
    Connection conn(server);
    ASSERT_TRUE(conn.socket.Connect("127.0.0.1"));
    conn.socket.SetTimeout(kShortMs);
    EXPECT_FALSE(conn.socket.List());
    EXPECT_EQ(conn.socket.LastError(), FTP_ERROR_DATA_TIMEOUT);
}

TEST(FtpSocket, PassiveModeFallsBackToEpsvAndIgnoresTheAddressGiven)
{
    ScriptedServer server([&](ScriptedSession &s) {
        greet(s);
        s.expect("PASV");
        // The refusal makes the client fall back to EPSV for the same transfer, as the
        // transcript's second line shows.
        s.reply("502 Not implemented");
        s.dataSetup(); // EPSV
        s.expect("LIST");
        s.reply("150 here");
        s.openData();
        s.sendData("x\r\n");
        s.closeData();
        s.reply("226 done");
        // A server naming another machine for its data port: the client still connects here.
        s.expect("PASV");
        std::string reply = s.listenPassive();
        // "127,0,0,1" is nine characters; swapping in 10,9,8,7 names another host, yet the data
        // must still arrive, since the client connects to the control connection's peer.
        reply.replace(reply.find("127,0,0,1"), 9, "10,9,8,7");
        s.reply(reply);
        s.expect("LIST");
        s.reply("150 here");
        s.openData();
        s.sendData("y\r\n");
        s.closeData();
        s.reply("226 done");
        s.waitForClose();
    });
    Connection conn(server, kPatientMs, true);
    ASSERT_TRUE(conn.socket.Connect("127.0.0.1"));
    ASSERT_TRUE(conn.socket.List());
    EXPECT_EQ(conn.socket.DataText().Peek(), "x\r\n");
    ASSERT_TRUE(conn.socket.List());
    EXPECT_EQ(conn.socket.DataText().Peek(), "y\r\n");
    conn.socket.Close();
    server.join();
    // The second LIST sends PASV again, so the EPSV fallback covered one transfer only.
    EXPECT_EQ(server.transcript(), (Lines{"PASV", "EPSV", "LIST", "PASV", "LIST"}));
}

TEST(FtpSocket, CancelEndsAWaitAtOnce)
{
    ScriptedServer server([](ScriptedSession &s) {
        greet(s);
        s.expect("NOOP");
        s.waitForClose();
    });
    Connection conn(server); // 20 s: only the cancel can end the wait early
    ASSERT_TRUE(conn.socket.Connect("127.0.0.1"));
    // Cancel is called from another thread 100 ms into the wait for the NOOP reply, which the
    // server never sends.
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        conn.socket.Cancel();
    });
    EXPECT_EQ(conn.socket.Command("NOOP"), FTP_NO_REPLY);
    canceller.join();
    EXPECT_EQ(conn.socket.LastError(), FTP_ERROR_CANCELLED);
}

TEST(FtpSocket, ErrorTexts)
{
    // 10061 and 10065 are the Winsock numbers for a refused connection and an unreachable host,
    // 11001 and 11002 those for an unknown host and a temporary lookup failure; errno and
    // getaddrinfo codes are mapped into them. A number with no text gets "Don't know!" with the
    // number.
    EXPECT_EQ(FtpErrorText(10061), "The attempt to connect was rejected");
    EXPECT_EQ(FtpErrorText(12345), "Don't know! (error no. 12345)");
    EXPECT_EQ(FtpErrorFromErrno(ECONNREFUSED), 10061);
    EXPECT_EQ(FtpErrorFromErrno(EHOSTUNREACH), 10065);
    EXPECT_EQ(FtpErrorFromAddrInfo(EAI_NONAME, 0), 11001);
    EXPECT_EQ(FtpErrorFromAddrInfo(EAI_AGAIN, 0), 11002);
}

TEST(FtpSocket, ConnectUsesTheConfiguredPortOrTheHostsOwn)
{
    ScriptedServer server([](ScriptedSession &s) { greet(s); });
    CFtpSocket socket; // port 21 unless told
    socket.SetTimeout(kPatientMs);
    // The host string carries its own port, which wins over the default 21.
    ASSERT_TRUE(socket.Connect(server.host())); // "127.0.0.1:port"
    EXPECT_EQ(socket.PeerAddress().Port(), server.port());
    socket.Close();

    ScriptedServer second([](ScriptedSession &s) { greet(s); });
    // Without a port in the host string, the one set by SetPort is used.
    socket.SetPort(second.port());
    ASSERT_TRUE(socket.Connect("127.0.0.1"));
    EXPECT_EQ(socket.PeerAddress().Port(), second.port());

    std::string host;
    int port = 21;
    EXPECT_TRUE(FtpSplitHostPort("[::1]:2121", host, port));
    EXPECT_EQ(host, "::1");
    EXPECT_EQ(port, 2121);
    port = 21;
    // A bare IPv6 address has several colons and no brackets, so none is taken as a port separator
    // and port keeps its value.
    EXPECT_TRUE(FtpSplitHostPort("fe80::1", host, port));
    EXPECT_EQ(port, 21);
    // 99999 is above 65535, so the split fails.
    EXPECT_FALSE(FtpSplitHostPort("host:99999", host, port));
}
