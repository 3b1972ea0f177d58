/*
 * Runs the FTP control connection over a non-blocking TCP socket, sending each command as a
 * CRLF-terminated line and collecting the server's reply, which may span several lines. Every wait
 * goes through FtpWaitFor with a deadline m_timeoutMs after the start of the step and with the
 * eventfd m_wakeFd, so Cancel can end a wait at once. Received bytes pile up in m_pending;
 * nextLine cuts lines from it and ReadReply groups them into a reply whose text is appended to
 * m_replyText, which callers clear before a command and parse afterwards. Failures go through
 * reportError, which records the code, tells the callback and closes the connection.
 */
#include "ftp/FtpSocket.h"

#include "base/Numbers.h"
#include "ftp/FtpErrors.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zephyrum {

namespace {

// A whole reply (all its lines) larger than this is no reply a server means.
constexpr std::size_t kMaxReplyBytes = 256 * 1024;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The code at the start of a line, or -1.
int lineCode(std::string_view line)
{
    // Only the first three characters are looked at: "331 Password" gives 331, while "2a0" or a
    // two-character line gives -1.
    if (line.size() < 3 || !isDigit(line[0]) || !isDigit(line[1]) || !isDigit(line[2]))
        return -1;
    return (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
}

} // namespace

CFtpSocket::CFtpSocket(int port) : m_port(port)
{
    // The counter starts at zero and the descriptor is non-blocking, so ResetCancel's read returns
    // at once when no Cancel is pending; if eventfd fails, the descriptor is -1 and the write and
    // read below are skipped.
    m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

CFtpSocket::~CFtpSocket()
{
    FtpCloseFd(m_fd);
    FtpCloseFd(m_wakeFd);
}

void CFtpSocket::OnReply(int, std::string_view) {}

void CFtpSocket::SetCallback(Callback callback, std::uintptr_t user)
{
    m_callback = std::move(callback);
    m_user = user;
}

void CFtpSocket::setState(int state)
{
    m_state = state;
    if (m_callback)
        m_callback(FTP_CALLBACK_STATE, state, m_user);
}

void CFtpSocket::progress(std::int64_t bytes)
{
    if (m_callback)
        m_callback(FTP_CALLBACK_PROGRESS, bytes, m_user);
}

void CFtpSocket::reportError(int code)
{
    m_lastError = code;
    if (m_callback)
        m_callback(FTP_CALLBACK_ERROR, code, m_user);
    // The conversation's state is unknown after a failure on the wire: it ends here.
    if (m_fd >= 0)
        Close();
}

void CFtpSocket::refuse(int code)
{
    m_replyText.Clear();
    m_replyText.Append(FtpErrorText(code));
}

bool CFtpSocket::checkArgument(std::string_view argument)
{
    // The view is built with an explicit length so that it includes the zero byte, which a plain
    // literal would cut off; a CR or LF inside an argument would end the command line early and
    // start another.
    if (argument.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos)
        return true;
    refuse(FTP_ERROR_BAD_NAME);
    return false;
}

void CFtpSocket::Cancel()
{
    m_cancelled = true;
    const std::uint64_t one = 1;
    if (m_wakeFd >= 0) {
        // Adds to the eventfd counter so that any FtpWaitFor watching m_wakeFd wakes; the counter
        // stays set until ResetCancel reads it.
        [[maybe_unused]] const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
    }
}

void CFtpSocket::ResetCancel()
{
    std::uint64_t count = 0;
    if (m_wakeFd >= 0) {
        // One read resets the whole counter to zero, however many Cancel calls came before it.
        [[maybe_unused]] const ssize_t drained = ::read(m_wakeFd, &count, sizeof count);
    }
    m_cancelled = false;
    m_lastError = 0;
}

FtpDeadline CFtpSocket::deadline() const
{
    return FtpClock::now() + std::chrono::milliseconds(m_timeoutMs);
}

bool CFtpSocket::tryConnect(const FtpAddress &address)
{
    m_fd = ::socket(address.Family(), SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_TCP);
    if (m_fd < 0) {
        m_lastError = FtpErrorFromErrno(errno);
        return false;
    }
    setState(FTP_CS_SOCKET);
    setState(FTP_CS_CONNECTING);
    // EINPROGRESS is the normal result of a non-blocking connect; whether it completed is learned
    // by waiting for writability and then reading SO_ERROR.
    if (::connect(m_fd, address.Raw(), address.length) != 0 && errno != EINPROGRESS) {
        m_lastError = FtpErrorFromErrno(errno);
        FtpCloseFd(m_fd);
        return false;
    }
    const FtpWait wait = FtpWaitFor(m_fd, POLLOUT, deadline(), m_wakeFd);
    int error = 0;
    socklen_t length = sizeof error;
    if (wait == FtpWait::Ready && ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0) {
        const int one = 1;
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        m_peer = address;
        // getsockname needs the buffer size in length on entry and leaves the real address size
        // there.
        m_local.length = sizeof m_local.storage;
        ::getsockname(m_fd, m_local.Raw(), &m_local.length);
        return true;
    }
    // On a ready socket the stored SO_ERROR gives the reason; when it is zero because getsockopt
    // itself failed, errno is used instead.
    m_lastError = wait == FtpWait::TimedOut    ? WSAETIMEDOUT
                  : wait == FtpWait::Cancelled ? FTP_ERROR_CANCELLED
                                               : FtpErrorFromErrno(error ? error : errno);
    FtpCloseFd(m_fd);
    return false;
}

bool CFtpSocket::Connect(const std::string &hostText)
{
    Close();
    m_pending.clear();
    m_replyText.Clear();
    m_lastError = 0;
    std::string host;
    int port = m_port;
    setState(FTP_CS_LOOKUP);
    if (m_cancelled) {
        reportError(FTP_ERROR_CANCELLED);
        return false;
    }
    if (!FtpSplitHostPort(hostText, host, port)) {
        reportError(WSAHOST_NOT_FOUND);
        return false;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo *found = nullptr;
    const int eai = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
    if (eai != 0) {
        reportError(FtpErrorFromAddrInfo(eai, errno));
        return false;
    }
    // Each address in turn (a name may have IPv6 and IPv4 ones, not all reachable).
    bool connected = false;
    // Stops at the first address that connects, or on cancel; tryConnect leaves m_lastError from
    // the last address tried, and that is the error reported.
    for (addrinfo *a = found; a && !connected && !m_cancelled; a = a->ai_next) {
        FtpAddress address;
        std::memcpy(&address.storage, a->ai_addr, a->ai_addrlen);
        address.length = a->ai_addrlen;
        connected = tryConnect(address);
    }
    ::freeaddrinfo(found);
    if (!connected) {
        reportError(m_cancelled ? FTP_ERROR_CANCELLED : m_lastError);
        return false;
    }
    // The server's greeting is read as the first reply; a code of 400 or more closes the socket
    // and fails the connect.
    const int code = ReadReply();
    if (code >= 400) {
        if (m_fd >= 0)
            Close();
        return false;
    }
    setState(FTP_CS_CONNECTED);
    return true;
}

void CFtpSocket::Close()
{
    if (m_fd < 0)
        return;
    setState(FTP_CS_CLOSING);
    FtpCloseFd(m_fd);
    m_pending.clear();
    setState(FTP_CS_CLOSED);
}

bool CFtpSocket::nextLine(std::string &line, FtpDeadline until)
{
    std::size_t scanned = 0;
    for (;;) {
        // The search starts at `scanned`, the length already searched, so each received block is
        // searched only once.
        const std::size_t end = m_pending.find('\n', scanned);
        if (end != std::string::npos) {
            // A line longer than kFtpMaxReplyLine fails once its newline is found, or earlier if
            // the buffer outgrows the limit before any newline arrives.
            if (end > kFtpMaxReplyLine) {
                reportError(FTP_ERROR_BAD_REPLY);
                return false;
            }
            line.assign(m_pending, 0, end + 1);
            m_pending.erase(0, end + 1);
            return true;
        }
        if (m_pending.size() > kFtpMaxReplyLine) {
            reportError(FTP_ERROR_BAD_REPLY);
            return false;
        }
        scanned = m_pending.size();
        if (m_fd < 0) {
            reportError(10057);
            return false;
        }
        const FtpWait wait = FtpWaitFor(m_fd, POLLIN, until, m_wakeFd);
        if (wait != FtpWait::Ready) {
            reportError(wait == FtpWait::TimedOut    ? FTP_ERROR_REPLY_TIMEOUT
                        : wait == FtpWait::Cancelled ? FTP_ERROR_CANCELLED
                                                     : FtpErrorFromErrno(errno));
            return false;
        }
        char buffer[4096];
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            m_pending.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0) {
            reportError(FTP_ERROR_CONNECTION_CLOSED);
            return false;
        } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            reportError(FtpErrorFromErrno(errno));
            return false;
        }
    }
}

int CFtpSocket::ReadReply()
{
    setState(FTP_CS_READING);
    const FtpDeadline until = deadline();
    std::string text, line;
    int code = -1;
    for (;;) {
        if (!nextLine(line, until))
            return m_lastCode = FTP_NO_REPLY;
        text += line;
        std::string_view bare(line);
        while (!bare.empty() && (bare.back() == '\n' || bare.back() == '\r'))
            bare.remove_suffix(1);
        const int thisCode = lineCode(bare);
        if (code < 0) {
            // The first line must be a reply: three digits, then a blank, a hyphen or nothing.
            if (thisCode < 100 || thisCode > 599 || (bare.size() > 3 && bare[3] != ' ' && bare[3] != '-')) {
                reportError(FTP_ERROR_BAD_REPLY);
                return m_lastCode = FTP_NO_REPLY;
            }
            code = thisCode;
        }
        // The reply ends on a line that has the first line's code followed by a blank or by
        // nothing. Example: "230-Hello" then "230 Done" ends at the second line; continuation
        // lines, and lines with another code or none, are only added to the text.
        if (thisCode == code && (bare.size() == 3 || bare[3] == ' '))
            break;
        // The size limit applies only after a line turns out not to be final, so it caps replies
        // whose closing line never arrives.
        if (text.size() > kMaxReplyBytes) {
            reportError(FTP_ERROR_BAD_REPLY);
            return m_lastCode = FTP_NO_REPLY;
        }
    }
    // The raw text, line ends included, is appended rather than replacing the old text, so a
    // caller that does not clear m_replyText sees several replies.
    m_replyText.Append(text);
    OnReply(code, text);
    setState(FTP_CS_REPLY);
    return m_lastCode = code;
}

int CFtpSocket::Command(std::string_view line)
{
    if (!checkArgument(line))
        return m_lastCode = FTP_NO_REPLY;
    // checkArgument runs before the connection test, so a bad line only sets the refusal text; it
    // reports no error and does not close the connection.
    if (m_fd < 0 || m_cancelled) {
        reportError(m_cancelled ? FTP_ERROR_CANCELLED : 10057);
        return m_lastCode = FTP_NO_REPLY;
    }
    setState(FTP_CS_SENDING);
    std::string out(line);
    out += "\r\n";
    const FtpDeadline until = deadline();
    // send may take only part of the line, so the loop carries on from `sent`; a full send buffer
    // waits for writability, with one deadline for the whole line.
    for (std::size_t sent = 0; sent < out.size();) {
        // MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of a SIGPIPE signal.
        const ssize_t n = ::send(m_fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            const FtpWait wait = FtpWaitFor(m_fd, POLLOUT, until, m_wakeFd);
            if (wait == FtpWait::Ready)
                continue;
            reportError(wait == FtpWait::TimedOut ? FTP_ERROR_REPLY_TIMEOUT
                                                  : wait == FtpWait::Cancelled ? FTP_ERROR_CANCELLED : 10057);
        } else {
            reportError(FtpErrorFromErrno(errno));
        }
        return m_lastCode = FTP_NO_REPLY;
    }
    setState(FTP_CS_SENT);
    return ReadReply();
}

int CFtpSocket::simple(std::string_view verb, std::string_view argument)
{
    m_replyText.Clear();
    if (!checkArgument(argument))
        return FTP_NO_REPLY;
    std::string line(verb);
    if (!argument.empty())
        line.append(" ").append(argument);
    return Command(line);
}

int CFtpSocket::Login(std::string_view user, std::string_view password, std::string_view account)
{
    m_replyText.Clear();
    if (!checkArgument(user) || !checkArgument(password) || !checkArgument(account))
        return FTP_NO_REPLY;
    // 331 asks for the password and 332 for the account; 202 (no login needed) is returned as 230
    // so that callers test one success code.
    int code = Command(std::string("USER ").append(user));
    if (code == 331) {
        m_replyText.Clear();
        code = Command(std::string("PASS ").append(password));
    }
    if (code == 332) {
        m_replyText.Clear();
        code = Command(std::string("ACCT ").append(account));
    }
    return code == 202 ? 230 : code;
}

std::string CFtpSocket::PrintWorkingDirectory()
{
    m_replyText.Clear();
    if (Command("PWD") >= 400)
        return {};
    // The name sits between the first quote and the next single one; a quote inside it is doubled.
    const std::string reply = m_replyText.Peek();
    // Example: 257 "/a""b" is current gives /a"b; a reply with no opening quote, or with no
    // closing one, gives an empty string.
    std::size_t pos = reply.find('"');
    if (pos == std::string::npos)
        return {};
    std::string name;
    for (++pos; pos < reply.size(); ++pos) {
        if (reply[pos] == '"') {
            if (pos + 1 < reply.size() && reply[pos + 1] == '"') {
                name += '"';
                ++pos;
                continue;
            }
            return name;
        }
        name += reply[pos];
    }
    return {};
}

bool CFtpSocket::ChangeDirectory(std::string_view path)
{
    return simple("CWD", path) == 250;
}

bool CFtpSocket::ChangeToParent()
{
    return simple("CDUP", {}) == 250;
}

bool CFtpSocket::SetType(std::string_view letter)
{
    return simple("TYPE", letter) == 200;
}

bool CFtpSocket::Site(std::string_view argument)
{
    return simple("SITE", argument) == 200;
}

bool CFtpSocket::MakeDirectory(std::string_view name)
{
    return simple("MKD", name) == 257;
}

bool CFtpSocket::Rename(std::string_view from, std::string_view to)
{
    m_replyText.Clear();
    if (!checkArgument(from) || !checkArgument(to))
        return false;
    if (Command(std::string("RNFR ").append(from)) != 350)
        return false;
    return Command(std::string("RNTO ").append(to)) == 250;
}

bool CFtpSocket::RemoveDirectory(std::string_view name)
{
    return simple("RMD", name) == 250;
}

bool CFtpSocket::DeleteFile(std::string_view name)
{
    return simple("DELE", name) == 250;
}

std::int64_t CFtpSocket::Size(std::string_view name)
{
    if (simple("SIZE", name) != 213)
        return -1;
    // "213 <count>": the count alone after the code.
    std::string text = m_replyText.Peek();
    // Trailing CR, LF and blanks are stripped before the count is taken: "213 1024\r\n" gives
    // 1024, and a negative count or one that parseInteger rejects gives -1.
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    const std::size_t blank = text.find(' ');
    if (blank == std::string::npos)
        return -1;
    const std::optional<std::int64_t> count = parseInteger(std::string_view(text).substr(blank + 1));
    return count && *count >= 0 ? *count : -1;
}

std::string CFtpSocket::ModificationTime(std::string_view name)
{
    if (simple("MDTM", name) != 213)
        return {};
    std::string text = m_replyText.Peek();
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    const std::size_t blank = text.find(' ');
    // The text after the first blank is returned unparsed, in whatever format the server sent it.
    return blank == std::string::npos ? std::string() : text.substr(blank + 1);
}

bool CFtpSocket::Quit()
{
    m_replyText.Clear();
    // A closed connection returns false without sending anything; only a 221 reply counts as
    // success.
    return IsUp() && Command("QUIT") == 221;
}

} // namespace zephyrum
