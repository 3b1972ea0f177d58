/*
 * Runs the pyftpdlib script as a child process with its standard input and output on pipes, reads
 * the port it prints as its first line, and stops it when the object ends. The constructor leaves
 * the reason in m_error when the pipes or the start fail, and a port of zero then marks the server
 * as not running.
 */
#include "PyFtpServer.h"

#include "support/TestPaths.h"

#include <cerrno>
#include <fcntl.h>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ztest {

namespace {

// Debian's interpreter, where the python3-pyftpdlib package installs; a python3 found first on
// PATH may not see it.
const char *python()
{
    // Uses the Debian path when it is executable; otherwise execlp searches PATH for "python3".
    return ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
}

} // namespace

PyFtpServer::PyFtpServer(const std::string &address) : m_address(address)
{
    int in[2], out[2];
    // O_CLOEXEC keeps the pipe ends out of the script; dup2 copies onto 0 and 1 drop that flag, so
    // only those two survive exec.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
        m_error = "no pipes";
        return;
    }
    const std::string script = dataDir() + "/ftp/ftpserver.py";
    const std::string root = m_root.path().string();
    m_pid = ::fork();
    // If exec fails, the child exits with 127, its stdout closes, the read loop sees end of file,
    // and the port stays 0.
    if (m_pid == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::execlp(python(), python(), script.c_str(), root.c_str(), kUser, kPassword, "--host", address.c_str(),
                 static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    // Kept open for the server's lifetime; the script sees end of input when this closes, in the
    // destructor or when the test process dies.
    m_stdin = in[1];
    // The first line is the port; a slow start on a loaded machine gets plenty of time.
    std::string line;
    pollfd p{out[0], POLLIN, 0};
    // Each poll waits up to 30 s; the loop stops at the first newline, on a timeout, or when read
    // returns 0.
    while (line.find('\n') == std::string::npos && ::poll(&p, 1, 30000) > 0) {
        char buffer[64];
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        line.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    // atoi stops at the newline, and an empty line gives 0, which is reported as a failed start.
    m_port = std::atoi(line.c_str());
    if (m_port <= 0)
        m_error = "pyftpdlib did not start (is python3-pyftpdlib installed? see scripts/deps)";
}

std::string PyFtpServer::host() const
{
    // A colon marks an IPv6 address, which gets brackets: "::1" on port 2121 gives "[::1]:2121".
    const bool v6 = m_address.find(':') != std::string::npos;
    return (v6 ? "[" + m_address + "]" : m_address) + ":" + std::to_string(m_port);
}

PyFtpServer::~PyFtpServer()
{
    // Closes stdin first, then sends SIGTERM and reaps the child so it is not left as a zombie.
    if (m_stdin >= 0)
        ::close(m_stdin);
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
}

} // namespace ztest
