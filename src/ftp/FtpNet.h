#pragma once
// The POSIX socket pieces the FTP engine is built from: addresses of either family, non-blocking
// sockets, and waits that end at a deadline or when a wake-up descriptor fires (cancellation).
#include <chrono>
#include <cstdint>
#include <string>
#include <sys/socket.h>

namespace zephyrum {

using FtpClock = std::chrono::steady_clock;
using FtpDeadline = FtpClock::time_point;

struct FtpAddress {
    sockaddr_storage storage{};
    socklen_t length = 0;

    int Family() const { return storage.ss_family; }
    int Port() const;
    void SetPort(int port);
    // The numeric host ("127.0.0.1", "::1").
    std::string Host() const;
    // The four bytes of an IPv4 address (or of an IPv4-mapped IPv6 one); false for any other.
    bool Ipv4Bytes(std::uint8_t out[4]) const;
    // Whether both name the same host (the port is not compared); an IPv4 address equals its
    // IPv4-mapped IPv6 form.
    bool SameHost(const FtpAddress &other) const;
    const sockaddr *Raw() const { return reinterpret_cast<const sockaddr *>(&storage); }
    sockaddr *Raw() { return reinterpret_cast<sockaddr *>(&storage); }
};

// Outcome of a wait.
enum class FtpWait { Ready, TimedOut, Cancelled, Failed };

// Waits until `fd` is ready for `events` (POLLIN or POLLOUT), the deadline passes, or `wakeFd`
// becomes readable.
FtpWait FtpWaitFor(int fd, short events, FtpDeadline deadline, int wakeFd);

// Closes a descriptor if it is open and sets it to -1.
void FtpCloseFd(int &fd);

// Splits "host", "host:port", "[v6]:port" or a bare IPv6 address; `port` is changed only when
// the text carries one.
bool FtpSplitHostPort(const std::string &text, std::string &host, int &port);

} // namespace zephyrum
