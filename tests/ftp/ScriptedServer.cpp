/*
 * Acts as a loopback FTP server whose replies come from a test-supplied script. It accepts one
 * control connection on a background thread. ScriptedSession reads client commands line by line,
 * records each in a shared transcript under a mutex, and opens data connections. PORT and EPRT
 * ports are recorded as "*", since they change on every run. A script calls dataSetup before
 * openData. The passive listener is closed once it has accepted, so each transfer needs its own
 * PASV or EPSV.
 */
#include "ScriptedServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ztest {

namespace {

// Each wait for a connection or for bytes gives up after 20 s.
constexpr int kWaitMs = 20000;

bool waitReadable(int fd, int ms = kWaitMs)
{
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, ms) > 0;
}

// The zeroed address leaves port 0, so the kernel picks a free port, and getsockname reads it
// back.
int listenLoopback(int &port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
    ::listen(fd, 4);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
    port = ntohs(a.sin_port);
    return fd;
}

// Returns -1 when nobody connects within kWaitMs.
int acceptOne(int listenFd)
{
    if (!waitReadable(listenFd))
        return -1;
    return ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
}

// Resets the descriptor to -1, so a second close does nothing.
void closeFd(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Loops because send may take only part of the bytes. MSG_NOSIGNAL keeps a closed peer from
// raising SIGPIPE, and any error stops the loop.
void sendAll(int fd, std::string_view bytes)
{
    while (!bytes.empty() && fd >= 0) {
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0)
            return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

} // namespace

// Returns a loopback port whose listener has just been closed, so a connection to it is expected
// to be refused.
int closedPort()
{
    int port = 0;
    ::close(listenLoopback(port));
    return port;
}

void ScriptedSession::login()
{
    reply("220 ready");
    expect("USER");
    reply("331 password");
    expect("PASS");
    reply("230 in");
}

// Returns an empty string when the client closes or stays silent for kWaitMs; a trailing CR is
// removed.
std::string ScriptedSession::command()
{
    for (;;) {
        const std::size_t end = pending.find('\n');
        if (end != std::string::npos) {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            std::string recorded = line;
            if (recorded.rfind("PORT ", 0) == 0) {
                // PORT h1,h2,h3,h4,p1,p2: remember where to connect, record without the port.
                unsigned h[4], p[2];
                if (std::sscanf(recorded.c_str() + 5, "%u,%u,%u,%u,%u,%u", &h[0], &h[1], &h[2], &h[3], &p[0], &p[1]) == 6) {
                    // For example, "PORT 127,0,0,1,200,10" gives 200*256+10 = 51210 and is
                    // recorded as "PORT 127,0,0,1,*".
                    activePort = static_cast<int>(p[0] * 256 + p[1]);
                    recorded = "PORT " + std::to_string(h[0]) + "," + std::to_string(h[1]) + "," +
                               std::to_string(h[2]) + "," + std::to_string(h[3]) + ",*";
                }
            } else if (recorded.rfind("EPRT ", 0) == 0) {
                const std::size_t last = recorded.rfind('|', recorded.size() - 2);
                activePort = std::atoi(recorded.c_str() + last + 1);
                recorded = recorded.substr(0, last + 1) + "*|";
            }
            // The test thread may call transcript() while the script is still running.
            std::lock_guard lock(*transcriptLock);
            transcript->push_back(recorded);
            return line;
        }
        if (controlFd < 0 || !waitReadable(controlFd))
            return {};
        char buffer[4096];
        const ssize_t n = ::recv(controlFd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return {};
        pending.append(buffer, static_cast<std::size_t>(n));
    }
}

std::string ScriptedSession::expect(std::string_view verb)
{
    std::string line = command();
    // An empty line, from a timeout or a close, also fails this check.
    EXPECT_EQ(line.substr(0, verb.size()), verb) << "the client sent \"" << line << "\"";
    return line;
}

void ScriptedSession::send(std::string_view bytes)
{
    sendAll(controlFd, bytes);
}

std::string ScriptedSession::listenPassive()
{
    closeFd(passiveFd);
    int port = 0;
    passiveFd = listenLoopback(port);
    // Splits the port into high and low bytes: 51210 gives "200,10".
    return "227 Entering Passive Mode (127,0,0,1," + std::to_string(port / 256) + "," + std::to_string(port % 256) + ").";
}

void ScriptedSession::dataSetup()
{
    const std::string line = command();
    if (line.rfind("PORT ", 0) == 0 || line.rfind("EPRT ", 0) == 0) {
        reply("200 PORT command successful.");
    } else if (line == "PASV") {
        reply(listenPassive());
    } else if (line == "EPSV") {
        // Only the new listener is used here; the 227 text is dropped, and the 229 reply gives the
        // port read back from the socket.
        listenPassive();
        sockaddr_in a{};
        socklen_t len = sizeof a;
        ::getsockname(passiveFd, reinterpret_cast<sockaddr *>(&a), &len);
        reply("229 Entering Extended Passive Mode (|||" + std::to_string(ntohs(a.sin_port)) + "|)");
    } else {
        ADD_FAILURE() << "expected a data connection command, the client sent \"" << line << "\"";
    }
}

// Accepts on the passive listener if one exists; otherwise connects to the port from the last PORT
// or EPRT.
bool ScriptedSession::openData()
{
    closeFd(dataFd);
    if (passiveFd >= 0) {
        dataFd = acceptOne(passiveFd);
        closeFd(passiveFd);
    } else {
        dataFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<std::uint16_t>(activePort));
        if (::connect(dataFd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0)
            closeFd(dataFd);
    }
    return dataFd >= 0;
}

void ScriptedSession::sendData(std::string_view bytes)
{
    sendAll(dataFd, bytes);
}

std::string ScriptedSession::readData()
{
    std::string out;
    char buffer[65536];
    // Reads until the client closes the data connection or stays silent for kWaitMs.
    while (dataFd >= 0 && waitReadable(dataFd)) {
        const ssize_t n = ::recv(dataFd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
}

void ScriptedSession::closeData()
{
    closeFd(dataFd);
}

void ScriptedSession::resetControl()
{
    // A zero linger makes close reset the connection instead of ending it normally.
    linger hard{1, 0};
    ::setsockopt(controlFd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    closeFd(controlFd);
}

// Returns when the client closes the control connection or when the time limit passes.
void ScriptedSession::waitForClose(std::chrono::milliseconds limit)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    char buffer[4096];
    while (controlFd >= 0 && std::chrono::steady_clock::now() < until) {
        // A goodbye is answered, as any server would; other commands stay unanswered.
        if (pending.find('\n') != std::string::npos) {
            // command() returns at once here, because a complete line is already buffered.
            if (command() == "QUIT")
                reply("221 Goodbye.");
            continue;
        }
        // Short polls let the deadline be checked about every 100 ms.
        if (!waitReadable(controlFd, 100))
            continue;
        const ssize_t n = ::recv(controlFd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return;
        pending.append(buffer, static_cast<std::size_t>(n));
    }
}

ScriptedServer::ScriptedServer(Script script)
{
    m_listenFd = listenLoopback(m_port);
    // The thread writes into the server's transcript through pointers, guarded by m_lock.
    m_thread = std::thread([this, script = std::move(script)] {
        ScriptedSession session;
        session.transcript = &m_transcript;
        session.transcriptLock = &m_lock;
        session.controlFd = acceptOne(m_listenFd);
        // If no client connects within kWaitMs, the script never runs.
        if (session.controlFd < 0)
            return;
        script(session);
        closeFd(session.dataFd);
        closeFd(session.passiveFd);
        closeFd(session.controlFd);
    });
}

// Joins first, because the thread may still be waiting in accept on m_listenFd.
ScriptedServer::~ScriptedServer()
{
    join();
    closeFd(m_listenFd);
}

void ScriptedServer::join()
{
    if (m_thread.joinable())
        m_thread.join();
}

std::string ScriptedServer::host() const
{
    return "127.0.0.1:" + std::to_string(m_port);
}

std::vector<std::string> ScriptedServer::transcript() const
{
    // Returns a copy taken under the lock, so the caller's vector is not shared with the session
    // thread.
    std::lock_guard lock(m_lock);
    return m_transcript;
}

} // namespace ztest
