#pragma once
// One conversation with one site. Each operation (connect, change directory, list, make
// directory, rename, delete, SITE, transfer) runs on a worker thread of its own, one at a time per
// client, and reports through the notify callback with one of three messages:
//   WM_FTP_STATE     wParam: a client state (FTP_STATE_*)
//   WM_FTP_PROGRESS  wParam: bytes moved so far on the data connection
//   WM_FTP_ERROR     wParam: a socket error code (FtpErrors.h)
// each with the notify word as lParam. The callback runs on the worker: a window marshals it onto
// its own thread. Results (current directory, listing, error text) are read after the message
// that announces them.
//
// Nothing here blocks the caller: closing and releasing hand the goodbye to a worker, every
// network wait has a time-out, and Cancel() ends a wait at once. A client is shared: the owner
// holds it, and a running operation holds it too, so that it is destroyed exactly once, by
// whichever lets go last.
#include "ftp/FtpFileInfo.h"
#include "ftp/FtpProfile.h"
#include "ftp/FtpSocket.h"
#include "ftp/FtpTransfer.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zephyrum {

class CPreferences;

inline constexpr std::uint32_t WM_FTP_STATE = 0x8003;
inline constexpr std::uint32_t WM_FTP_PROGRESS = 0x8004;
inline constexpr std::uint32_t WM_FTP_ERROR = 0x8005;

// Client states.
enum FtpClientState : int {
    FTP_STATE_LOOKUP = 1,
    FTP_STATE_SOCKET = 2,
    FTP_STATE_CONNECTING = 3,
    FTP_STATE_LOGGED_IN = 4,
    FTP_STATE_LOGGING_IN = 5,
    FTP_STATE_PWD = 6,
    FTP_STATE_DIRECTORY = 7,
    FTP_STATE_CWD_FAILED = 8,
    FTP_STATE_LISTING = 9,
    FTP_STATE_LISTED = 10,
    FTP_STATE_TRANSFERRED = 11,
    FTP_STATE_CLOSING = 12,
    FTP_STATE_CLOSED = 13,
    FTP_STATE_NO_CONNECTION = 14,
    FTP_STATE_LOGIN_FAILED = 15,
    FTP_STATE_UPLOAD_FAILED = 16,
    FTP_STATE_DOWNLOAD_FAILED = 17,
    FTP_STATE_SITE_FAILED = 18,
    FTP_STATE_MKDIR_FAILED = 19,
    FTP_STATE_RENAME_FAILED = 20,
    FTP_STATE_CONNECT_ENDED = 21,
    FTP_STATE_CWD_ENDED = 22,
    FTP_STATE_DELETE_FAILED = 23, // the error text holds every refusal
    FTP_STATE_LIST_ENDED = 24,
    FTP_STATE_SITE_ENDED = 25,
    FTP_STATE_CHANGE_ENDED = 26, // make directory, rename or delete
    FTP_STATE_TRANSFER_ENDED = 27,
};

class CFtpClient : public std::enable_shared_from_this<CFtpClient> {
    struct Key {};

public:
    using Notify = std::function<void(std::uint32_t message, std::int64_t wParam, std::uintptr_t lParam)>;

    // A client for the profile (copied), or for none yet.
    static std::shared_ptr<CFtpClient> Create(const CFtpProfile *profile = nullptr, Notify notify = {},
                                              std::uintptr_t word = 0);
    CFtpClient(Key, const CFtpProfile *profile, Notify notify, std::uintptr_t word);
    ~CFtpClient();
    CFtpClient(const CFtpClient &) = delete;
    CFtpClient &operator=(const CFtpClient &) = delete;

    void SetRetries(int count) { m_retries = count; }
    // The password an anonymous site without one of its own logs in with.
    void SetAnonymousPassword(std::string password) { m_anonymousPassword = std::move(password); }
    void SetInterval(int seconds) { m_intervalMs = seconds * 1000; }
    void SetIntervalMs(int milliseconds) { m_intervalMs = milliseconds; }
    // Port, buffer sizes and time-out are the socket's; set them before the first operation.
    CFtpSocket &Socket() { return m_socket; }
    std::string HostName() const;

    // Each start call returns false, doing nothing, while an operation runs.
    bool Connect(const CFtpProfile *profile = nullptr, Notify notify = {}, std::uintptr_t word = 0);
    bool ChangeDirectory(std::string path); // empty: the parent
    bool List();
    bool Site(std::string argument);
    bool MakeDirectory(std::string name);
    bool Rename(std::string from, std::string to);
    bool Delete(std::vector<std::string> directories, std::vector<std::string> files);
    // Accepted only while not connected (a transfer has a connection of its own).
    bool SetTransfer(std::shared_ptr<CFtpTransfer> request);
    bool StartTransfer();

    CFtpFileList TakeListing() const;
    std::string CurrentDirectory() const;
    std::string ErrorText() const;
    int LastSocketError() const;
    bool IsConnected() const;
    bool IsBusy() const;

    // Says goodbye (QUIT when up) and closes, on a worker; a running operation is cancelled first.
    void Close();
    // No further message is sent; the connection is closed once the running operation ends
    // (which is not cut short), or at once on a worker when none runs.
    void Release();
    // Ends the running operation's network wait, or its pause between attempts, at once.
    void Cancel();

    // Clients alive in this process.
    static std::size_t ClientCount();
    // At exit: cancels every client's operation and waits up to `grace` for the workers to end.
    // True when none is left running.
    static bool ShutdownAll(std::chrono::milliseconds grace);

private:
    bool start(std::function<int()> work);
    // A change on the server followed, when it worked, by a fresh listing.
    bool startChange(std::function<bool()> change, int failedState);
    void finish(int endCode);
    void post(std::uint32_t message, std::int64_t value);
    void dispatch(int kind, std::int64_t value);
    void setError(std::string text);
    std::string failureText();
    bool pause();
    bool connectWithRetries();
    void changeDirectory(const std::string &path);
    void askDirectory();
    void list();
    void transfer();
    bool safeStore(CFtpTransfer &request, const std::string &name, bool binary);
    static std::string temporaryName(const std::string &name);
    std::string remoteStamp(const std::string &name);
    void closeConnection();

    int m_retries = 3;
    std::string m_anonymousPassword = "zephyrum@localhost";
    int m_intervalMs = 5000;
    CFtpSocket m_socket{21};

    mutable std::mutex m_mutex; // guards everything below that the window thread reads
    std::condition_variable m_wake;
    bool m_running = false;
    bool m_released = false;
    bool m_closeAfter = false;
    bool m_cancelled = false;
    bool m_shutdown = false;
    std::unique_ptr<CFtpProfile> m_profile;
    std::string m_currentDirectory;
    CFtpFileList m_listing;
    std::string m_errorText;
    int m_lastSocketError = 0;
    bool m_connected = false;
    bool m_connecting = false;

    std::mutex m_notifyMutex;
    Notify m_notify;
    std::uintptr_t m_word = 0;
    FtpClock::time_point m_lastProgress{};

    std::shared_ptr<CFtpTransfer> m_transfer;
};

// Configures a client from the preferences: port, retries, interval, time-out, and with
// `pieceSizes` the receive and send sizes.
void ApplyFtpPreferences(CFtpClient &client, const CPreferences &preferences, bool pieceSizes = true);

} // namespace zephyrum
