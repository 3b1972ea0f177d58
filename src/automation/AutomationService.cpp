/*
 * Puts the editor's automation object on the session bus and keeps the per-user activation file.
 * start claims the service name first and only then exports this object, giving the name back if
 * the export fails, so running() is true only while both are held. stop, which the destructor also
 * runs, releases both. The two slots pass each call to the AutomationTarget callbacks, and they
 * send an error reply only while a bus call is being served. The activation-file helpers are
 * static and touch only that file.
 */
#include "automation/AutomationService.h"

#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace zephyrum {

// The bus starts as a connection under an empty name, which names no open connection; start
// replaces it.
CAutomationService::CAutomationService(AutomationTarget target, QObject *parent)
    : QObject(parent), m_target(std::move(target)), m_bus(QString())
{
}

CAutomationService::~CAutomationService()
{
    stop();
}

bool CAutomationService::start(const QDBusConnection &bus, QString *why)
{
    // Stopping first means a second start releases the name and the object the first one took
    // before it asks again.
    stop();
    auto fail = [&](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (!bus.isConnected())
        return fail(QStringLiteral("there is no session bus"));
    // Ask for the name without queueing and without replacing: a name held by another editor
    // (or by another user's program on a shared bus) stays theirs.
    QDBusConnectionInterface *busInterface = bus.interface();
    if (!busInterface)
        return fail(QStringLiteral("the session bus does not answer"));
    // With no queueing, only ServiceRegistered means the name is ours now; any other answer leaves
    // it with its owner.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = busInterface->registerService(
        QString::fromLatin1(kServiceName), QDBusConnectionInterface::DontQueueService,
        QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid())
        return fail(reply.error().message());
    if (reply.value() != QDBusConnectionInterface::ServiceRegistered)
        return fail(QStringLiteral("the name %1 belongs to another program").arg(QString::fromLatin1(kServiceName)));
    m_bus = bus;
    // The name is given back when the object cannot be exported, so that running() never reports a
    // half-offered service and another instance can still claim the name.
    if (!m_bus.registerObject(QString::fromLatin1(kObjectPath), this, QDBusConnection::ExportAllSlots)) {
        m_bus.unregisterService(QString::fromLatin1(kServiceName));
        m_bus = QDBusConnection(QString());
        return fail(QStringLiteral("the automation object cannot be offered on the bus"));
    }
    // stop relies on this flag: it is set only once the name and the object are both held.
    m_running = true;
    return true;
}

void CAutomationService::stop()
{
    if (!m_running)
        return;
    m_bus.unregisterObject(QString::fromLatin1(kObjectPath));
    m_bus.unregisterService(QString::fromLatin1(kServiceName));
    m_bus = QDBusConnection(QString());
    m_running = false;
}

void CAutomationService::ShowWindow()
{
    if (m_target.showWindow)
        m_target.showWindow();
}

void CAutomationService::OpenDocument(const QString &filename, int line)
{
    if (line < 0) {
        // A direct C++ call has no caller to answer, so a bad line is simply ignored.
        if (calledFromDBus())
            sendErrorReply(QString::fromLatin1(kErrorBadLine),
                           QStringLiteral("line %1: lines count from 1 (0 leaves the caret where it is)").arg(line));
        return;
    }
    // An empty string from the callback means success; a missing callback counts as a refusal.
    const QString error = m_target.openDocument ? m_target.openDocument(filename, line)
                                                : QStringLiteral("the editor cannot open documents now");
    if (!error.isEmpty() && calledFromDBus())
        sendErrorReply(QString::fromLatin1(kErrorCannotOpen), error);
}

QString CAutomationService::activationFilePath()
{
    // For example, with the data location ~/.local/share the file is
    // ~/.local/share/dbus-1/services/Zephyrum.Application.service.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/dbus-1/services/") + QString::fromLatin1(kServiceName) + QStringLiteral(".service");
}

bool CAutomationService::writeActivationFile(const QString &program, QString *why)
{
    const QString path = activationFilePath();
    // The bus splits Exec at blanks; a path with blanks or quotes is quoted for it.
    QString exec = program;
    // Example: /opt/my app/zephyrum becomes "/opt/my app/zephyrum" in quotes; in a quoted path
    // each backslash is doubled and each quote gets a backslash before it.
    if (exec.contains(QLatin1Char(' ')) || exec.contains(QLatin1Char('"')) || exec.contains(QLatin1Char('\\')))
        exec = QLatin1Char('"') + QString(exec).replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
                                      .replace(QLatin1Char('"'), QStringLiteral("\\\"")) + QLatin1Char('"');
    const QByteArray text = "[D-BUS Service]\nName=" + QByteArray(kServiceName) + "\nExec=" + exec.toUtf8() + "\n";
    QFile existing(path);
    // If the file already holds these exact bytes, nothing is written; a file that cannot be read
    // falls through to the write.
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == text)
        return true;
    existing.close();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        if (why)
            *why = QStringLiteral("cannot make the folder of %1").arg(path);
        return false;
    }
    // QSaveFile writes to a temporary file and commit replaces the target, so a failed write
    // leaves the old file as it was.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit()) {
        if (why)
            *why = QStringLiteral("cannot write %1: %2").arg(path, out.errorString());
        return false;
    }
    return true;
}

bool CAutomationService::removeActivationFile()
{
    const QString path = activationFilePath();
    // A file that is already missing counts as removed.
    return !QFileInfo::exists(path) || QFile::remove(path);
}

} // namespace zephyrum
