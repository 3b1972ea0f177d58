/*
 * Implements FtpAddress accessors over sockaddr_storage by casting to the IPv4 or IPv6 structure
 * its family names, plus the poll-based wait, the descriptor close and the host:port split. For a
 * family other than AF_INET and AF_INET6, Port, SetPort, Host and Ipv4Bytes give 0, nothing, an
 * empty string or false.
 */
#include "ftp/FtpNet.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <unistd.h>

namespace zephyrum {

int FtpAddress::Port() const
{
    if (Family() == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in *>(&storage)->sin_port);
    if (Family() == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6 *>(&storage)->sin6_port);
    return 0;
}

void FtpAddress::SetPort(int port)
{
    if (Family() == AF_INET)
        reinterpret_cast<sockaddr_in *>(&storage)->sin_port = htons(static_cast<std::uint16_t>(port));
    else if (Family() == AF_INET6)
        reinterpret_cast<sockaddr_in6 *>(&storage)->sin6_port = htons(static_cast<std::uint16_t>(port));
}

std::string FtpAddress::Host() const
{
    // Zeroed, so a failed inet_ntop or another family gives "".
    char text[INET6_ADDRSTRLEN] = {};
    if (Family() == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in *>(&storage)->sin_addr, text, sizeof text);
    else if (Family() == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6 *>(&storage)->sin6_addr, text, sizeof text);
    return text;
}

bool FtpAddress::Ipv4Bytes(std::uint8_t out[4]) const
{
    if (Family() == AF_INET) {
        std::memcpy(out, &reinterpret_cast<const sockaddr_in *>(&storage)->sin_addr, 4);
        return true;
    }
    if (Family() == AF_INET6) {
        const in6_addr &a = reinterpret_cast<const sockaddr_in6 *>(&storage)->sin6_addr;
        if (IN6_IS_ADDR_V4MAPPED(&a)) {
            std::memcpy(out, a.s6_addr + 12, 4);
            return true;
        }
    }
    return false;
}

bool FtpAddress::SameHost(const FtpAddress &other) const
{
    std::uint8_t a[4], b[4];
    const bool a4 = Ipv4Bytes(a), b4 = other.Ipv4Bytes(b);
    if (a4 || b4)
        return a4 && b4 && std::memcmp(a, b, 4) == 0;
    if (Family() != AF_INET6 || other.Family() != AF_INET6)
        return false;
    return std::memcmp(&reinterpret_cast<const sockaddr_in6 *>(&storage)->sin6_addr,
                       &reinterpret_cast<const sockaddr_in6 *>(&other.storage)->sin6_addr, sizeof(in6_addr)) == 0;
}

FtpWait FtpWaitFor(int fd, short events, FtpDeadline deadline, int wakeFd)
{
    for (;;) {
        // The remaining time is recomputed each pass, so retries after EINTR or a capped poll
        // never extend the deadline; a remainder under 1 ms truncates to 0 and ends the wait.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - FtpClock::now()).count();
        if (left <= 0)
            return FtpWait::TimedOut;
        pollfd fds[2] = {{fd, events, 0}, {wakeFd, POLLIN, 0}};
        // Each poll waits at most 60 seconds, which also fits int; without a wake descriptor only
        // the socket is watched.
        const int n = ::poll(fds, wakeFd >= 0 ? 2 : 1, static_cast<int>(std::min<long long>(left, 60000)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return FtpWait::Failed;
        }
        // The wake descriptor is checked first, so a cancel wins when both are ready at once.
        if (wakeFd >= 0 && (fds[1].revents & POLLIN))
            return FtpWait::Cancelled;
        // An error or hang-up counts as ready: the next call on the socket tells what happened.
        if (fds[0].revents)
            return FtpWait::Ready;
    }
}

void FtpCloseFd(int &fd)
{
    // Calling it again on the same variable does nothing, as fd is -1 by then.
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

bool FtpSplitHostPort(const std::string &text, std::string &host, int &port)
{
    auto readPort = [&port](const std::string &digits) {
        // The digit check keeps std::stoi from throwing; at most five digits, then the range 1 to
        // 65535, so "0" and "70000" fail.
        if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        const int value = std::stoi(digits);
        if (value < 1 || value > 65535)
            return false;
        port = value;
        return true;
    };
    // "[::1]:21" gives host "::1" and port 21; "[::1]" alone leaves port as it was. host is set
    // before the port is checked, so it can change even when false comes back.
    if (!text.empty() && text[0] == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string::npos)
            return false;
        host = text.substr(1, close - 1);
        if (close + 1 == text.size())
            return true;
        return text[close + 1] == ':' && readPort(text.substr(close + 2));
    }
    const std::size_t colon = text.find(':');
    // Two or more colons without brackets, as in "::1", are taken as a bare IPv6 address with no
    // port; "host:" fails on its empty port.
    if (colon == std::string::npos || text.find(':', colon + 1) != std::string::npos) {
        host = text; // a name, or a bare IPv6 address
        return !host.empty();
    }
    host = text.substr(0, colon);
    return !host.empty() && readPort(text.substr(colon + 1));
}

} // namespace zephyrum
