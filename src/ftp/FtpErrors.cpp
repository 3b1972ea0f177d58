/*
 * Turns socket and name-lookup failures into one family of numeric codes and a readable text for
 * each. POSIX errno values and getaddrinfo results are mapped onto the 10000 and 11000 ranges used
 * in kTexts, next to the client's own FTP_ERROR_* codes. FtpErrorText then turns any such code
 * into the message shown to the user. Both tables are plain arrays searched in order, so the first
 * matching entry wins.
 */
#include "ftp/FtpErrors.h"

#include "base/Numbers.h"

#include <cerrno>
#include <netdb.h>

namespace zephyrum {

namespace {

// One entry of kTexts. The text is a string literal and stays valid for the whole run of the
// program.
struct ErrorText {
    int code;
    const char *text;
};

// The texts stay as users of the program have always read them, misspelling included.
constexpr ErrorText kTexts[] = {
    {10004, "The (blocking) call was cancelled via WSACancelBlockingCall()"},
    {10013, "Access permission denied"},
    {10014, "The nSockAddrLen argument is incorrect"},
    {10022, "The socket is not already bound to an address"},
    {10024, "No more file descriptors are available"},
    {10035, "The socket is marked as nonblocking and the connection cannot be completed immediately"},
    {10036, "A blocking Windows Sockets call is in progress"},
    {10037, "Operation already in progress"},
    {10038, "The descriptor is not a socket"},
    {10039, "A destination address is required"},
    {10040, "Message is too long"},
    {10041, "Protocol is the wrong type for this socket"},
    {10042, "Bad protocol option"},
    {10043, "Protocol not supported"},
    {10044, "Socket type not supported"},
    {10045, "Operation not supported"},
    {10046, "Protocol family not supported"},
    {10047, "Addresses in the specified family cannot be used with this socket"},
    {10048, "The specified address is already in use"},
    {10049, "The specified address is not available"},
    {10050, "Network is down"},
    {10051, "The network cannot be reached from this host at this time"},
    {10052, "Network dropped connection on reset"},
    {10053, "Host software aborted connection"},
    {10054, "The connection was reset by the remote computer"},
    {10055, "No buffer space is available. The socket cannot be connected"},
    {10056, "The socket is already connected"},
    {10057, "Socket is not connected"},
    {10058, "Cannot send ofter the socket has been shutdown"},
    {10060, "Attempt to connect timed out without establishing a connection"},
    {10061, "The attempt to connect was rejected"},
    {10064, "Remote host is down"},
    {10065, "No route to the host"},
    {10067, "Too many processes using Windows Sockets"},
    {10091, "Network subsystem is not ready"},
    {10092, "Windows Sockets does not support this version"},
    {10093, "Sockets not initialised"},
    {11001, "Host not found"},
    {11002, "Temporary error resolving the hostname.  Try again"},
    {11003, "Non recoverable error with database lookup"},
    {11004, "Valid name, but no data record of the requested type"},
    {FTP_ERROR_REPLY_TIMEOUT, "The server did not answer within the time-out"},
    {FTP_ERROR_DATA_TIMEOUT, "The data connection timed out"},
    {FTP_ERROR_CONNECTION_CLOSED, "The server closed the connection"},
    {FTP_ERROR_BAD_REPLY, "The server's reply is not a valid FTP reply"},
    {FTP_ERROR_CANCELLED, "The operation was cancelled"},
    {FTP_ERROR_BAD_NAME, "A name holding a line break or a zero byte cannot be sent"},
    {FTP_ERROR_BAD_DATA_ADDRESS, "The server's passive-mode reply holds no usable address"},
    {FTP_ERROR_LOCAL_FILE, "The local file could not be read or written"},
};

// One errno-to-code pair of kErrno.
struct Mapping {
    int from;
    int to;
};

// Several errno values share one code. EACCES and EPERM both become 10013, and ECONNRESET and
// EPIPE both become 10054, so a broken pipe reads as a reset by the remote computer.
constexpr Mapping kErrno[] = {
    {EINTR, 10004},           {EACCES, 10013},          {EPERM, 10013},           {EFAULT, 10014},
    {EINVAL, 10022},          {EMFILE, 10024},          {ENFILE, 10024},          {EWOULDBLOCK, 10035},
    {EINPROGRESS, 10036},     {EALREADY, 10037},        {ENOTSOCK, 10038},        {EBADF, 10038},
    {EDESTADDRREQ, 10039},    {EMSGSIZE, 10040},        {EPROTOTYPE, 10041},      {ENOPROTOOPT, 10042},
    {EPROTONOSUPPORT, 10043}, {ESOCKTNOSUPPORT, 10044}, {EOPNOTSUPP, 10045},      {EPFNOSUPPORT, 10046},
    {EAFNOSUPPORT, 10047},    {EADDRINUSE, 10048},      {EADDRNOTAVAIL, 10049},   {ENETDOWN, 10050},
    {ENETUNREACH, 10051},     {ENETRESET, 10052},       {ECONNABORTED, 10053},    {ECONNRESET, 10054},
    {EPIPE, 10054},           {ENOBUFS, 10055},         {ENOMEM, 10055},          {EISCONN, 10056},
    {ENOTCONN, 10057},        {ESHUTDOWN, 10058},       {ETIMEDOUT, 10060},       {ECONNREFUSED, 10061},
    {EHOSTDOWN, 10064},       {EHOSTUNREACH, 10065},
};

} // namespace

// Scans kTexts in order and copies the matching literal into the returned string. A code that is
// not in the table still gets a text, so callers never see an empty one: 42 becomes "Don't know!
// (error no. 42)".
std::string FtpErrorText(int code)
{
    for (const ErrorText &e : kTexts)
        if (e.code == code)
            return e.text;
    return strprintf("Don't know! (error no. %d)", code);
}

// An errno with no entry is returned unchanged, so ENOENT comes back as its own errno value.
// FtpErrorText then shows it through the "Don't know!" fallback.
int FtpErrorFromErrno(int err)
{
    for (const Mapping &m : kErrno)
        if (m.from == err)
            return m.to;
    return err;
}

// eai is a getaddrinfo result. err is the errno value at the time of the call, and it is read only
// for EAI_SYSTEM.
int FtpErrorFromAddrInfo(int eai, int err)
{
    switch (eai) {
    case EAI_NONAME:
        return 11001;
    case EAI_AGAIN:
        return 11002;
    case EAI_FAIL:
        return 11003;
#ifdef EAI_NODATA
    case EAI_NODATA:
        return 11004;
#endif
#ifdef EAI_ADDRFAMILY
    case EAI_ADDRFAMILY:
        return 11004;
#endif
    case EAI_FAMILY:
        return 10047;
    case EAI_SOCKTYPE:
        return 10044;
    case EAI_SERVICE:
        return 10049;
    case EAI_MEMORY:
        return 10055;
    // A system failure during lookup goes through the errno mapping, so it reads like any other
    // socket error.
    case EAI_SYSTEM:
        return FtpErrorFromErrno(err);
    // Any other lookup failure, including codes unknown here, is reported as the non-recoverable
    // lookup error 11003.
    default:
        return 11003;
    }
}

} // namespace zephyrum
