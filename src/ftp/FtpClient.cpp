/*
 * Runs each FTP operation of one client on its own detached worker thread. Each public call wraps
 * its steps in a lambda and hands it to start, which refuses while another operation runs or after
 * shutdown. The lambda returns an end code, which finish posts through the notify callback,
 * closing the connection first when the client was released or Close was asked during the work.
 * m_mutex guards the state the window reads back and the flags, and m_notifyMutex guards the
 * callback. Socket callbacks come in through dispatch. A process-wide registry counts clients and
 * running workers, so ShutdownAll can cancel every client and wait.
 */
#include "ftp/FtpClient.h"

#include "base/Numbers.h"
#include "ftp/FtpErrors.h"
#include "preferences/Preferences.h"

#include <algorithm>
#include <atomic>
#include <random>
#include <thread>

namespace zephyrum {

namespace {

// Every client of the process, and the number of workers running. Never destroyed: a worker may
// still be ending while the program exits.
struct ClientRegistry {
    std::mutex mutex;
    std::condition_variable idle;
    // Each constructor adds its client and each destructor removes it, both under mutex.
    std::vector<CFtpClient *> clients;
    // Raised in start before the thread exists. Lowered after the work and finish are done, or
    // when creating the thread throws. idle is notified whenever a worker ends.
    int workers = 0;
};

ClientRegistry &registry()
{
    static auto *r = new ClientRegistry;
    return *r;
}

// Progress reaches the window at most this often; each message costs the window a repaint.
constexpr auto kProgressInterval = std::chrono::milliseconds(50);

std::string stripLineEnds(std::string text)
{
    // Every trailing CR and LF goes; line ends inside a multi-line reply stay.
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    return text;
}

} // namespace

std::shared_ptr<CFtpClient> CFtpClient::Create(const CFtpProfile *profile, Notify notify, std::uintptr_t word)
{
    // The client is always owned by a shared_ptr. start needs that, because shared_from_this
    // throws on an object with no shared owner.
    return std::make_shared<CFtpClient>(Key{}, profile, std::move(notify), word);
}

CFtpClient::CFtpClient(Key, const CFtpProfile *profile, Notify notify, std::uintptr_t word)
    : m_notify(std::move(notify))
    , m_word(word)
{
    // The profile is copied, so the caller's object need not outlive the client.
    if (profile)
        m_profile = std::make_unique<CFtpProfile>(*profile);
    // The socket's state, progress and error callbacks all go into dispatch.
    m_socket.SetCallback([this](int kind, std::int64_t value, std::uintptr_t) { dispatch(kind, value); }, 0);
    std::lock_guard lock(registry().mutex);
    registry().clients.push_back(this);
}

CFtpClient::~CFtpClient()
{
    std::lock_guard lock(registry().mutex);
    auto &list = registry().clients;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

std::string CFtpClient::HostName() const
{
    std::lock_guard lock(m_mutex);
    return m_profile ? m_profile->m_host : std::string();
}

// ---- starting and ending operations

bool CFtpClient::start(std::function<int()> work)
{
    {
        std::lock_guard lock(m_mutex);
        // Once ShutdownAll has set m_shutdown, no operation of this client starts again.
        if (m_running || m_shutdown)
            return false;
        m_running = true;
        m_cancelled = false;
        m_lastSocketError = 0;
    }
    m_socket.ResetCancel();
    {
        std::lock_guard lock(registry().mutex);
        // The count rises before the thread exists, so ShutdownAll, waiting for zero, can't miss a
        // worker that hasn't begun.
        ++registry().workers;
    }
    try {
        // The thread holds a shared_ptr to the client, which keeps the client alive while the work
        // runs even if the owner drops its own.
        std::thread([self = shared_from_this(), work = std::move(work)]() mutable {
            self->finish(work());
            // The reference is dropped before the registry lock is taken. If it was the last one,
            // the destructor runs here and locks the registry mutex itself.
            self.reset(); // the client may end here, on its worker
            std::lock_guard lock(registry().mutex);
            --registry().workers;
            registry().idle.notify_all();
        }).detach();
    } catch (const std::system_error &) {
        std::lock_guard lock(registry().mutex);
        --registry().workers;
        std::lock_guard own(m_mutex);
        m_running = false;
        return false;
    }
    return true;
}

void CFtpClient::finish(int endCode)
{
    bool closeHere = false;
    {
        std::lock_guard lock(m_mutex);
        // When the client was released, or Close came during the operation, the connection is
        // closed here on the worker. m_running stays true until that close ends, so no new
        // operation starts in between.
        closeHere = m_released || m_closeAfter;
        m_closeAfter = false;
        if (!closeHere)
            m_running = false;
    }
    // The close tasks return 0 and post nothing.
    if (endCode)
        post(WM_FTP_STATE, endCode);
    if (closeHere) {
        closeConnection();
        std::lock_guard lock(m_mutex);
        m_running = false;
    }
}

void CFtpClient::post(std::uint32_t message, std::int64_t value)
{
    std::lock_guard lock(m_notifyMutex);
    // The call is made under m_notifyMutex, and Release clears m_notify under the same lock. So
    // once Release returns, no message is in progress or still to come.
    if (m_notify)
        m_notify(message, value, m_word);
}

void CFtpClient::dispatch(int kind, std::int64_t value)
{
    switch (kind) {
    case FTP_CALLBACK_STATE:
        // Lookup and socket states are posted as they are. Both connecting and connected become
        // FTP_STATE_CONNECTING, and other states are dropped.
        if (value == FTP_CS_LOOKUP || value == FTP_CS_SOCKET)
            post(WM_FTP_STATE, value);
        else if (value == FTP_CS_CONNECTING || value == FTP_CS_CONNECTED)
            post(WM_FTP_STATE, FTP_STATE_CONNECTING);
        else if (value == FTP_CS_CLOSING)
            post(WM_FTP_STATE, FTP_STATE_CLOSING);
        else if (value == FTP_CS_CLOSED)
            post(WM_FTP_STATE, FTP_STATE_CLOSED);
        break;
    case FTP_CALLBACK_PROGRESS: {
        const auto now = FtpClock::now();
        // Messages within 50 ms of the last one are dropped. Progress at 0, 20 and 60 ms posts the
        // first and the third.
        if (now - m_lastProgress >= kProgressInterval) {
            m_lastProgress = now;
            post(WM_FTP_PROGRESS, value);
        }
        break;
    }
    case FTP_CALLBACK_ERROR: {
        bool connecting = false;
        {
            std::lock_guard lock(m_mutex);
            m_lastSocketError = static_cast<int>(value);
            // While connecting, errors are not posted and m_connected is left as it is;
            // connectWithRetries writes each failure into its own attempt text.
            connecting = m_connecting;
            if (!connecting)
                m_connected = false; // the socket has closed the control connection
        }
        // A cancellation is always asked for by the owner, who needs no message about it.
        if (!connecting && value != FTP_ERROR_CANCELLED)
            post(WM_FTP_ERROR, value);
        break;
    }
    default:
        break;
    }
}

void CFtpClient::setError(std::string text)
{
    std::lock_guard lock(m_mutex);
    m_errorText = stripLineEnds(std::move(text));
}

// What the user is told when a command failed: the server's reply, or else the socket's fault.
std::string CFtpClient::failureText()
{
    // The server's reply comes first. Without one, the text of the last socket error is used, and
    // with neither the text is empty.
    std::string reply = stripLineEnds(m_socket.ReplyText().Peek());
    if (!reply.empty())
        return reply;
    std::lock_guard lock(m_mutex);
    return m_lastSocketError ? FtpErrorText(m_lastSocketError) : std::string();
}

bool CFtpClient::pause()
{
    std::unique_lock lock(m_mutex);
    // With a predicate, wait_for returns true when the predicate holds. So pause returns true only
    // when the whole interval passed without a release, cancel or shutdown, and the notify_all
    // calls in Close, Release, Cancel and ShutdownAll end it early.
    return !m_wake.wait_for(lock, std::chrono::milliseconds(m_intervalMs),
                            [this] { return m_released || m_cancelled || m_shutdown; });
}

// ---- the start calls

bool CFtpClient::Connect(const CFtpProfile *profile, Notify notify, std::uintptr_t word)
{
    {
        std::lock_guard lock(m_mutex);
        // A refused call leaves the current profile in place.
        if (m_running)
            return false;
        if (profile)
            m_profile = std::make_unique<CFtpProfile>(*profile);
    }
    // A null notify keeps the callback and word already set.
    if (notify) {
        std::lock_guard lock(m_notifyMutex);
        m_notify = std::move(notify);
        m_word = word;
    }
    return start([this] {
        // An existing connection is reused, and only the directory step runs again.
        if (!IsConnected())
            connectWithRetries();
        if (IsConnected()) {
            const std::string directory = m_profile->m_remoteDirectory;
            // With a remote directory in the profile the worker changes to it, which then asks
            // PWD. Otherwise it only asks the current directory.
            if (!directory.empty())
                changeDirectory(directory);
            else
                askDirectory();
        }
        return FTP_STATE_CONNECT_ENDED;
    });
}

bool CFtpClient::ChangeDirectory(std::string path)
{
    return start([this, path = std::move(path)] {
        if (IsConnected())
            changeDirectory(path);
        return FTP_STATE_CWD_ENDED;
    });
}

bool CFtpClient::List()
{
    return start([this] {
        if (IsConnected())
            list();
        return FTP_STATE_LIST_ENDED;
    });
}

bool CFtpClient::Site(std::string argument)
{
    return start([this, argument = std::move(argument)] {
        // When not connected nothing is sent, and the end code is still FTP_STATE_SITE_ENDED.
        if (IsConnected() && !m_socket.Site(argument)) {
            setError(failureText());
            post(WM_FTP_STATE, FTP_STATE_SITE_FAILED);
        }
        return FTP_STATE_SITE_ENDED;
    });
}

bool CFtpClient::startChange(std::function<bool()> change, int failedState)
{
    return start([this, change = std::move(change), failedState] {
        if (IsConnected()) {
            // A successful change is followed by a fresh listing. A failure posts failedState
            // after setting the error text. Either way the end code is FTP_STATE_CHANGE_ENDED.
            if (change()) {
                list();
            } else {
                setError(failureText());
                post(WM_FTP_STATE, failedState);
            }
        }
        return FTP_STATE_CHANGE_ENDED;
    });
}

bool CFtpClient::MakeDirectory(std::string name)
{
    return startChange([this, name = std::move(name)] { return m_socket.MakeDirectory(name); },
                       FTP_STATE_MKDIR_FAILED);
}

bool CFtpClient::Rename(std::string from, std::string to)
{
    return startChange([this, from = std::move(from), to = std::move(to)] { return m_socket.Rename(from, to); },
                       FTP_STATE_RENAME_FAILED);
}

bool CFtpClient::Delete(std::vector<std::string> directories, std::vector<std::string> files)
{
    return start([this, directories = std::move(directories), files = std::move(files)] {
        if (!IsConnected())
            return FTP_STATE_CHANGE_ENDED;
        // Every name is tried; each refusal is kept so that the user learns what stayed.
        std::string refusals;
        auto attempt = [&](bool ok) {
            if (!ok)
                refusals += (refusals.empty() ? "" : "\n") + failureText();
        };
        // Directories are removed before files. Once the connection drops, the remaining names are
        // skipped rather than counted as refusals. Two refusals make two lines of error text.
        for (const std::string &name : directories)
            if (IsConnected())
                attempt(m_socket.RemoveDirectory(name));
        for (const std::string &name : files)
            if (IsConnected())
                attempt(m_socket.DeleteFile(name));
        if (!refusals.empty()) {
            setError(refusals);
            post(WM_FTP_STATE, FTP_STATE_DELETE_FAILED);
        }
        if (IsConnected())
            list();
        return FTP_STATE_CHANGE_ENDED;
    });
}

bool CFtpClient::SetTransfer(std::shared_ptr<CFtpTransfer> request)
{
    std::lock_guard lock(m_mutex);
    // A request can only be set on an idle, unconnected client, because transfer makes its own
    // connection and closes it at the end.
    if (m_connected || m_running)
        return false;
    m_transfer = std::move(request);
    return true;
}

bool CFtpClient::StartTransfer()
{
    // Without a request, nothing starts and false is returned.
    if (!m_transfer)
        return false;
    return start([this] {
        transfer();
        return FTP_STATE_TRANSFER_ENDED;
    });
}

// ---- results

CFtpFileList CFtpClient::TakeListing() const
{
    std::lock_guard lock(m_mutex);
    // A copy is returned under the lock, and the stored listing is kept.
    return m_listing;
}

std::string CFtpClient::CurrentDirectory() const
{
    std::lock_guard lock(m_mutex);
    return m_currentDirectory;
}

std::string CFtpClient::ErrorText() const
{
    std::lock_guard lock(m_mutex);
    return m_errorText;
}

int CFtpClient::LastSocketError() const
{
    std::lock_guard lock(m_mutex);
    return m_lastSocketError;
}

bool CFtpClient::IsConnected() const
{
    std::lock_guard lock(m_mutex);
    return m_connected;
}

bool CFtpClient::IsBusy() const
{
    std::lock_guard lock(m_mutex);
    return m_running;
}

// ---- ending

void CFtpClient::Close()
{
    {
        std::lock_guard lock(m_mutex);
        // With an operation running, Close marks it to close afterwards and wakes any pause. start
        // then fails and the socket is cancelled, so finish closes on the worker. When idle, a
        // worker is started just to close.
        if (m_running) {
            m_closeAfter = true;
            m_cancelled = true;
            m_wake.notify_all();
        }
    }
    if (!start([this] {
            closeConnection();
            return 0;
        }))
        m_socket.Cancel(); // an operation runs: end it; its worker closes afterwards
}

void CFtpClient::Release()
{
    {
        std::lock_guard lock(m_notifyMutex);
        // From here on post sends nothing, so the owner may go away.
        m_notify = nullptr;
        m_word = 0;
    }
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_wake.notify_all();
        // The running operation sees m_released in finish and closes there.
        if (m_running)
            return; // the worker closes when its operation ends
        // A socket state of 0 or FTP_CS_CLOSED leaves nothing to close, so no worker is started.
        if (m_socket.State() == 0 || m_socket.State() == FTP_CS_CLOSED)
            return; // nothing to close
    }
    start([this] {
        closeConnection();
        return 0;
    });
}

void CFtpClient::Cancel()
{
    {
        std::lock_guard lock(m_mutex);
        m_cancelled = true;
        m_wake.notify_all();
    }
    m_socket.Cancel();
}

void CFtpClient::closeConnection()
{
    // QUIT is sent only on a socket that is up and not cancelled. Close follows in every case, and
    // m_connected is cleared last.
    if (m_socket.IsUp() && !m_socket.IsCancelled())
        m_socket.Quit();
    m_socket.Close();
    std::lock_guard lock(m_mutex);
    m_connected = false;
}

std::size_t CFtpClient::ClientCount()
{
    std::lock_guard lock(registry().mutex);
    return registry().clients.size();
}

bool CFtpClient::ShutdownAll(std::chrono::milliseconds grace)
{
    std::unique_lock lock(registry().mutex);
    // The registry lock is held through the loop. A client's destructor needs the same lock, so no
    // client in the list can be destroyed meanwhile.
    for (CFtpClient *client : registry().clients) {
        {
            std::lock_guard own(client->m_mutex);
            client->m_shutdown = true;
            client->m_cancelled = true;
            client->m_wake.notify_all();
        }
        client->m_socket.Cancel();
    }
    // wait_for releases the registry lock while waiting, so ending workers can lower the count and
    // run destructors. It returns false when workers remain after grace.
    return registry().idle.wait_for(lock, grace, [] { return registry().workers == 0; });
}

// ---- the work on the worker thread

bool CFtpClient::connectWithRetries()
{
    // The profile fields are copied under the lock, so the attempts and the login run without
    // holding m_mutex.
    std::string host, user, password, account;
    {
        std::lock_guard lock(m_mutex);
        if (!m_profile)
            return false;
        m_connected = false;
        m_errorText.clear();
        m_connecting = true;
        host = m_profile->m_host;
        user = m_profile->m_user;
        password = m_profile->m_password;
        account = m_profile->m_account;
        // User "anonymous" and the anonymous password from the preferences are used only when the
        // profile leaves those fields empty.
        if (m_profile->m_anonymous && user.empty())
            user = "anonymous";
        if (m_profile->m_anonymous && password.empty())
            password = m_anonymousPassword;
        m_socket.SetPassive(m_profile->m_pasv);
    }
    // There are at most m_retries attempts. A release, cancel or shutdown, or a socket already up,
    // ends the loop before the next attempt.
    for (int attempt = 1; attempt <= m_retries; ++attempt) {
        {
            std::lock_guard lock(m_mutex);
            if (m_released || m_cancelled || m_shutdown)
                break;
        }
        if (m_socket.IsUp())
            break;
        post(WM_FTP_STATE, FTP_STATE_CONNECTING);
        if (m_socket.Connect(host))
            break;
        // A refused greeting is told by its reply, a network failure by its error's text.
        std::string why = stripLineEnds(m_socket.ReplyText().Peek());
        // A nonzero socket error replaces the reply text.
        if (why.empty() || m_socket.LastError())
            why = FtpErrorText(m_socket.LastError());
        {
            std::lock_guard lock(m_mutex);
            // Each failed attempt adds one line of the form "Attempt 2: '…'".
            m_errorText += (m_errorText.empty() ? "" : "\n") + strprintf("Attempt %d: '%s'", attempt, why.c_str());
        }
        // After the last attempt there is no pause: the failure is posted and the socket closed.
        if (attempt == m_retries) {
            post(WM_FTP_STATE, FTP_STATE_NO_CONNECTION);
            m_socket.Close();
            break;
        }
        // pause returns false when woken by release, cancel or shutdown, and the loop then stops.
        if (!pause())
            break;
    }
    {
        std::lock_guard lock(m_mutex);
        m_connecting = false;
    }
    if (!m_socket.IsUp())
        return false;
    post(WM_FTP_STATE, FTP_STATE_LOGGING_IN);
    // Only reply 230, login completed, counts as logged in. The reply text is cleared so that a
    // later failureText won't show the greeting.
    if (m_socket.Login(user, password, account) == 230) {
        m_socket.ReplyText().Clear();
        {
            std::lock_guard lock(m_mutex);
            m_connected = true;
        }
        post(WM_FTP_STATE, FTP_STATE_LOGGED_IN);
        return true;
    }
    setError(failureText());
    post(WM_FTP_STATE, FTP_STATE_LOGIN_FAILED);
    return false;
}

void CFtpClient::askDirectory()
{
    post(WM_FTP_STATE, FTP_STATE_PWD);
    const std::string name = m_socket.PrintWorkingDirectory();
    // An empty answer keeps the previous directory and posts nothing.
    if (name.empty())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_currentDirectory = name;
    }
    post(WM_FTP_STATE, FTP_STATE_DIRECTORY);
}

void CFtpClient::changeDirectory(const std::string &path)
{
    // An empty path means the parent directory.
    const bool changed = path.empty() ? m_socket.ChangeToParent() : m_socket.ChangeDirectory(path);
    if (changed) {
        askDirectory();
        return;
    }
    // The failure is posted only when there is no socket error; dispatch has already posted a
    // socket error as WM_FTP_ERROR.
    if (LastSocketError() == 0) {
        setError(failureText());
        post(WM_FTP_STATE, FTP_STATE_CWD_FAILED);
    }
}

void CFtpClient::list()
{
    post(WM_FTP_STATE, FTP_STATE_LISTING);
    std::int32_t hostType = FTP_HOST_DETECT;
    {
        std::lock_guard lock(m_mutex);
        if (m_profile)
            hostType = m_profile->m_hostType;
    }
    // A failed LIST keeps the old listing and posts no state, only the error text.
    if (!m_socket.List()) {
        setError(failureText());
        return;
    }
    std::string text;
    m_socket.DataText().Take(text);
    CFtpFileList parsed;
    // The parsed result replaces the listing even when parsing fails, but FTP_STATE_LISTED is
    // posted only on success.
    const bool ok = ParseFtpListing(text, hostType, parsed);
    {
        std::lock_guard lock(m_mutex);
        m_listing = std::move(parsed);
    }
    if (ok)
        post(WM_FTP_STATE, FTP_STATE_LISTED);
}

// A name beside the target that no other upload of ours picks at the same time.
std::string CFtpClient::temporaryName(const std::string &name)
{
    static std::atomic<unsigned> serial{0};
    std::random_device random;
    // The name is the target with a leading dot, then eight hex digits of a random value and a
    // process-wide counter, then ".part".
    return strprintf(".%s.%08x%u.part", name.c_str(), random(), ++serial);
}

std::string CFtpClient::remoteStamp(const std::string &name)
{
    const std::string time = m_socket.ModificationTime(name);
    const std::int64_t size = m_socket.Size(name);
    if (time.empty() && size < 0)
        return {};
    // Modification time and size joined by a blank, with "?" for an unknown size. Empty when
    // neither is known.
    return time + " " + (size < 0 ? std::string("?") : std::to_string(size));
}

bool CFtpClient::safeStore(CFtpTransfer &request, const std::string &name, bool binary)
{
    // An empty stamp in the request skips the check.
    if (!request.m_remoteStamp.empty()) {
        const std::string now = remoteStamp(name);
        if (!m_socket.IsUp()) {
            request.m_errorText = failureText();
            return false;
        }
        // A stamp that can't be read now lets the upload go on; only a different stamp stops it.
        if (!now.empty() && now != request.m_remoteStamp) {
            request.m_errorText = "'" + name +
                                  "' was changed on the server since it was opened: nothing was uploaded.\n"
                                  "Reload it, or use FTP Save as to replace it";
            return false;
        }
    }
    const std::string temporary = temporaryName(name);
    std::int64_t sent = 0;
    bool ok = false;
    if (request.m_source) {
        // Bytes are counted as the source hands them out, so the server's size can be compared
        // afterwards.
        ok = m_socket.Store(temporary, [&](char *buffer, std::size_t capacity) {
            const std::ptrdiff_t n = request.m_source(buffer, capacity);
            if (n > 0)
                sent += n;
            return n;
        });
    } else {
        sent = static_cast<std::int64_t>(request.m_data.size());
        ok = m_socket.Store(temporary, request.m_data);
    }
    auto dropTemporary = [&] {
        if (m_socket.IsUp())
            m_socket.DeleteFile(temporary);
    };
    if (!ok) {
        request.m_errorText = failureText();
        dropTemporary();
        return false;
    }
    // In ASCII mode the server's count differs from ours by its line ends: only image transfers
    // can be checked byte for byte. A server without SIZE is taken at its word (226).
    if (binary) {
        const std::int64_t held = m_socket.Size(temporary);
        if (held >= 0 && held != sent) {
            request.m_errorText = strprintf("The server holds %lld of the %lld bytes sent; '%s' was left as it was",
                                            static_cast<long long>(held), static_cast<long long>(sent), name.c_str());
            dropTemporary();
            return false;
        }
    }
    // The target is replaced only by renaming the verified temporary file over it. Every failure
    // before this leaves the target unchanged.
    if (m_socket.Rename(temporary, name)) {
        request.m_remoteStamp = remoteStamp(name);
        return true;
    }
    // A streamed source can't be read a second time, so only an upload from m_data falls back to
    // storing under the real name.
    if (!m_socket.IsUp() || request.m_source) {
        // A lost connection, or bytes that can't be sent a second time: the old file stays.
        request.m_errorText = failureText();
        dropTemporary();
        return false;
    }
    // The RNTO reply, without the RNFR reply before it.
    std::string refusal = stripLineEnds(m_socket.ReplyText().Peek());
    // Only the last line is kept. "350 …\n550 …" keeps "550 …".
    if (const std::size_t lineEnd = refusal.find_last_of('\n'); lineEnd != std::string::npos)
        refusal.erase(0, lineEnd + 1);
    m_socket.DeleteFile(temporary);
    // The fallback stores m_data straight under the target name, and m_note records the server's
    // refusal.
    if (!m_socket.Store(name, request.m_data)) {
        request.m_errorText = failureText();
        return false;
    }
    request.m_note = "stored directly: the server refused the rename (" + refusal + ")";
    request.m_remoteStamp = remoteStamp(name);
    return true;
}

void CFtpClient::transfer()
{
    // The worker holds its own reference to the request for the whole transfer.
    const std::shared_ptr<CFtpTransfer> request = m_transfer;
    const bool download = request->m_direction == FTP_DOWNLOAD;
    request->m_errorText.clear();
    request->m_note.clear();
    // Every transfer makes its own connection and closes it at the end, whatever the outcome.
    if (connectWithRetries()) {
        const std::string &path = request->m_remotePath;
        const std::size_t slash = path.rfind('/');
        // "/pub/a.txt" gives directory "/pub/" and name "a.txt". A path without a slash stays in
        // the login directory.
        const std::string directory = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        bool inPlace = true;
        if (!directory.empty() && !m_socket.ChangeDirectory(directory)) {
            inPlace = false;
            request->m_errorText = failureText();
            setError(request->m_errorText);
            post(WM_FTP_STATE, FTP_STATE_CWD_FAILED);
        }
        if (inPlace) {
            std::string letter;
            {
                std::lock_guard lock(m_mutex);
                letter = m_profile->TypeLetter();
            }
            m_socket.SetType(letter);
            bool ok = false;
            if (download) {
                request->m_data.clear();
                ok = m_socket.Retrieve(name, request->m_sink);
                // Without a sink, the received data is taken into m_data.
                if (ok && !request->m_sink)
                    m_socket.DataText().Take(request->m_data);
                if (ok && request->m_forDocument)
                    request->m_remoteStamp = remoteStamp(name);
            } else if (request->m_forDocument) {
                // Type letter "I", image mode, makes safeStore compare byte counts.
                ok = safeStore(*request, name, letter == "I");
            } else {
                ok = request->m_source ? m_socket.Store(name, request->m_source)
                                       : m_socket.Store(name, request->m_data);
            }
            if (ok) {
                post(WM_FTP_STATE, FTP_STATE_TRANSFERRED);
            } else {
                // A message already set, for example by safeStore, is kept rather than replaced by
                // failureText.
                if (request->m_errorText.empty())
                    request->m_errorText = failureText();
                setError(request->m_errorText);
                post(WM_FTP_STATE, download ? FTP_STATE_DOWNLOAD_FAILED : FTP_STATE_UPLOAD_FAILED);
            }
        }
    } else {
        // When connecting failed, the request gets the attempts text collected in
        // connectWithRetries.
        request->m_errorText = ErrorText();
    }
    closeConnection();
}

void ApplyFtpPreferences(CFtpClient &client, const CPreferences &p, bool pieceSizes)
{
    client.SetAnonymousPassword(p.ftpAnonymousPassword);
    client.SetRetries(static_cast<int>(p.ftpRetries));
    client.SetInterval(static_cast<int>(p.ftpInterval));
    client.Socket().SetPort(static_cast<int>(p.ftpPortNo));
    // The socket's buffer sizes change only when pieceSizes is true.
    if (pieceSizes) {
        client.Socket().SetReceiveSize(p.ftpRxBufferSize);
        client.Socket().SetSendSize(p.ftpTxBufferSize);
    }
    // The timeout preference is in seconds and the socket takes milliseconds, so 30 becomes 30000.
    client.Socket().SetTimeout(static_cast<int>(p.ftpTimeout) * 1000);
}

} // namespace zephyrum
