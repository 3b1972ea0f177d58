#include "AppFixture.h"

#include "base/RegKey.h"
#include "app/ui/DocumentManager.h"
#include "app/ui/MainFrame.h"
#include "app/ui/SingleInstance.h"
#include "document/TextDoc.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTest>

using namespace zephyrum;

namespace {

class HandOver : public ztest::AppFixture {
protected:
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
        while (second.state() != QProcess::NotRunning && clock.elapsed() < timeoutMs)
            QTest::qWait(20);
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
    QDataStream(&message, QIODevice::WriteOnly) << quint32(0x12345678) << quint32(3);
    socket.write(message + "z a");
    socket.flush();
    QElapsedTimer clock;
    clock.start();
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
    EXPECT_EQ(CSingleInstance::send("z file", CSingleInstance::kHandOverId, 300), CSingleInstance::HandOver::NoAnswer);
    EXPECT_LT(wait.elapsed(), 5000);
    silent.close();
    EXPECT_EQ(CSingleInstance::send("z file"), CSingleInstance::HandOver::NoInstance);
}

TEST_F(HandOver, AFurtherInstanceWithoutSingleInstanceOpensAnEmptyDocument)
{
    setSingleInstance(false);
    ASSERT_TRUE(m_app->startup({}));
    EXPECT_TRUE(m_app->firstInstance());
    EXPECT_TRUE(m_app->documents().documents().empty());

    CZephyrumApp further(std::make_unique<ztest::ScriptedPrompts>());
    ASSERT_TRUE(further.startup({}));
    EXPECT_FALSE(further.firstInstance());
    ASSERT_EQ(further.documents().documents().size(), 1u);
    EXPECT_EQ(further.documents().documents()[0]->lineCount(), 0);
    EXPECT_TRUE(m_app->documents().documents().empty());
}
