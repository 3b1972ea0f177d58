#include "app/ui/SingleInstance.h"

#include "app/StartupLock.h"

#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QVariant>

#include <sys/socket.h>
#include <unistd.h>

namespace zephyrum {

namespace {

constexpr quint32 kMaxText = 1u << 20; // a command line longer than 1 MiB is not a command line
constexpr char kAck = 'A';
constexpr char kSuccess = '1';
constexpr char kFailure = '0';

bool peerIsThisUser(QLocalSocket *socket)
{
    ucred cred{};
    socklen_t len = sizeof cred;
    const int fd = static_cast<int>(socket->socketDescriptor());
    if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return false;
    return cred.uid == ::getuid();
}

bool waitForByte(QLocalSocket &socket, char &byte, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (socket.bytesAvailable() < 1) {
        const int left = timeoutMs - static_cast<int>(clock.elapsed());
        if (left <= 0 || socket.state() != QLocalSocket::ConnectedState)
            return false;
        socket.waitForReadyRead(left);
    }
    return socket.getChar(&byte);
}

} // namespace

CSingleInstance::CSingleInstance(QObject *parent) : QObject(parent) {}

CSingleInstance::~CSingleInstance() = default;

QString CSingleInstance::serverName()
{
    return QString::fromStdString(CStartupLock::runtimeFolder()) + QStringLiteral("/zephyrum.sock");
}

bool CSingleInstance::isRunning(int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(serverName());
    const bool connected = socket.waitForConnected(timeoutMs);
    socket.abort();
    return connected;
}

CSingleInstance::HandOver CSingleInstance::send(const QByteArray &text, quint32 id, int ackTimeoutMs,
                                                int resultTimeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(serverName());
    if (!socket.waitForConnected(std::min(ackTimeoutMs, 2000)))
        return HandOver::NoInstance;
    QByteArray message;
    {
        QDataStream out(&message, QIODevice::WriteOnly);
        out << id << static_cast<quint32>(text.size());
    }
    message += text;
    socket.write(message);
    if (!socket.waitForBytesWritten(ackTimeoutMs))
        return HandOver::NoAnswer;
    char reply = 0;
    if (!waitForByte(socket, reply, ackTimeoutMs))
        return HandOver::NoAnswer;
    if (reply != kAck)
        return HandOver::Failed;
    if (!waitForByte(socket, reply, resultTimeoutMs))
        return HandOver::Failed;
    return reply == kSuccess ? HandOver::Processed : HandOver::Failed;
}

bool CSingleInstance::listen()
{
    if (m_server && m_server->isListening())
        return true;
    if (QFile::exists(serverName())) {
        if (isRunning(1000))
            return false;
        QLocalServer::removeServer(serverName()); // left by an instance that died
    }
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(serverName())) {
        delete m_server;
        m_server = nullptr;
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &CSingleInstance::onNewConnection);
    return true;
}

bool CSingleInstance::isListening() const
{
    return m_server && m_server->isListening();
}

void CSingleInstance::onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (!peerIsThisUser(socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        if (socket->bytesAvailable() > 0)
            onReadyRead(socket);
    }
}

void CSingleInstance::onReadyRead(QLocalSocket *socket)
{
    if (socket->property("zephyrumHandled").toBool())
        return;
    if (socket->bytesAvailable() < 8)
        return;
    const QByteArray head = socket->peek(8);
    quint32 id = 0, length = 0;
    {
        QDataStream in(head);
        in >> id >> length;
    }
    if (id != kHandOverId || length > kMaxText) {
        socket->setProperty("zephyrumHandled", true);
        socket->write(QByteArray(1, kFailure));
        socket->disconnectFromServer();
        return;
    }
    if (socket->bytesAvailable() < 8 + static_cast<qint64>(length))
        return;
    socket->read(8);
    const QByteArray text = socket->read(length);
    socket->setProperty("zephyrumHandled", true);
    socket->write(QByteArray(1, kAck));
    socket->flush();
    // Processing may open dialogs (and so run events); the socket may go away meanwhile.
    QPointer<QLocalSocket> guard(socket);
    const bool ok = m_receiver ? m_receiver(text) : false;
    if (guard) {
        guard->write(QByteArray(1, ok ? kSuccess : kFailure));
        guard->flush();
        guard->disconnectFromServer();
    }
}

} // namespace zephyrum
