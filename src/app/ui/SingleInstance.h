#pragma once
// Single-instance hand-over over a local socket that only the current user can reach.
//
// The running editor listens on "zephyrum.sock" in CStartupLock::runtimeFolder() (owner-only folder
// and socket; each side checks that the other is the same user). A second start sends one message:
// the identifier 0x09293499, the length, and the command-line text. Once the running editor is
// ready to take it, it acknowledges; the sender confirms, and only then is the text processed and
// the result sent back. A sender that gave up waiting has gone before it confirmed, and its request
// is dropped: a hand-over is carried out only while its sender still waits for it.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QLocalServer;
class QLocalSocket;

namespace zephyrum {

class CSingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr quint32 kHandOverId = 0x09293499;

    enum class HandOver {
        Processed,  // the running instance took the text and ran it successfully
        Failed,     // it took the text but processing failed or the identifier was refused
        NoInstance, // nobody of this user listens
        NoAnswer,   // somebody listens but did not acknowledge within the time-out
    };

    explicit CSingleInstance(QObject *parent = nullptr);
    ~CSingleInstance() override;

    static QString serverName();
    // True when an instance of this user answers on the socket.
    static bool isRunning(int timeoutMs = 2000);
    // Sends the text with the given identifier; waits at most ackTimeoutMs for the acknowledgement
    // and then at most resultTimeoutMs for the result.
    static HandOver send(const QByteArray &text, quint32 id = kHandOverId, int ackTimeoutMs = 10000,
                         int resultTimeoutMs = 60000);

    // Starts listening; a socket file left by a dead instance is replaced. False when the name is
    // held by a live instance or the socket cannot be created.
    bool listen();
    bool isListening() const;

    // Runs for every message received; returns the result sent back. Messages with another
    // identifier are refused before they reach it. Until a receiver is set, requests wait
    // unacknowledged (their senders see no answer once their time is up).
    void setReceiver(std::function<bool(const QByteArray &text)> receiver);

private:
    void onNewConnection();
    void onReadyRead(QLocalSocket *socket);
    void acknowledge(QLocalSocket *socket);
    void process(QLocalSocket *socket);

    QLocalServer *m_server = nullptr;
    std::function<bool(const QByteArray &)> m_receiver;
    QList<QPointer<QLocalSocket>> m_waiting; // complete requests that arrived before the receiver
};

} // namespace zephyrum
