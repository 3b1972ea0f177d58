/*
 * Implements both ends of the single-instance hand-over over a QLocalSocket. A second start calls
 * the static send(): it connects, writes an 8-byte header and the text, blocks for an
 * acknowledgement, confirms, and then blocks for a one-byte result. The listening side tracks each
 * connection through a state stored as a socket property. A connection is Reading until a full
 * message arrives, Waiting while no receiver is set, Acknowledged until the confirmation comes,
 * and Done once answered. process() calls the receiver only after the confirmation, so a request
 * whose sender has gone is never carried out.
 */
#include "app/ui/SingleInstance.h"

#include "app/StartupLock.h"

#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <QVariant>

#include <sys/socket.h>
#include <utility>
#include <unistd.h>

namespace zephyrum {

namespace {

constexpr quint32 kMaxText = 1u << 20; // a command line longer than 1 MiB is not a command line
constexpr char kAck = 'A';
constexpr char kConfirm = 'C';
constexpr char kSuccess = '1';
constexpr char kFailure = '0';
// How long an acknowledged request waits for its sender's confirmation.
constexpr int kConfirmTimeoutMs = 10000;

// Where a connection is in the exchange (kept on the socket).
const char *const kStateProperty = "zephyrumState";
const char *const kTextProperty = "zephyrumText";
enum State { Reading, Waiting, Acknowledged, Done };

State stateOf(QLocalSocket *socket)
{
    // A socket without the property reads as 0, which is Reading.
    return static_cast<State>(socket->property(kStateProperty).toInt());
}

void setState(QLocalSocket *socket, State state)
{
    socket->setProperty(kStateProperty, int(state));
}

// Whether the other end of the connection runs as this user (either side asks).
bool peerIsThisUser(const QLocalSocket &socket)
{
    // SO_PEERCRED gives the peer process's credentials; any failure, including an invalid
    // descriptor, counts as a different user.
    ucred cred{};
    socklen_t len = sizeof cred;
    const int fd = static_cast<int>(socket.socketDescriptor());
    if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return false;
    return cred.uid == ::getuid();
}

bool waitForByte(QLocalSocket &socket, char &byte, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // The deadline covers the whole wait: each waitForReadyRead gets only the time left, so
    // repeated wake-ups cannot stretch it. A dropped connection ends the wait early.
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
    const std::string folder = CStartupLock::runtimeFolder();
    // Empty when there is no runtime folder; isRunning, send and listen then all give up.
    return folder.empty() ? QString() : QString::fromStdString(folder) + QStringLiteral("/zephyrum.sock");
}

bool CSingleInstance::isRunning(int timeoutMs)
{
    const QString name = serverName();
    if (name.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(name);
    // A connection counts only when its listener is this user; the socket is aborted in either
    // case without sending anything.
    const bool ours = socket.waitForConnected(timeoutMs) && peerIsThisUser(socket);
    socket.abort();
    return ours;
}

CSingleInstance::HandOver CSingleInstance::send(const QByteArray &text, quint32 id, int ackTimeoutMs,
                                                int resultTimeoutMs)
{
    const QString name = serverName();
    if (name.isEmpty())
        return HandOver::NoInstance;
    QLocalSocket socket;
    socket.connectToServer(name);
    // Nothing is sent to a listener of another user.
    if (!socket.waitForConnected(std::min(ackTimeoutMs, 2000)) || !peerIsThisUser(socket))
        return HandOver::NoInstance;
    QByteArray message;
    {
        QDataStream out(&message, QIODevice::WriteOnly);
        // QDataStream writes the two quint32 values big-endian, which forms the 8-byte header that
        // onReadyRead peeks. For example, a 5-byte text makes a 13-byte message.
        out << id << static_cast<quint32>(text.size());
    }
    message += text;
    socket.write(message);
    if (!socket.waitForBytesWritten(ackTimeoutMs))
        return HandOver::NoAnswer;
    char reply = 0;
    if (!waitForByte(socket, reply, ackTimeoutMs)) {
        socket.abort(); // the receiver drops what it was not told to carry out
        return HandOver::NoAnswer;
    }
    // Any other byte, such as the kFailure sent for a refused identifier or an oversized length,
    // is a failure.
    if (reply != kAck)
        return HandOver::Failed;
    // From here on this start waits for the result, so the receiver may carry the request out.
    socket.putChar(kConfirm);
    // A timed-out write still counts as sent when nothing remains queued.
    if (!socket.waitForBytesWritten(ackTimeoutMs) && socket.bytesToWrite() > 0)
        return HandOver::Failed;
    if (!waitForByte(socket, reply, resultTimeoutMs))
        return HandOver::Failed;
    return reply == kSuccess ? HandOver::Processed : HandOver::Failed;
}

bool CSingleInstance::listen()
{
    if (m_server && m_server->isListening())
        return true;
    const QString name = serverName();
    if (name.isEmpty())
        return false;
    // A leftover file would make listen() fail, so it is probed first: a live instance of this
    // user keeps it, and anything else is removed.
    if (QFile::exists(name)) {
        if (isRunning(1000))
            return false;
        QLocalServer::removeServer(name); // left by an instance that died, or not ours
    }
    m_server = new QLocalServer(this);
    // UserAccessOption limits the socket to its owner; on top of that, each connection's peer is
    // checked as well.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(name)) {
        // Resetting the pointer to null lets a later listen() try again.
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

void CSingleInstance::setReceiver(std::function<bool(const QByteArray &text)> receiver)
{
    m_receiver = std::move(receiver);
    // The list is taken out first, so m_waiting is empty afterwards. Sockets already deleted (a
    // null QPointer) or disconnected are skipped.
    const auto waiting = std::exchange(m_waiting, {});
    for (const QPointer<QLocalSocket> &socket : waiting)
        if (socket && socket->state() == QLocalSocket::ConnectedState)
            acknowledge(socket);
}

void CSingleInstance::onNewConnection()
{
    // Drains every pending connection, since one signal may stand for several.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (!peerIsThisUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        setState(socket, Reading);
        // Sockets delete themselves on disconnect; the guarded pointers in m_waiting and in
        // process() notice this.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        // Bytes that arrived before the readyRead connection was made would otherwise wait for the
        // next signal.
        if (socket->bytesAvailable() > 0)
            onReadyRead(socket);
    }
}

void CSingleInstance::onReadyRead(QLocalSocket *socket)
{
    switch (stateOf(socket)) {
    // Bytes that arrive while the request waits for a receiver, or after it has been answered, are
    // left unread.
    case Waiting:
    case Done:
        return;
    case Acknowledged: {
        char byte = 0;
        if (!socket->getChar(&byte))
            return;
        // After the acknowledgement only the confirmation byte is accepted; any other byte drops
        // the connection without processing.
        if (byte == kConfirm)
            process(socket);
        else
            socket->abort();
        return;
    }
    case Reading:
        break;
    }
    // peek leaves the header in the buffer, so a message arriving in pieces is parsed again on
    // each readyRead until it is complete. For example, a length of 5 waits for 13 bytes.
    if (socket->bytesAvailable() < 8)
        return;
    const QByteArray head = socket->peek(8);
    quint32 id = 0, length = 0;
    {
        QDataStream in(head);
        in >> id >> length;
    }
    // A foreign identifier, or a length over kMaxText, is answered at once with kFailure, which
    // the sender reads in place of kAck.
    if (id != kHandOverId || length > kMaxText) {
        setState(socket, Done);
        socket->write(QByteArray(1, kFailure));
        socket->disconnectFromServer();
        return;
    }
    if (socket->bytesAvailable() < 8 + static_cast<qint64>(length))
        return;
    socket->read(8);
    socket->setProperty(kTextProperty, socket->read(length));
    if (m_receiver) {
        acknowledge(socket);
    } else {
        setState(socket, Waiting);
        // The request stays unacknowledged: the sender keeps waiting for kAck and returns NoAnswer
        // when its own time-out runs out.
        m_waiting.append(socket);
    }
}

void CSingleInstance::acknowledge(QLocalSocket *socket)
{
    // The state changes before the acknowledgement goes out, so a confirmation arriving next is
    // treated as one.
    setState(socket, Acknowledged);
    socket->putChar(kAck);
    socket->flush();
    // A sender that never confirms is not waited for.
    QTimer::singleShot(kConfirmTimeoutMs, socket, [socket] {
        if (stateOf(socket) == Acknowledged)
            socket->abort();
    });
    // A confirmation that is already buffered raises no new readyRead, so it is handled now.
    if (socket->bytesAvailable() > 0)
        onReadyRead(socket);
}

void CSingleInstance::process(QLocalSocket *socket)
{
    // Done is set first: later bytes are then ignored, and the confirmation timer no longer aborts
    // the socket.
    setState(socket, Done);
    const QByteArray text = socket->property(kTextProperty).toByteArray();
    // Processing may open dialogs (and so run events); the socket may go away meanwhile.
    QPointer<QLocalSocket> guard(socket);
    // Without a receiver the answer is a failure.
    const bool ok = m_receiver ? m_receiver(text) : false;
    if (guard) {
        guard->write(QByteArray(1, ok ? kSuccess : kFailure));
        guard->flush();
        guard->disconnectFromServer();
    }
}

} // namespace zephyrum
