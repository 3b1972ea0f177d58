// zephyrum-tool ftp ls|get|put|rm|mkdir URL [FILE]: the editor's FTP client from a terminal.
#include "ftp/FtpLocation.h"
#include "tool/ToolCommand.h"

#include "base/Numbers.h"
#include "ftp/FtpClient.h"
#include "ftp/FtpErrors.h"
#include "ftp/FtpMessageLog.h"
#include "ftp/FtpProfileTree.h"
#include "preferences/Preferences.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace zephyrum {

namespace {

// Printed to standard output for --help and to standard error, with exit status 2, when the
// arguments do not fit.
constexpr const char *kUsage =
    "Usage: zephyrum-tool ftp [OPTIONS] ls|get|put|rm|mkdir URL [FILE]\n"
    "  ls URL          list a folder\n"
    "  get URL [FILE]  download a file (to FILE, \"-\" for standard output; else its own name here)\n"
    "  put URL FILE    upload FILE (a URL ending in \"/\" keeps FILE's name)\n"
    "  rm URL          delete a file (a URL ending in \"/\": an empty folder)\n"
    "  mkdir URL       make a folder\n"
    "URL: ftp://[user@]host[:port]/path (relative to the login folder; %2F first makes it absolute),\n"
    "     or profile:Heading/Site/path for a stored site. Without a user the login is anonymous.\n"
    "The password comes from $ZEPHYRUM_FTP_PASSWORD, the stored profile, or a prompt.\n"
    "Options: --passive | --active   data connections (URLs default to passive, profiles to their setting)\n"
    "         --ascii | --binary     transfer type (default: binary, or the profile's setting)\n"
    "         --timeout SECONDS      for each network wait (default: the \"Ftp time-out\" setting)\n";

// 64 KiB of stdio buffering for the local file, both for reading in put and for writing in get.
constexpr std::size_t kFileBuffer = 1 << 16;

// Long enough for any operation: each network wait inside has its own time-out.
constexpr auto kOperationLimit = std::chrono::hours(24);

// Returns 1 so that int commands can end with `return fail(...)`; the bool functions use
// `fail(...), false` to print and still return false.
int fail(const std::string &message)
{
    std::fprintf(stderr, "zephyrum-tool: ftp: %s\n", message.c_str());
    return 1;
}

// Asks on the terminal with echo off; false without a terminal.
bool promptPassword(const std::string &prompt, std::string &out)
{
    // The controlling terminal is opened directly, so the prompt still works when standard input
    // or output is redirected.
    const int tty = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (tty < 0)
        return false;
    [[maybe_unused]] ssize_t written = ::write(tty, prompt.data(), prompt.size());
    termios before{};
    // If /dev/tty opens but is not a terminal, the line is still read, but the function returns
    // false and the caller treats it as no password.
    const bool isTerminal = ::tcgetattr(tty, &before) == 0;
    if (isTerminal) {
        termios silent = before;
        // Only ECHO is cleared: canonical mode stays on, so reads return line by line. TCSAFLUSH
        // drops any input typed before the prompt.
        silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(tty, TCSAFLUSH, &silent);
    }
    out.clear();
    char c;
    // Reads one byte at a time up to the newline or end of input; the newline is not kept.
    while (::read(tty, &c, 1) == 1 && c != '\n')
        out += c;
    if (isTerminal)
        ::tcsetattr(tty, TCSAFLUSH, &before);
    // The user's Enter was not echoed, so a newline is written to end the prompt line.
    written = ::write(tty, "\n", 1);
    ::close(tty);
    return isTerminal;
}

// The progress line on standard error: updated in place on a terminal, and one closing line.
class ProgressLine {
public:
    // A total of 0 means the size is unknown, and only bytes are shown; m_terminal looks at
    // standard error, file descriptor 2.
    ProgressLine(std::string label, std::int64_t total)
        : m_label(std::move(label))
        , m_total(total)
        , m_terminal(::isatty(2) == 1)
        , m_start(std::chrono::steady_clock::now())
    {
    }
    // Without a terminal nothing is printed until finish. The leading carriage return and the
    // missing newline make each update overwrite the last.
    void update(std::int64_t bytes)
    {
        if (m_terminal)
            std::fprintf(stderr, "\r%s: %s", m_label.c_str(), text(bytes).c_str());
    }
    // Time is measured from construction. For example, 5,000,000 bytes in 2 s give 2.5 MB/s, where
    // MB means 10^6 bytes. A zero duration gives a rate of 0 instead of a division by zero.
    void finish(std::int64_t bytes)
    {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
        const double rate = seconds > 0 ? static_cast<double>(bytes) / seconds / 1e6 : 0;
        std::fprintf(stderr, "%s%s: %s in %.2f s (%.1f MB/s)\n", m_terminal ? "\r" : "", m_label.c_str(),
                     text(bytes).c_str(), seconds, rate);
    }

private:
    // The percentage uses integer division: 1,500 of 4,000 bytes gives 37%.
    std::string text(std::int64_t bytes) const
    {
        if (m_total > 0)
            return strprintf("%d%% (%s bytes)", static_cast<int>(bytes * 100 / m_total), groupDigits(bytes).c_str());
        return groupDigits(bytes) + " bytes";
    }

    std::string m_label;
    std::int64_t m_total;
    bool m_terminal;
    std::chrono::steady_clock::time_point m_start;
};

// An unset optional leaves the profile's own setting in place; a timeoutSeconds of 0 keeps the
// time-out from the preferences.
struct Options {
    std::optional<bool> passive;
    std::optional<bool> ascii;
    int timeoutSeconds = 0;
};

// Owns one connection: the location with its profile, the loaded preferences, the message log that
// records the client's notifications, and the client. The log callback feeds the progress line
// once startProgress has made one.
class FtpSession {
public:
    FtpSession(FtpLocation location, const Options &options) : m_location(std::move(location))
    {
        // This must come before ApplyFtpPreferences and before the anonymous password below, since
        // both read it.
        m_preferences.Load(); // the user's port, retries and time-out, or the defaults
        CFtpProfile &p = m_location.profile;
        // Command-line choices change only this session's copy of the profile, never a stored one.
        if (options.passive)
            p.m_pasv = *options.passive;
        if (options.ascii)
            p.m_transferType = *options.ascii ? 1 : 0;
        // An anonymous login with no password given uses the anonymous password from the
        // preferences.
        if (p.m_anonymous && !m_location.hasPassword)
            p.m_password = m_preferences.ftpAnonymousPassword;
        // The callback captures this. Progress notifications that arrive before startProgress are
        // dropped.
        m_log = std::make_unique<CFtpMessageLog>([this](const CFtpMessageLog::Message &m) {
            if (m.message == WM_FTP_PROGRESS && m_progress)
                m_progress->update(m.value);
        });
        // The client keeps a pointer to m_location.profile, so that member must outlive the
        // client; the destructor releases the client first.
        m_client = CFtpClient::Create(&p, m_log->Notify());
        // Transfers keep the engine's own piece sizes, as the editor's transfer list does.
        ApplyFtpPreferences(*m_client, m_preferences, false);
        // This runs after ApplyFtpPreferences so that --timeout, given in seconds, replaces the
        // preference's time-out in milliseconds.
        if (options.timeoutSeconds > 0)
            m_client->Socket().SetTimeout(options.timeoutSeconds * 1000);
    }

    // The closed states are counted before Close, so the wait looks for one more than were already
    // logged. It waits one second longer than the socket time-out, then releases the client and
    // gives all clients 5 s to shut down.
    ~FtpSession()
    {
        if (m_client->IsConnected()) {
            const int closed = m_log->Count(WM_FTP_STATE, FTP_STATE_CLOSED);
            m_client->Close();
            m_log->WaitForState(FTP_STATE_CLOSED, closed + 1, std::chrono::milliseconds(m_client->Socket().Timeout() + 1000));
        }
        m_client->Release();
        m_client.reset();
        CFtpClient::ShutdownAll(std::chrono::seconds(5));
    }

    const CFtpProfile &profile() const { return m_location.profile; }
    const std::string &path() const { return m_location.path; }
    CFtpClient &client() { return *m_client; }
    CFtpMessageLog &log() { return *m_log; }

    // Logs in and changes to the folder; false with the reason printed.
    bool connect(const std::string &folder)
    {
        // The login changes to `folder` through a copy of the profile, so the session's profile
        // keeps its own remote directory.
        CFtpProfile p = m_location.profile;
        p.m_remoteDirectory = folder;
        // False when Connect refuses to start, or when no CONNECT_ENDED state arrives within
        // kOperationLimit.
        if (!m_client->Connect(&p) || !m_log->WaitForState(FTP_STATE_CONNECT_ENDED, 1, kOperationLimit))
            return fail("the connection could not be started"), false;
        // The connect phase ended, but without a connection or with a failed change of folder;
        // failure() then gives the reason.
        if (!m_client->IsConnected() || m_log->Count(WM_FTP_STATE, FTP_STATE_CWD_FAILED))
            return fail(failure(folder)), false;
        return true;
    }

    // The reason of a failure, in the words the editor uses.
    std::string failure(const std::string &what = {}) const
    {
        // The reasons are checked in a fixed order: site not found, login failed, the first FTP
        // error in the log, folder change failed, and then the client's own error text.
        const std::string error = m_client->ErrorText();
        const CFtpProfile &p = m_location.profile;
        if (m_log->Count(WM_FTP_STATE, FTP_STATE_NO_CONNECTION))
            return strprintf("Cannot find site '%s'.  Reply was...\n%s", p.m_host.c_str(), error.c_str());
        if (m_log->Count(WM_FTP_STATE, FTP_STATE_LOGIN_FAILED))
            return strprintf("Login to '%s' failed (user '%s').  Reply was...\n%s", p.m_host.c_str(), p.m_user.c_str(),
                             error.c_str());
        for (const CFtpMessageLog::Message &m : m_log->All())
            if (m.message == WM_FTP_ERROR)
                return strprintf("FTP Error:\n'%s'", FtpErrorText(static_cast<int>(m.value)).c_str());
        if (m_log->Count(WM_FTP_STATE, FTP_STATE_CWD_FAILED))
            return strprintf("Cannot change to directory '%s'\nReply was '%s'", what.c_str(), error.c_str());
        return error.empty() ? "the operation failed" : error;
    }

    // Replaces any earlier progress line; progress() may only be called after this.
    void startProgress(std::string label, std::int64_t total) { m_progress.emplace(std::move(label), total); }
    ProgressLine &progress() { return *m_progress; }

private:
    FtpLocation m_location;
    CPreferences m_preferences;
    std::unique_ptr<CFtpMessageLog> m_log;
    std::shared_ptr<CFtpClient> m_client;
    std::optional<ProgressLine> m_progress;
};

// A negative time means none is known. The dash is padded to 16 characters, the width of a
// "YYYY-MM-DD HH:MM" date, so the columns line up. Dates are shown in the local time zone.
std::string dateText(std::int64_t time)
{
    if (time < 0)
        return "-               ";
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm local{};
    ::localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

// The URL's path is used as the folder to log in to. Success needs a LISTED state after
// LIST_ENDED.
int runLs(FtpSession &session)
{
    if (!session.connect(session.path()))
        return 1;
    if (!session.client().List() || !session.log().WaitForState(FTP_STATE_LIST_ENDED, 1, kOperationLimit))
        return fail("the listing could not be started");
    if (!session.log().Count(WM_FTP_STATE, FTP_STATE_LISTED))
        return fail(session.failure());
    for (const CFtpFileInfo &e : session.client().TakeListing()) {
        // The server's permission string is shown when there is one; otherwise "<DIR>" or blanks,
        // 10 characters wide.
        const std::string kind = !e.m_permissions.empty() ? e.m_permissions : e.m_directory ? "<DIR>     " : "          ";
        std::printf("%s %14s  %s  %s\n", kind.c_str(), groupDigits(e.m_size).c_str(), dateText(e.m_time).c_str(),
                    e.m_name.c_str());
    }
    return 0;
}

// Runs a prepared transfer and reports it; true on success.
bool runTransfer(FtpSession &session, const std::shared_ptr<CFtpTransfer> &request)
{
    // get and put never call connect: the request carries the profile and remote path, and
    // TRANSFERRED is the only state that means success.
    if (!session.client().SetTransfer(request) || !session.client().StartTransfer() ||
        !session.log().WaitForState(FTP_STATE_TRANSFER_ENDED, 1, kOperationLimit))
        return fail("the transfer could not be started"), false;
    if (session.log().Count(WM_FTP_STATE, FTP_STATE_TRANSFERRED))
        return true;
    const bool download = request->m_direction == FTP_DOWNLOAD;
    // The request's own error text is kept unless it is empty or the site or login failed, in
    // which case the session-level reason is clearer.
    std::string why = request->m_errorText;
    if (why.empty() || session.log().Count(WM_FTP_STATE, FTP_STATE_NO_CONNECTION) ||
        session.log().Count(WM_FTP_STATE, FTP_STATE_LOGIN_FAILED))
        why = session.failure(request->m_remotePath);
    fail(strprintf("FTP %s error on file '//%s/%s'\n'%s'", download ? "download" : "upload",
                   session.profile().m_host.c_str(), request->m_remotePath.c_str(), why.c_str()));
    return false;
}

// SplitFtpPath splits the URL path into a folder and a file name; a URL that names a folder gives
// an empty name.
int runGet(FtpSession &session, const std::string &target)
{
    std::string folder, name;
    SplitFtpPath(session.path(), folder, name);
    if (name.empty())
        return fail("the URL names no file");
    // Without FILE, the download goes to the remote file's name in the current folder; "-" selects
    // standard output.
    const std::string local = target.empty() ? name : target;
    const bool toStdout = local == "-";
    // The bytes go to a new file beside the target, which takes its place only when the whole
    // file arrived: a failed download never leaves a cut-short file behind.
    std::string temp;
    std::FILE *out = stdout;
    if (!toStdout) {
        const std::filesystem::path path(local);
        const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : ".";
        // The temporary file goes in the target's own folder, so the rename stays on one file
        // system. For example, "out/a.txt" becomes "out/.a.txt.XXXXXX", and mkstemp rewrites the
        // X's in place, which is why temp.data() is passed.
        temp = (dir / ("." + path.filename().string() + ".XXXXXX")).string();
        const int fd = ::mkstemp(temp.data());
        out = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
        if (!out) {
            if (fd >= 0)
                ::close(fd);
            return fail("cannot write \"" + local + "\"");
        }
        // umask can only be read by setting it, so it is set and put straight back. The file then
        // gets the mode a plain new file would have; for example, umask 022 gives 0644 instead of
        // mkstemp's 0600.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    // Pieces off the network are small; the file is written in larger ones.
    std::setvbuf(out, nullptr, _IOFBF, kFileBuffer);
    std::int64_t received = 0;
    auto request = std::make_shared<CFtpTransfer>();
    request->m_direction = FTP_DOWNLOAD;
    request->m_profile = session.profile();
    request->m_remotePath = session.path();
    // Captures by reference. It counts every byte received and returns false when fwrite writes
    // fewer bytes than it was given.
    request->m_sink = [&](std::string_view bytes) {
        received += static_cast<std::int64_t>(bytes.size());
        return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    };
    // The download's size is not known here, so the progress line shows bytes only.
    session.startProgress("get " + name, 0);
    const bool ok = runTransfer(session, request);
    // Standard output has no temporary file. A failed flush also gives status 1, and no closing
    // progress line is printed.
    if (toStdout)
        return ok && std::fflush(stdout) == 0 ? 0 : 1;
    const bool closed = std::fclose(out) == 0;
    // The temporary file is removed on any failure. A failed transfer was already reported by
    // runTransfer; only a local write or rename failure prints its own message.
    if (!ok || !closed || std::rename(temp.c_str(), local.c_str()) != 0) {
        std::remove(temp.c_str());
        return ok ? fail("cannot write \"" + local + "\"") : 1;
    }
    session.progress().finish(received);
    return 0;
}

// The local file is opened before any network work, so an unreadable FILE fails without
// connecting.
int runPut(FtpSession &session, const std::string &source, const std::string &remotePath)
{
    std::FILE *in = std::fopen(source.c_str(), "rb");
    if (!in)
        return fail("cannot read \"" + source + "\"");
    std::setvbuf(in, nullptr, _IOFBF, kFileBuffer);
    // The file's size sets both the expected upload size and the total for the percentage.
    struct stat st{};
    ::fstat(::fileno(in), &st);
    std::int64_t sent = 0;
    auto request = std::make_shared<CFtpTransfer>();
    request->m_direction = FTP_UPLOAD;
    request->m_profile = session.profile();
    request->m_remotePath = remotePath;
    request->m_expectedSize = st.st_size;
    // Returns the number of bytes read, 0 at the end of the file, or -1 on a read error; sent
    // counts what was handed over.
    request->m_source = [&](char *buffer, std::size_t capacity) -> std::ptrdiff_t {
        const std::size_t n = std::fread(buffer, 1, capacity, in);
        if (n == 0 && std::ferror(in))
            return -1;
        sent += static_cast<std::int64_t>(n);
        return static_cast<std::ptrdiff_t>(n);
    };
    session.startProgress("put " + std::filesystem::path(source).filename().string(), st.st_size);
    const bool ok = runTransfer(session, request);
    // The file is closed whether or not the transfer succeeded.
    std::fclose(in);
    if (!ok)
        return 1;
    session.progress().finish(sent);
    return 0;
}

// Serves rm and mkdir. A trailing '/' marks a folder for rm. The slashes are then stripped, but a
// lone "/" is kept, so "docs//" becomes "docs".
int runChange(FtpSession &session, const std::string &verb)
{
    std::string path = session.path();
    const bool folderOnly = !path.empty() && path.back() == '/';
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    std::string folder, name;
    SplitFtpPath(path, folder, name);
    if (name.empty())
        return fail("the URL names nothing to " + verb);
    // The session logs in to the parent folder, and the command then uses only the bare name.
    if (!session.connect(folder))
        return 1;
    // Delete gets the name in its first list when the URL ended in '/', a folder, and in its
    // second list otherwise, a file. mkdir ignores the trailing '/'.
    const bool started = verb == "mkdir" ? session.client().MakeDirectory(name)
                         : folderOnly    ? session.client().Delete({name}, {})
                                         : session.client().Delete({}, {name});
    if (!started || !session.log().WaitForState(FTP_STATE_CHANGE_ENDED, 1, kOperationLimit))
        return fail("the command could not be started");
    // Either failure state, or any socket error, counts as a failure even after CHANGE_ENDED.
    const bool failed = session.log().Count(WM_FTP_STATE, FTP_STATE_MKDIR_FAILED) ||
                        session.log().Count(WM_FTP_STATE, FTP_STATE_DELETE_FAILED) ||
                        session.client().LastSocketError() != 0;
    if (failed) {
        const std::string what = verb == "mkdir" ? "Couldn't create directory" : "Couldn't delete '" + name + "'";
        return fail(what + "\n" + session.failure());
    }
    return 0;
}

// Reads the program's own path through /proc/self/exe, and falls back to "." when that fails.
std::string programDir()
{
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : self.parent_path().string();
}

int runFtp(const std::vector<std::string> &args)
{
    Options options;
    std::size_t i = 0;
    // Options are read only before the verb; the first argument not starting with "--" ends them.
    for (; i < args.size() && args[i].rfind("--", 0) == 0; ++i) {
        const std::string &a = args[i];
        if (a == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--passive" || a == "--active") {
            options.passive = a == "--passive";
        } else if (a == "--ascii" || a == "--binary") {
            options.ascii = a == "--ascii";
        } else if (a == "--timeout" && i + 1 < args.size() && parseInteger(args[i + 1]).value_or(0) > 0) {
            options.timeoutSeconds = static_cast<int>(std::min<std::int64_t>(*parseInteger(args[++i]), 3600));
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    const std::vector<std::string> rest(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
    const std::string verb = rest.empty() ? std::string() : rest[0];
    const bool known = verb == "ls" || verb == "get" || verb == "put" || verb == "rm" || verb == "mkdir";
    // ls, rm and mkdir take exactly a verb and a URL, put also needs FILE, and get may take FILE
    // as a third word.
    const std::size_t wanted = verb == "put" ? 3 : 2;
    if (!known || rest.size() < wanted || rest.size() > (verb == "get" ? 3u : wanted)) {
        std::fputs(kUsage, stderr);
        return 2;
    }

    CFtpProfileTree profiles;
    // Stored sites come from the profile files found from the program's folder, which is what
    // makes profile: URLs work.
    LoadFtpProfiles(profiles, FtpLegacyProfileFiles(programDir()));
    FtpLocation location;
    std::string error;
    if (!ParseFtpLocation(rest[1], profiles, location, error))
        return fail(error);
    if (!options.passive && rest[1].rfind("ftp://", 0) == 0)
        options.passive = true; // through firewalls and address translation as other command-line clients go
    // The environment variable overrides even a stored password. The prompt is used only when no
    // password is known yet.
    if (const char *password = std::getenv("ZEPHYRUM_FTP_PASSWORD")) {
        location.profile.m_password = password;
        location.hasPassword = true;
    } else if (!location.hasPassword &&
               !promptPassword(strprintf("Password for %s@%s: ", location.profile.m_user.c_str(),
                                         location.profile.m_host.c_str()),
                               location.profile.m_password)) {
        return fail("no password: set ZEPHYRUM_FTP_PASSWORD or run from a terminal");
    }
    // For example, a URL path of "up/" with FILE "docs/a.txt" uploads to "up/a.txt"; an empty path
    // uploads to "a.txt" in the login folder.
    if (verb == "put") {
        std::string path = location.path;
        if (path.empty() || path.back() == '/')
            path += std::filesystem::path(rest[2]).filename().string();
        // The path is worked out before the location is moved into the session.
        FtpSession session(std::move(location), options);
        return runPut(session, rest[2], path);
    }
    FtpSession session(std::move(location), options);
    if (verb == "ls")
        return runLs(session);
    if (verb == "get")
        return runGet(session, rest.size() > 2 ? rest[2] : std::string());
    return runChange(session, verb);
}

// This static object registers the ftp command with its usage and summary.
const ToolCommandRegistration registration({"ftp", "[OPTIONS] ls|get|put|rm|mkdir URL [FILE]",
                                             "List, download, upload, delete or make folders on an FTP site.",
                                             runFtp});

} // namespace

} // namespace zephyrum
