#pragma once
// Single-instance hand-over over a local socket that only the current user can reach.
//
// The running editor listens on "zephyrum.sock" in CStartupLock::runtimeFolder() (owner-only folder
// and socket, and the peer's user id is checked). A second start sends one message: the identifier
// 0x09293499, the length, and the command-line text. The receiver answers at once with an
// acknowledgement (it is alive) and, once it has processed the text, with the result.
#include <QByteArray>
#include <QObject>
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
        NoInstance, // nobody listens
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
    // identifier are refused before they reach it.
    void setReceiver(std::function<bool(const QByteArray &text)> receiver) { m_receiver = std::move(receiver); }

private:
    void onNewConnection();
    void onReadyRead(QLocalSocket *socket);

    QLocalServer *m_server = nullptr;
    std::function<bool(const QByteArray &)> m_receiver;
};

} // namespace zephyrum
