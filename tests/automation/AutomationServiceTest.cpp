// The automation service on a private session bus started for the test.
#include "automation/AutomationService.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QProcess>
#include <gtest/gtest.h>

using namespace zephyrum;

namespace {

// A dbus-daemon of our own, so the tests never touch the user's session bus.
class PrivateBus : public ::testing::Test {
protected:
    // Starts a separate dbus-daemon in the foreground so the QProcess owns it and TearDown can
    // kill it. --print-address=1 makes it write its address as the first line of stdout, which is
    // read here, trimmed of the newline and kept for every connection in the test. A failed
    // assertion here stops the test before its body runs.
    void SetUp() override
    {
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                        QStringLiteral("--print-address=1")});
        ASSERT_TRUE(m_daemon.waitForStarted(10000)) << "dbus-daemon cannot be started";
        ASSERT_TRUE(m_daemon.waitForReadyRead(10000));
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        ASSERT_FALSE(m_address.isEmpty());
    }
    void TearDown() override
    {
        // Each named connection is dropped before the daemon goes. Qt keeps named connections for
        // the whole process, so a later test asking for the same name would otherwise get back
        // this test's connection to a dead bus.
        for (const QString &name : m_connections)
            QDBusConnection::disconnectFromBus(name);
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
    // Opens a connection under the given name on the private bus and records the name for
    // TearDown; each connection a test needs gets its own name.
    QDBusConnection connect(const QString &name)
    {
        m_connections << name;
        return QDBusConnection::connectToBus(m_address, name);
    }

    QProcess m_daemon;
    // The address printed by the daemon, empty until SetUp has read it; the editor test also hands
    // it to the child process as its session bus.
    QString m_address;
    QStringList m_connections;
};

TEST_F(PrivateBus, CallsReachTheEditorAndFailuresReachTheCaller)
{
    // The target's callbacks only count and record, so the assertions below see exactly which
    // calls reached the editor side.
    int shown = 0;
    QStringList opened;
    AutomationTarget target;
    target.showWindow = [&] { ++shown; };
    // A non-empty return is the failure reason and an empty one means success; "/missing" fails,
    // and any other path is recorded as "path:line".
    target.openDocument = [&](const QString &path, int line) {
        if (path == QLatin1String("/missing"))
            return QStringLiteral("\"/missing\": No such file or directory");
        opened << QStringLiteral("%1:%2").arg(path).arg(line);
        return QString();
    };
    CAutomationService service(target);
    QString why;
    // Start claims the service name on the "editor" connection; on failure why holds the reason,
    // which is printed with the assertion.
    ASSERT_TRUE(service.start(connect(QStringLiteral("editor")), &why)) << why.toStdString();

    // The service answers on this thread, so the client waits with the event loop running.
    QDBusConnection client = connect(QStringLiteral("client"));
    auto message = [](const QString &method, const QVariantList &args = {}) {
        QDBusMessage m = QDBusMessage::createMethodCall(QString::fromLatin1(CAutomationService::kServiceName),
                                                        QString::fromLatin1(CAutomationService::kObjectPath),
                                                        QString::fromLatin1(CAutomationService::kInterface), method);
        m.setArguments(args);
        return m;
    };
    auto call = [&](const QString &method, const QVariantList &args = {}) {
        // BlockWithGui keeps processing events while waiting, so the service on this thread can
        // read the call and send its reply before the 10000 ms timeout.
        return client.call(message(method, args), QDBus::BlockWithGui, 10000);
    };

    EXPECT_EQ(call(QStringLiteral("ShowWindow")).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(shown, 1);

    QDBusMessage reply = call(QStringLiteral("OpenDocument"), {QStringLiteral("/tmp/a.c"), 120});
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage);
    // The line number arrives unchanged, giving "/tmp/a.c:120".
    EXPECT_EQ(opened, QStringList{QStringLiteral("/tmp/a.c:120")});

    struct Case { QString path; int line; const char *error; };
    const Case failures[] = {
        {QStringLiteral("/missing"), 1, CAutomationService::kErrorCannotOpen},
        {QStringLiteral("/tmp/a.c"), -5, CAutomationService::kErrorBadLine},
    };
    // The missing path fails inside the target and comes back as kErrorCannotOpen. Line -5 gives
    // kErrorBadLine, and a call to the target would have recorded "/tmp/a.c:-5", so the count
    // check below shows the service refused it without calling openDocument.
    for (const Case &c : failures) {
        reply = call(QStringLiteral("OpenDocument"), {c.path, c.line});
        EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage) << c.path.toStdString();
        EXPECT_EQ(reply.errorName().toStdString(), c.error);
    }
    EXPECT_EQ(opened.size(), 1); // a refused call opened nothing

    // A flood of calls in a row is answered one by one.
    for (int i = 0; i < 1000; ++i)
        client.asyncCall(message(QStringLiteral("ShowWindow")));
    // This blocking call goes out on the same connection after the 1000 asynchronous ones, so its
    // reply comes once the service has handled them: 1 earlier call plus 1000 plus this one gives
    // 1002.
    EXPECT_EQ(call(QStringLiteral("ShowWindow")).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(shown, 1002);
}

TEST_F(PrivateBus, TheNameStaysWithItsOwnerAndNoBusMeansNoAutomation)
{
    // Empty targets suffice because no method is called; only name ownership is tested.
    CAutomationService first(AutomationTarget{});
    CAutomationService second(AutomationTarget{});
    QString why;
    ASSERT_TRUE(first.start(connect(QStringLiteral("first")), &why));
    // The name is already owned through the "first" connection, so a second start fails and its
    // reason says another program holds it.
    EXPECT_FALSE(second.start(connect(QStringLiteral("second")), &why));
    EXPECT_TRUE(why.contains(QStringLiteral("another program"))) << why.toStdString();
    first.stop();
    // Once stop() releases the name, the refused service can start, here on a fresh connection.
    EXPECT_TRUE(second.start(connect(QStringLiteral("third")), &why)) << why.toStdString();

    CAutomationService offline(AutomationTarget{});
    // No daemon listens at that path, so the connection comes back unconnected and start must fail
    // with a reason.
    EXPECT_FALSE(offline.start(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                             QStringLiteral("offline")), &why));
    EXPECT_FALSE(why.isEmpty());
    // This connection was opened directly rather than through connect(), so TearDown does not know
    // its name.
    QDBusConnection::disconnectFromBus(QStringLiteral("offline"));
}

// The real editor on the private bus: calls open files or fail with the reason, and a second
// editor on the same bus runs without automation and says so.
TEST_F(PrivateBus, TheEditorAnswersOnTheBus)
{
    ztest::TempDir dir;
    const std::string file = dir.write("hello.c", std::string(200, '\n'));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child editor gets the private bus and an offscreen platform, and its config, data and
    // runtime directories all point into the temporary folder, so it shows no window and leaves
    // the user's files alone.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ZEPHYRUM_CONFIG_DIR"), QString::fromStdString(dir.file("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(dir.file("data")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(dir.path().string()));
    const QString editor = QString::fromStdString(ztest::binDir() + "/zephyrum");
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(editor, {});
    ASSERT_TRUE(first.waitForStarted(10000));

    QDBusConnection client = connect(QStringLiteral("caller"));
    auto call = [&](const QString &method, const QVariantList &args = {}) {
        QDBusMessage m = QDBusMessage::createMethodCall(QString::fromLatin1(CAutomationService::kServiceName),
                                                        QString::fromLatin1(CAutomationService::kObjectPath),
                                                        QString::fromLatin1(CAutomationService::kInterface), method);
        m.setArguments(args);
        return client.call(m, QDBus::Block, 10000);
    };
    // The editor takes the name once its start-up is through.
    QDBusMessage reply;
    // Until the editor owns the name each call returns an error reply; 100 tries with 100 ms
    // pauses give it about ten seconds plus call time. A plain blocking call works here because
    // the service answers from another process.
    for (int i = 0; i < 100; ++i) {
        reply = call(QStringLiteral("ShowWindow"));
        if (reply.type() == QDBusMessage::ReplyMessage)
            break;
        QThread::msleep(100);
    }
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();

    EXPECT_EQ(call(QStringLiteral("OpenDocument"), {QString::fromStdString(file), 120}).type(),
              QDBusMessage::ReplyMessage);
    // An empty path is still answered with a plain reply, not an error.
    EXPECT_EQ(call(QStringLiteral("OpenDocument"), {QString(), 1}).type(), QDBusMessage::ReplyMessage);
    // Failures carry a readable reason in the error message: a missing file mentions "No such
    // file", and the temporary folder itself "is a folder".
    reply = call(QStringLiteral("OpenDocument"), {QString::fromStdString(dir.file("missing.c")), 1});
    EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
    EXPECT_TRUE(reply.errorMessage().contains(QStringLiteral("No such file"))) << reply.errorMessage().toStdString();
    reply = call(QStringLiteral("OpenDocument"), {QString::fromStdString(dir.path().string()), 1});
    EXPECT_TRUE(reply.errorMessage().contains(QStringLiteral("is a folder"))) << reply.errorMessage().toStdString();

    // The running editor wrote its bus activation file under XDG_DATA_HOME, and the file must name
    // the editor binary by its canonical path so the bus would launch that same binary.
    QFile activation(QString::fromStdString(dir.file("data")) + QStringLiteral("/dbus-1/services/Zephyrum.Application.service"));
    ASSERT_TRUE(activation.open(QIODevice::ReadOnly));
    EXPECT_TRUE(activation.readAll().contains(QFile::encodeName(QFileInfo(editor).canonicalFilePath())));

    QProcess second;
    second.setProcessEnvironment(env);
    // An unknown switch does not stop the editor; with the name held by the first editor it keeps
    // running without automation and reports that on stderr.
    second.start(editor, {QStringLiteral("-NoSuchSwitchButRuns")});
    ASSERT_TRUE(second.waitForStarted(10000));
    QString errors;
    // Stderr is collected in 100 ms waits, at most 100 of them, until the message shows up.
    for (int i = 0; i < 100 && !errors.contains(QStringLiteral("automation is off")); ++i) {
        second.waitForReadyRead(100);
        errors += QString::fromLocal8Bit(second.readAllStandardError());
    }
    EXPECT_TRUE(errors.contains(QStringLiteral("automation is off"))) << errors.toStdString();
    // Both editors are killed rather than asked to quit, and each gets up to 5000 ms to exit.
    for (QProcess *p : {&first, &second}) {
        p->kill();
        p->waitForFinished(5000);
    }
}

TEST(AutomationActivation, FileIsWrittenOnceQuotedAndRemoved)
{
    ztest::TempDir dir;
    // activationFilePath follows XDG_DATA_HOME, so pointing it at the temporary folder keeps the
    // real data directory untouched.
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(dir.path().string()));
    QString why;
    ASSERT_TRUE(CAutomationService::writeActivationFile(QStringLiteral("/opt/my tools/zephyrum"), &why))
        << why.toStdString();
    QFile file(CAutomationService::activationFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The Exec path is quoted because it contains a space.
    EXPECT_EQ(file.readAll().toStdString(),
              "[D-BUS Service]\nName=Zephyrum.Application\nExec=\"/opt/my tools/zephyrum\"\n");
    file.close();
    // Writing over an existing file succeeds as well.
    EXPECT_TRUE(CAutomationService::writeActivationFile(QStringLiteral("/opt/my tools/zephyrum"), &why));
    EXPECT_TRUE(CAutomationService::removeActivationFile());
    EXPECT_FALSE(QFile::exists(CAutomationService::activationFilePath()));
    EXPECT_TRUE(CAutomationService::removeActivationFile()); // nothing there: still fine
    // The override is cleared so later tests in the process do not inherit it.
    qunsetenv("XDG_DATA_HOME");
}

} // namespace
