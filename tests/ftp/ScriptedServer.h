#pragma once
// A scripted FTP server on 127.0.0.1 for what real servers rarely do: the test writes the server's
// side of one conversation as plain code (read a command, send these bytes, open the data
// connection, stall, reset...), and checks afterwards the exact commands the client sent.
// Every wait of the server is bounded, so a client that misbehaves fails the test instead of
// hanging it.
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace ztest {

// A port on 127.0.0.1 on which nothing listens.
int closedPort();

class ScriptedSession {
public:
    // The next command line without its line end ("" when the client closed or went quiet).
    // PORT and EPRT lines are kept in the transcript with their port replaced by "*".
    std::string command();
    // Reads the next command and checks that it starts with `verb`; returns the line.
    std::string expect(std::string_view verb);
    void send(std::string_view bytes);
    void reply(std::string_view line) { send(std::string(line) + "\r\n"); }
    // Greets, then takes USER and PASS.
    void login();

    // Answers the next command, which must set up a data connection (PORT, EPRT, PASV or EPSV),
    // so that one script serves both modes; then openData() makes the connection.
    void dataSetup();
    bool openData();
    void sendData(std::string_view bytes);
    // Everything the client sends on the data connection until it closes it.
    std::string readData();
    void closeData();
    // Closes the control connection with a reset.
    void resetControl();
    // Waits until the client closes the control connection (or the time-out), answering QUIT.
    void waitForClose(std::chrono::milliseconds limit = std::chrono::seconds(20));

    // A fresh passive listener; the "227 ..." reply naming it.
    std::string listenPassive();

    int controlFd = -1;
    int dataFd = -1;
    int passiveFd = -1;
    int activePort = 0;
    std::string pending;
    std::vector<std::string> *transcript = nullptr;
    std::mutex *transcriptLock = nullptr;
};

class ScriptedServer {
public:
    using Script = std::function<void(ScriptedSession &)>;
    // Listens at once; the script runs on a thread for the first connection that comes.
    explicit ScriptedServer(Script script);
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer &) = delete;
    ScriptedServer &operator=(const ScriptedServer &) = delete;

    int port() const { return m_port; }
    // "127.0.0.1:port", as a profile's host.
    std::string host() const;
    std::vector<std::string> transcript() const;
    // Waits for the script to end.
    void join();

private:
    int m_listenFd = -1;
    int m_port = 0;
    mutable std::mutex m_lock;
    std::vector<std::string> m_transcript;
    std::thread m_thread;
};

} // namespace ztest
