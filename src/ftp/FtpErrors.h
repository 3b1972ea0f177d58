#pragma once
// Socket error codes and their texts. The FTP engine reports every failure as one code of the
// classic socket table (10004 to 11004, so that stored texts and messages stay as users know
// them); the system's errno and getaddrinfo codes are mapped onto it, and the engine's own
// failures (time-outs, a dropped or garbled control connection, a refused name) have codes of
// their own above that range.
#include <string>

namespace zephyrum {

inline constexpr int WSAETIMEDOUT = 10060;
inline constexpr int WSAECONNREFUSED = 10061;
inline constexpr int WSAECONNRESET = 10054;
inline constexpr int WSAHOST_NOT_FOUND = 11001;

// The engine's own failures.
inline constexpr int FTP_ERROR_REPLY_TIMEOUT = 20001;    // no complete reply within the time-out
inline constexpr int FTP_ERROR_DATA_TIMEOUT = 20002;     // the data connection did not come or stalled
inline constexpr int FTP_ERROR_CONNECTION_CLOSED = 20003; // the server closed the control connection
inline constexpr int FTP_ERROR_BAD_REPLY = 20004;        // a reply line that is no reply, or far too long
inline constexpr int FTP_ERROR_CANCELLED = 20005;        // the operation was cancelled
inline constexpr int FTP_ERROR_BAD_NAME = 20006;         // CR, LF or NUL in a name: never sent
inline constexpr int FTP_ERROR_BAD_DATA_ADDRESS = 20007; // a passive-mode reply without a usable port
inline constexpr int FTP_ERROR_LOCAL_FILE = 20008;       // the local side of a transfer failed

// The text for a code: the table's text, or "Don't know! (error no. %d)".
std::string FtpErrorText(int code);

// The table code for an errno value (unknown values are returned unchanged).
int FtpErrorFromErrno(int err);
// The table code for a getaddrinfo result (EAI_SYSTEM uses errno).
int FtpErrorFromAddrInfo(int eai, int err);

} // namespace zephyrum
