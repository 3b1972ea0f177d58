#pragma once
// The control connection to one FTP server: resolve and connect (IPv4 or IPv6), send one command
// line at a time, read and classify replies, and open data connections, passive or active.
// Every wait ends at the time-out (30 s unless set), and Cancel() from any thread ends the wait
// in progress at once. Progress is told through one callback:
//   kind 0  control state changed (value: the new state, FTP_CS_*)
//   kind 1  data progress         (value: bytes moved so far on the data connection)
//   kind 2  socket error          (value: the error code, see FtpErrors.h)
// A socket error ends the control connection: it is closed before the failing call returns.
// Arguments holding CR, LF or NUL are refused without anything being sent (the reply text then
// says why).
#include "ftp/FtpNet.h"
#include "ftp/LockedString.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zephyrum {

inline constexpr int FTP_CALLBACK_STATE = 0;
inline constexpr int FTP_CALLBACK_PROGRESS = 1;
inline constexpr int FTP_CALLBACK_ERROR = 2;

// Control states.
inline constexpr int FTP_CS_LOOKUP = 1;
inline constexpr int FTP_CS_SOCKET = 2;
inline constexpr int FTP_CS_CONNECTING = 3;
inline constexpr int FTP_CS_CONNECTED = 4;
inline constexpr int FTP_CS_SENDING = 5;
inline constexpr int FTP_CS_SENT = 6;
inline constexpr int FTP_CS_READING = 7;
inline constexpr int FTP_CS_REPLY = 8;
inline constexpr int FTP_CS_CLOSING = 9;
inline constexpr int FTP_CS_CLOSED = 10;

// The reply code standing for no reply: a send or receive failure, a time-out, a malformed line.
inline constexpr int FTP_NO_REPLY = 999;

inline constexpr int kFtpDefaultTimeoutMs = 30000;
// The pieces a data connection moves per call unless told otherwise: 4 KB pieces cost half the
// throughput of a fast link in system calls alone.
inline constexpr std::size_t kFtpDefaultPieceSize = 64 * 1024;
inline constexpr std::size_t kFtpMaxReplyLine = 8192;

class CFtpSocket {
public:
    using Callback = std::function<void(int kind, std::int64_t value, std::uintptr_t user)>;
    // Takes each piece of a download as it arrives; false stops the transfer (a local failure).
    using DataSink = std::function<bool(std::string_view bytes)>;
    // Fills the buffer with the next bytes of an upload: the count, 0 at the end, -1 on failure.
    using DataSource = std::function<std::ptrdiff_t(char *buffer, std::size_t capacity)>;

    explicit CFtpSocket(int port = 21);
    virtual ~CFtpSocket();
    CFtpSocket(const CFtpSocket &) = delete;
    CFtpSocket &operator=(const CFtpSocket &) = delete;

    // Called with each complete reply; the base does nothing.
    virtual void OnReply(int code, std::string_view text);

    void SetCallback(Callback callback, std::uintptr_t user);
    void SetPort(int port) { m_port = port; }
    int Port() const { return m_port; }
    void SetReceiveSize(std::size_t bytes) { m_receiveSize = bytes ? bytes : 1; }
    void SetSendSize(std::size_t bytes) { m_sendSize = bytes ? bytes : 1; }
    std::size_t ReceiveSize() const { return m_receiveSize; }
    std::size_t SendSize() const { return m_sendSize; }
    void SetTimeout(int milliseconds) { m_timeoutMs = milliseconds > 0 ? milliseconds : kFtpDefaultTimeoutMs; }
    int Timeout() const { return m_timeoutMs; }
    // Passive data connections (PASV, or EPSV over IPv6 or when PASV is refused).
    void SetPassive(bool passive) { m_passive = passive; }

    // Connects to "host", "host:port" or "[v6]:port" (without a port the configured one) and
    // reads the greeting.
    bool Connect(const std::string &host);
    // USER, then PASS when asked for (331) and ACCT when asked for (332). The final reply code:
    // 230 (or 202) is logged in.
    int Login(std::string_view user, std::string_view password, std::string_view account = {});
    // The name PWD reports (quotes doubled inside it undone); empty on failure.
    std::string PrintWorkingDirectory();
    bool ChangeDirectory(std::string_view path);
    bool ChangeToParent();
    bool SetType(std::string_view letter);
    bool Site(std::string_view argument);
    bool MakeDirectory(std::string_view name);
    bool Rename(std::string_view from, std::string_view to);
    bool RemoveDirectory(std::string_view name);
    bool DeleteFile(std::string_view name);
    // SIZE: the byte count the server reports for the file, or -1 when it reports none.
    std::int64_t Size(std::string_view name);
    // MDTM: the file's modification time as the server writes it ("YYYYMMDDhhmmss"), or empty.
    std::string ModificationTime(std::string_view name);
    // LIST: the listing is left in DataText().
    bool List();
    // RETR: the bytes go to the sink, or without one into DataText(). True only when the data
    // connection ended cleanly and the server confirmed the transfer (226 or 250).
    bool Retrieve(std::string_view name, const DataSink &sink = {});
    // STOR: every byte sent and the transfer confirmed (226 or 250).
    bool Store(std::string_view name, std::string_view data);
    bool Store(std::string_view name, const DataSource &source);
    bool Quit();
    // Closes the control connection at once (no QUIT).
    void Close();

    // Any thread: ends the wait in progress and fails every later network call until Reset().
    void Cancel();
    void ResetCancel();
    bool IsCancelled() const { return m_cancelled.load(); }

    // Sends one command line (without its line end) and reads the reply: its code, or 999.
    int Command(std::string_view line);
    // Reads one reply: its code, or 999.
    int ReadReply();

    // The reply text since the current operation began; false when there was none.
    bool TakeLastReply(std::string &out) { return m_replyText.Take(out); }
    CLockedString &ReplyText() { return m_replyText; }
    CLockedString &DataText() { return m_dataText; }
    int LastReplyCode() const { return m_lastCode; }
    // The code of the last socket error, 0 when there was none since ResetCancel().
    int LastError() const { return m_lastError; }
    // The connection is up: open and past the greeting.
    bool IsUp() const { return m_fd >= 0 && m_state >= FTP_CS_CONNECTED && m_state < FTP_CS_CLOSING; }
    int State() const { return m_state; }
    // The local and remote address of the control connection.
    const FtpAddress &LocalAddress() const { return m_local; }
    const FtpAddress &PeerAddress() const { return m_peer; }

private:
    enum class Direction { Download, Upload };
    struct DataChannel;

    void setState(int state);
    void reportError(int code);
    void progress(std::int64_t bytes);
    // Puts the text of a refusal into the reply text.
    void refuse(int code);
    bool checkArgument(std::string_view argument);
    int simple(std::string_view verb, std::string_view argument);
    bool tryConnect(const FtpAddress &address);
    bool nextLine(std::string &line, FtpDeadline deadline);
    FtpDeadline deadline() const;

    // Data connections (FtpDataConnection.cpp).
    bool transfer(std::string_view command, Direction direction, const DataSink &sink, const DataSource &source);
    bool openPassive(DataChannel &channel);
    bool openActive(DataChannel &channel);
    bool acceptServer(DataChannel &channel);
    bool connectData(DataChannel &channel, const FtpAddress &address);

    int m_fd = -1;
    int m_wakeFd = -1;
    int m_port;
    std::size_t m_receiveSize = kFtpDefaultPieceSize;
    std::size_t m_sendSize = kFtpDefaultPieceSize;
    int m_timeoutMs = kFtpDefaultTimeoutMs;
    bool m_passive = false;
    CLockedString m_replyText;
    CLockedString m_dataText;
    std::string m_pending; // control bytes received but not yet read as reply lines
    std::atomic<int> m_state{0};
    Callback m_callback;
    std::uintptr_t m_user = 0;
    std::atomic<bool> m_cancelled{false};
    int m_lastCode = 0;
    int m_lastError = 0;
    FtpAddress m_local;
    FtpAddress m_peer;
};

} // namespace zephyrum
