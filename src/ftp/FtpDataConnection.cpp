// The data connections of CFtpSocket: passive (PASV, EPSV) or active (PORT, EPRT), and the
// transfer loops that move the bytes.
#include "ftp/FtpSocket.h"

#include "base/Numbers.h"
#include "ftp/FtpErrors.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zephyrum {

struct CFtpSocket::DataChannel {
    int listenFd = -1;
    int fd = -1;
    ~DataChannel()
    {
        FtpCloseFd(listenFd);
        FtpCloseFd(fd);
    }
};

namespace {

enum class DataResult { Ok, TimedOut, Cancelled, NetworkError, LocalError };

bool wouldBlock(int err)
{
    return err == EAGAIN || err == EWOULDBLOCK || err == EINTR;
}

// The port of a 227 reply: the last two of six comma-separated numbers ("h1,h2,h3,h4,p1,p2").
// The host numbers are not used: data goes to the host of the control connection, so that a
// server cannot point the client at a third machine.
int pasvPort(std::string_view reply)
{
    const std::size_t start = reply.size() > 4 ? 4 : reply.size();
    for (std::size_t pos = start; pos < reply.size(); ++pos) {
        if (reply[pos] < '0' || reply[pos] > '9')
            continue;
        int numbers[6];
        std::size_t at = pos;
        int count = 0;
        for (; count < 6; ++count) {
            int value = 0, digits = 0;
            while (at < reply.size() && reply[at] >= '0' && reply[at] <= '9' && digits < 4) {
                value = value * 10 + (reply[at++] - '0');
                ++digits;
            }
            if (digits == 0 || value > 255)
                break;
            numbers[count] = value;
            if (count < 5) {
                if (at >= reply.size() || reply[at] != ',')
                    break;
                ++at;
            }
        }
        if (count == 6)
            return numbers[4] * 256 + numbers[5];
        pos = at;
    }
    return -1;
}

// The port of a 229 reply: "(|||port|)" with any delimiter in place of "|".
int epsvPort(std::string_view reply)
{
    const std::size_t open = reply.find('(');
    if (open == std::string_view::npos || open + 5 > reply.size())
        return -1;
    const char d = reply[open + 1];
    if (reply[open + 2] != d || reply[open + 3] != d)
        return -1;
    std::size_t at = open + 4;
    int value = 0, digits = 0;
    while (at < reply.size() && reply[at] >= '0' && reply[at] <= '9' && digits < 6) {
        value = value * 10 + (reply[at++] - '0');
        ++digits;
    }
    if (digits == 0 || at >= reply.size() || reply[at] != d)
        return -1;
    return value;
}

// Closes a data connection with a reset, so that the server does not take a cut-short upload
// for a complete one.
void abortConnection(int &fd)
{
    if (fd < 0)
        return;
    linger hard{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    FtpCloseFd(fd);
}

} // namespace

bool CFtpSocket::List()
{
    m_replyText.Clear();
    m_dataText.Clear();
    return transfer("LIST", Direction::Download, {}, {});
}

bool CFtpSocket::Retrieve(std::string_view name, const DataSink &sink)
{
    m_replyText.Clear();
    if (!sink)
        m_dataText.Clear();
    if (!checkArgument(name))
        return false;
    return transfer(std::string("RETR ").append(name), Direction::Download, sink, {});
}

bool CFtpSocket::Store(std::string_view name, std::string_view data)
{
    std::size_t offset = 0;
    return Store(name, [&](char *buffer, std::size_t capacity) -> std::ptrdiff_t {
        const std::size_t n = std::min(capacity, data.size() - offset);
        std::memcpy(buffer, data.data() + offset, n);
        offset += n;
        return static_cast<std::ptrdiff_t>(n);
    });
}

bool CFtpSocket::Store(std::string_view name, const DataSource &source)
{
    m_replyText.Clear();
    if (!checkArgument(name))
        return false;
    return transfer(std::string("STOR ").append(name), Direction::Upload, {}, source);
}

bool CFtpSocket::connectData(DataChannel &channel, const FtpAddress &address)
{
    channel.fd = ::socket(address.Family(), SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_TCP);
    if (channel.fd < 0) {
        reportError(FtpErrorFromErrno(errno));
        return false;
    }
    if (::connect(channel.fd, address.Raw(), address.length) != 0 && errno != EINPROGRESS) {
        reportError(FtpErrorFromErrno(errno));
        return false;
    }
    const FtpWait wait = FtpWaitFor(channel.fd, POLLOUT, deadline(), m_wakeFd);
    int error = 0;
    socklen_t length = sizeof error;
    if (wait == FtpWait::Ready && ::getsockopt(channel.fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0)
        return true;
    reportError(wait == FtpWait::TimedOut    ? FTP_ERROR_DATA_TIMEOUT
                : wait == FtpWait::Cancelled ? FTP_ERROR_CANCELLED
                                             : FtpErrorFromErrno(error ? error : errno));
    return false;
}

bool CFtpSocket::openPassive(DataChannel &channel)
{
    std::uint8_t v4[4];
    bool extended = !m_peer.Ipv4Bytes(v4); // PASV cannot name an IPv6 port
    int port = -1;
    if (!extended) {
        const int code = Command("PASV");
        if (code == 227)
            port = pasvPort(m_replyText.Peek());
        else if (code >= 500 && code != FTP_NO_REPLY)
            extended = true; // refused: the server may still speak EPSV
        else
            return false;
    }
    if (extended) {
        m_replyText.Clear();
        if (Command("EPSV") != 229)
            return false;
        port = epsvPort(m_replyText.Peek());
    }
    if (port < 1 || port > 65535) {
        m_replyText.Append(FtpErrorText(FTP_ERROR_BAD_DATA_ADDRESS));
        return false;
    }
    FtpAddress address = m_peer;
    address.SetPort(port);
    return connectData(channel, address);
}

bool CFtpSocket::openActive(DataChannel &channel)
{
    // Listen on the address the server already talks to, not on every interface.
    FtpAddress local = m_local;
    local.SetPort(0);
    channel.listenFd = ::socket(local.Family(), SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_TCP);
    if (channel.listenFd < 0 || ::bind(channel.listenFd, local.Raw(), local.length) != 0 ||
        ::listen(channel.listenFd, 1) != 0) {
        reportError(FtpErrorFromErrno(errno));
        return false;
    }
    FtpAddress bound;
    bound.length = sizeof bound.storage;
    ::getsockname(channel.listenFd, bound.Raw(), &bound.length);
    const int port = bound.Port();
    std::uint8_t v4[4];
    std::string line;
    if (local.Family() == AF_INET && local.Ipv4Bytes(v4))
        line = strprintf("PORT %d,%d,%d,%d,%d,%d", v4[0], v4[1], v4[2], v4[3], port >> 8, port & 0xFF);
    else
        line = strprintf("EPRT |2|%s|%d|", local.Host().c_str(), port);
    return Command(line) == 200;
}

bool CFtpSocket::acceptServer(DataChannel &channel)
{
    const FtpDeadline until = deadline();
    for (;;) {
        const FtpWait wait = FtpWaitFor(channel.listenFd, POLLIN, until, m_wakeFd);
        if (wait != FtpWait::Ready) {
            reportError(wait == FtpWait::TimedOut    ? FTP_ERROR_DATA_TIMEOUT
                        : wait == FtpWait::Cancelled ? FTP_ERROR_CANCELLED
                                                     : FtpErrorFromErrno(errno));
            return false;
        }
        FtpAddress from;
        from.length = sizeof from.storage;
        const int fd = ::accept4(channel.listenFd, from.Raw(), &from.length, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (wouldBlock(errno) || errno == ECONNABORTED)
                continue;
            reportError(FtpErrorFromErrno(errno));
            return false;
        }
        // Only the server may connect: anyone else who finds the port is turned away.
        if (!from.SameHost(m_peer)) {
            int stranger = fd;
            abortConnection(stranger);
            continue;
        }
        channel.fd = fd;
        FtpCloseFd(channel.listenFd);
        return true;
    }
}

namespace {

DataResult waitResult(FtpWait wait)
{
    return wait == FtpWait::TimedOut    ? DataResult::TimedOut
           : wait == FtpWait::Cancelled ? DataResult::Cancelled
                                        : DataResult::NetworkError;
}

struct LoopResult {
    DataResult result = DataResult::Ok;
    int error = 0; // for NetworkError: the errno value
};

// Reads the data connection to its end, handing each piece to the sink (or the text).
LoopResult receiveLoop(int fd, std::size_t pieceSize, int timeoutMs, int wakeFd, const CFtpSocket::DataSink &sink,
                       CLockedString &text, const std::function<void(std::int64_t)> &progress)
{
    std::string buffer(pieceSize, '\0');
    std::int64_t total = 0;
    for (;;) {
        const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
        if (n > 0) {
            const std::string_view piece(buffer.data(), static_cast<std::size_t>(n));
            if (sink) {
                if (!sink(piece))
                    return {DataResult::LocalError, 0};
            } else {
                text.Append(piece);
            }
            total += n;
            progress(total);
        } else if (n == 0) {
            return {};
        } else if (wouldBlock(errno)) {
            // The time-out runs from the last byte: a slow transfer goes on, a stalled one ends.
            const FtpWait wait =
                FtpWaitFor(fd, POLLIN, FtpClock::now() + std::chrono::milliseconds(timeoutMs), wakeFd);
            if (wait != FtpWait::Ready)
                return {waitResult(wait), errno};
        } else {
            return {DataResult::NetworkError, errno};
        }
    }
}

// Sends everything the source gives, in pieces of at most pieceSize bytes.
LoopResult sendLoop(int fd, std::size_t pieceSize, int timeoutMs, int wakeFd, const CFtpSocket::DataSource &source,
                    const std::function<void(std::int64_t)> &progress)
{
    std::string buffer(pieceSize, '\0');
    std::int64_t total = 0;
    for (;;) {
        const std::ptrdiff_t got = source ? source(buffer.data(), buffer.size()) : 0;
        if (got < 0)
            return {DataResult::LocalError, 0};
        if (got == 0)
            return {};
        for (std::size_t sent = 0; sent < static_cast<std::size_t>(got);) {
            const ssize_t n = ::send(fd, buffer.data() + sent, static_cast<std::size_t>(got) - sent, MSG_NOSIGNAL);
            if (n > 0) {
                sent += static_cast<std::size_t>(n);
            } else if (n < 0 && wouldBlock(errno)) {
                const FtpWait wait =
                    FtpWaitFor(fd, POLLOUT, FtpClock::now() + std::chrono::milliseconds(timeoutMs), wakeFd);
                if (wait != FtpWait::Ready)
                    return {waitResult(wait), errno};
            } else {
                return {DataResult::NetworkError, errno};
            }
        }
        total += got;
        progress(total);
    }
}

} // namespace

bool CFtpSocket::transfer(std::string_view command, Direction direction, const DataSink &sink,
                          const DataSource &source)
{
    if (!IsUp()) {
        reportError(m_cancelled ? FTP_ERROR_CANCELLED : 10057);
        return false;
    }
    DataChannel channel;
    if (!(m_passive ? openPassive(channel) : openActive(channel)))
        return false;
    m_replyText.Clear();
    const int first = Command(command);
    if (first < 100 || first >= 300)
        return false;
    if (first >= 200) {
        // Finished at once (an empty listing, say): nothing was taken for an upload, and a
        // passive download may still hold what the server wrote before it answered.
        if (direction == Direction::Upload)
            return false;
        if (m_passive &&
            receiveLoop(channel.fd, m_receiveSize, m_timeoutMs, m_wakeFd, sink, m_dataText,
                        [this](std::int64_t bytes) { progress(bytes); })
                    .result != DataResult::Ok)
            return false;
        return first == 226 || first == 250;
    }
    if (!m_passive && !acceptServer(channel))
        return false;
    const auto onProgress = [this](std::int64_t bytes) { progress(bytes); };
    const LoopResult loop =
        direction == Direction::Download
            ? receiveLoop(channel.fd, m_receiveSize, m_timeoutMs, m_wakeFd, sink, m_dataText, onProgress)
            : sendLoop(channel.fd, m_sendSize, m_timeoutMs, m_wakeFd, source, onProgress);
    switch (loop.result) {
    case DataResult::Ok:
        FtpCloseFd(channel.fd); // for an upload this marks the end of the file
        break;
    case DataResult::TimedOut:
        reportError(FTP_ERROR_DATA_TIMEOUT);
        return false;
    case DataResult::Cancelled:
        reportError(FTP_ERROR_CANCELLED);
        return false;
    case DataResult::LocalError:
        abortConnection(channel.fd);
        m_replyText.Clear();
        if (ReadReply() != FTP_NO_REPLY) {
            m_replyText.Clear();
            m_replyText.Append(FtpErrorText(FTP_ERROR_LOCAL_FILE));
        }
        return false;
    case DataResult::NetworkError:
        // The server usually says why it dropped the data connection (426, 451, 552...).
        abortConnection(channel.fd);
        break;
    }
    // The transfer counts only when the server confirms it: 226 or 250. The error text of a
    // failed transfer is this closing reply alone.
    m_replyText.Clear();
    const int code = ReadReply();
    if (loop.result == DataResult::NetworkError) {
        if (code >= 100 && code < 400)
            reportError(FtpErrorFromErrno(loop.error));
        return false;
    }
    return code == 226 || code == 250;
}

} // namespace zephyrum
