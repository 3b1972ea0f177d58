/*
 * Tests how a start hands its files to an instance that is already running, over CSingleInstance's
 * local socket. runSecond starts the built editor as a child process and keeps this process's
 * events running, so the receiver in the first instance can answer it. The tests cover relative
 * names resolved in the sender's folder, a refused identifier, a listener that never answers, a
 * sender that gave up before the receiver acted, the startup lock during a prompt, and a socket of
 * another user in our socket's place.
 */
#include "AppFixture.h"

#include "base/RegKey.h"
#include "app/ui/DocumentManager.h"
#include "app/ui/MainFrame.h"
#include "app/StartupLock.h"
#include "app/ui/SingleInstance.h"
#include "document/TextDoc.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTest>

#include <atomic>
#include <grp.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace zephyrum;

namespace {

class HandOver : public ztest::AppFixture {
protected:
    // Writes the SingleInstance preference; tests call it before startup.
    void setSingleInstance(bool on)
    {
        CRegKey prefs;
        ASSERT_TRUE(prefs.Open(HKEY_CURRENT_USER, "Software\\Quintelle\\Zephyrum\\Preferences", KEY_ALL_ACCESS));
        prefs.SetNumber("SingleInstance", on ? 1 : 0);
    }
    // Runs a second editor process and keeps this (first) instance's events going meanwhile.
    int runSecond(const QStringList &args, const QString &folder, int timeoutMs = 20000)
    {
        QProcess second;
        // The editor is built beside the test programs.
        QString bin = qEnvironmentVariable("ZEPHYRUM_BIN_DIR");
        if (bin.isEmpty())
            bin = QCoreApplication::applicationDirPath();
        second.setProgram(bin + QStringLiteral("/zephyrum"));
        second.setArguments(args);
        second.setWorkingDirectory(folder);
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        second.start();
        EXPECT_TRUE(second.waitForStarted(5000)) << second.program().toStdString() << ": " << second.errorString().toStdString();
        QElapsedTimer clock;
        clock.start();
        // Polls with qWait instead of blocking, because a blocking wait would stop the receiver in
        // this process from answering the second start.
        while (second.state() != QProcess::NotRunning && clock.elapsed() < timeoutMs)
            QTest::qWait(20);
        // A second start that is still running at the timeout is killed and counted as failed with
        // -1.
        if (second.state() != QProcess::NotRunning) {
            second.kill();
            second.waitForFinished();
            ADD_FAILURE() << "the second start did not end";
            return -1;
        }
        return second.exitCode();
    }
};

} // namespace

TEST_F(HandOver, ASecondStartHandsItsFilesToTheRunningEditorByFullPath)
{
    setSingleInstance(true);
    ASSERT_TRUE(m_app->startup({}));
    std::filesystem::create_directories(m_work.path() / "sub dir");
    m_work.write("sub dir/rel.txt", "hello\n");
    m_work.write("other.txt", "other\n");

    // The second start runs in "sub dir", so "rel.txt" and "../other.txt" must arrive as the full
    // paths checked below.
    EXPECT_EQ(runSecond({"rel.txt", "../other.txt"}, workPath("sub dir")), 0);
    const auto docs = m_app->documents().documents();
    ASSERT_EQ(docs.size(), 2u);
    EXPECT_EQ(docs[0]->pathName(), m_work.file("sub dir/rel.txt"));
    EXPECT_EQ(docs[1]->pathName(), m_work.file("other.txt"));

    // Without files it only brings the running editor forward: nothing new is opened.
    EXPECT_EQ(runSecond({}, workPath("sub dir")), 0);
    EXPECT_EQ(m_app->documents().documents().size(), 2u);
    EXPECT_TRUE(m_app->mainFrame()->isVisible());
}

TEST_F(HandOver, TheReceiverRefusesOtherIdentifiersAndASilentInstanceTimesOut)
{
    ASSERT_TRUE(m_app->startup({}));
    // Sent from this process, the receiver runs only when events are processed: use a thread-free
    // check of the refusal by a raw socket instead.
    QLocalSocket socket;
    socket.connectToServer(CSingleInstance::serverName());
    ASSERT_TRUE(socket.waitForConnected(2000));
    QByteArray message;
    // A header of identifier and length 3, followed by the 3 bytes "z a"; the identifier is not
    // kHandOverId, so the receiver answers "0" and opens nothing.
    QDataStream(&message, QIODevice::WriteOnly) << quint32(0x12345678) << quint32(3);
    socket.write(message + "z a");
    socket.flush();
    QElapsedTimer clock;
    clock.start();
    // Events must run here because the receiver lives in this same process.
    while (socket.bytesAvailable() < 1 && clock.elapsed() < 5000)
        QTest::qWait(10);
    EXPECT_EQ(socket.read(1), "0");
    EXPECT_TRUE(m_app->documents().documents().empty());

    // A process that accepts connections but never answers.
    m_app.reset();
    QLocalServer silent;
    QLocalServer::removeServer(CSingleInstance::serverName());
    ASSERT_TRUE(silent.listen(CSingleInstance::serverName()));
    QElapsedTimer wait;
    wait.start();
    // The 300 ms acknowledgement timeout gives NoAnswer long before the 5 s bound.
    EXPECT_EQ(CSingleInstance::send("z file", CSingleInstance::kHandOverId, 300), CSingleInstance::HandOver::NoAnswer);
    EXPECT_LT(wait.elapsed(), 5000);
    silent.close();
    // With no listener left, send reports NoInstance.
    EXPECT_EQ(CSingleInstance::send("z file"), CSingleInstance::HandOver::NoInstance);
}

TEST_F(HandOver, AFurtherInstanceWithoutSingleInstanceOpensAnEmptyDocument)
{
    setSingleInstance(false);
    ASSERT_TRUE(m_app->startup({}));
    EXPECT_TRUE(m_app->firstInstance());
    EXPECT_TRUE(m_app->documents().documents().empty());

    // A second app in the same process is not the first instance and opens one empty document of
    // its own, leaving the first app's list empty.
    CZephyrumApp further(std::make_unique<ztest::ScriptedPrompts>());
    ASSERT_TRUE(further.startup({}));
    EXPECT_FALSE(further.firstInstance());
    ASSERT_EQ(further.documents().documents().size(), 1u);
    EXPECT_EQ(further.documents().documents()[0]->lineCount(), 0);
    EXPECT_TRUE(m_app->documents().documents().empty());
}

TEST_F(HandOver, AHandOverItsSenderGaveUpOnIsNotCarriedOut)
{
    CSingleInstance receiver;
    ASSERT_TRUE(receiver.listen());
    QList<QByteArray> received;
    std::atomic<int> result{-1};
    bool receiverReady = false;
    // Sends from another thread because send blocks while waiting for the answer, and the receiver
    // needs this thread's events.
    auto sendFromAnotherThread = [&](const QByteArray &text, bool receiverBusy) {
        result = -1;
        // A sender that meets a busy receiver gives up soon; one that is answered has all its time.
        const int ackTimeoutMs = receiverBusy || !receiverReady ? 300 : 10000;
        std::thread sender([&] { result = int(CSingleInstance::send(text, CSingleInstance::kHandOverId, ackTimeoutMs)); });
        if (receiverBusy)
            sender.join(); // the receiver processes no events until the sender has given up
        while (result == -1)
            QTest::qWait(10);
        if (sender.joinable())
            sender.join();
        // 200 ms of events lets the receiver handle, or drop, what it was sent before received is
        // checked.
        QTest::qWait(200); // the receiver catches up with what it was sent
        return CSingleInstance::HandOver(result.load());
    };
    // Requests that come before the receiver is ready are not acknowledged; their senders go.
    EXPECT_EQ(sendFromAnotherThread("z early", false), CSingleInstance::HandOver::NoAnswer);
    receiver.setReceiver([&](const QByteArray &text) {
        received << text;
        return true;
    });
    receiverReady = true;
    EXPECT_EQ(sendFromAnotherThread("z stopped", true), CSingleInstance::HandOver::NoAnswer);
    EXPECT_TRUE(received.isEmpty());
    EXPECT_EQ(sendFromAnotherThread("z waiting", false), CSingleInstance::HandOver::Processed);
    EXPECT_EQ(received, QList<QByteArray>{"z waiting"});
}

TEST_F(HandOver, TheStartupLockIsFreeWhileAStartAsksTheUser)
{
    int lockFree = -1;
    // whileAsking runs while the prompt is up; acquire(0) succeeding there shows that the start
    // let go of the lock before asking.
    m_prompts->whileAsking = [&] {
        CStartupLock probe;
        lockFree = probe.acquire(0);
    };
    m_app->startup({"missing.txt"}); // "does not exist ... create it?" is answered No
    EXPECT_NE(m_prompts->lastText().indexOf(QStringLiteral("does not exist")), -1);
    EXPECT_EQ(lockFree, 1);
}

TEST_F(HandOver, NothingIsSentToAListenerOfAnotherUser)
{
    // Only root can switch the child to another user.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs a second user";
    ztest::TempDir open;
    ASSERT_EQ(::chmod(open.path().c_str(), 0777), 0);
    const std::string foreign = open.file("sock");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    // The child listens as another user and exits 1 if any connection sends a byte, or 0 after two
    // connections that close without sending; alarm ends it after 20 s.
    if (child == 0) {
        // Another user listens; it fails if anything reaches it.
        ::alarm(20);
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", foreign.c_str());
        if (::bind(s, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || ::listen(s, 4) != 0)
            ::_exit(2);
        (void)::write(ready[1], "r", 1);
        for (int i = 0; i < 2; ++i) {
            const int c = ::accept(s, nullptr, nullptr);
            char byte;
            if (c < 0 || ::read(c, &byte, 1) != 0)
                ::_exit(1);
            ::close(c);
        }
        ::_exit(0);
    }
    char byte;
    // Waits until the child is listening before its socket is moved.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    // Its socket ends up where ours would be.
    ASSERT_EQ(::rename(foreign.c_str(), QFile::encodeName(CSingleInstance::serverName()).constData()), 0);
    EXPECT_FALSE(CSingleInstance::isRunning());
    EXPECT_EQ(CSingleInstance::send("z secret", CSingleInstance::kHandOverId, 500),
              CSingleInstance::HandOver::NoInstance);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Exit status 0 means both expected connections, from isRunning and from send, closed without
    // writing anything.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ::close(ready[0]);
    ::close(ready[1]);
}
