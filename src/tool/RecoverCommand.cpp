// zephyrum-tool recover --list | JOURNAL [OUTPUT]: the recovery journals, and the text of one
// rebuilt, so unsaved work can be rescued without a display.
#include "tool/ToolCommand.h"

#include "base/FileDescriptor.h"
#include "recovery/JournalFormat.h"
#include "recovery/Recovery.h"
#include "recovery/RecoveryFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zephyrum {

namespace {

// Printed to stdout for --help and to stderr for bad arguments.
constexpr const char *kUsage = "Usage: zephyrum-tool recover --list\n"
                               "       zephyrum-tool recover JOURNAL [OUTPUT]\n";

// The journal's modification time in local time as "YYYY-MM-DD HH:MM:SS" (19 characters plus NUL,
// well within 32), or "?" when stat fails.
std::string lastChange(const std::string &path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return "?";
    char text[32];
    std::tm local{};
    ::localtime_r(&st.st_mtime, &local);
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// Lists every journal in the recovery folder with its document, whether its editor still runs,
// last change and summary; an unreadable journal gets its reason and the listing goes on, so the
// status is always 0.
int list()
{
    const std::string folder = RecoveryFolder::path();
    const std::vector<std::string> journals = RecoveryFolder::journals(folder);
    if (journals.empty()) {
        std::printf("No recovery journals in \"%s\".\n", folder.c_str());
        return 0;
    }
    for (const std::string &path : journals) {
        // With no '/', rfind gives npos and npos + 1 wraps to 0, so the whole path is taken as the
        // name.
        const std::string name = path.substr(path.rfind('/') + 1);
        const auto owner = CProcessIdentity::ofJournalName(name);
        // "In use" needs both a process identity parsed from the name and that process still
        // running; anything else counts as left behind.
        const char *state = owner && owner->isRunning() ? "in use by a running editor" : "left behind";
        CJournal journal;
        std::string reason;
        if (!Journal::read(path, journal, reason)) {
            std::printf("%s\n    unreadable: %s\n", path.c_str(), reason.c_str());
            continue;
        }
        std::printf("%s\n    %s; %s; last change %s; %s\n", path.c_str(), documentName(journal).c_str(), state,
                    lastChange(path).c_str(), changeSummary(journal).c_str());
        if (!journal.problem.empty())
            std::printf("    %s\n", journal.problem.c_str());
    }
    return 0;
}

// Writes the bytes to a new file; an existing one is never replaced.
bool writeNew(const std::string &path, const std::string &bytes, std::string &reason)
{
    // O_EXCL makes the open fail when the file already exists, so an earlier recovered copy or any
    // other file is never overwritten; the new file is readable only by its owner.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    // A partly written file is removed, so a later run can create it again.
    if (!writeAll(fd, bytes.data(), bytes.size())) {
        reason = std::strerror(errno);
        ::close(fd);
        ::unlink(path.c_str());
        return false;
    }
    // fsync pushes the bytes to storage before success is reported.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    return true;
}

// Reads the journal, rebuilds the document's bytes from it, picks the output name and writes a new
// file; read and write failures give 1, a missing name for a document without a file gives 2.
int rebuild(const std::string &journalPath, std::string output)
{
    CJournal journal;
    std::string reason;
    if (!Journal::read(journalPath, journal, reason)) {
        std::fprintf(stderr, "zephyrum-tool: \"%s\" cannot be read: %s\n", journalPath.c_str(), reason.c_str());
        return 1;
    }
    std::string bytes, notes;
    if (!rebuildBytes(journal, bytes, reason, notes)) {
        std::fprintf(stderr, "zephyrum-tool: \"%s\": %s\n", journalPath.c_str(), reason.c_str());
        return 1;
    }
    if (output.empty()) {
        // A default name needs a local file: a document with no path, or one with an FTP host, has
        // none here.
        if (journal.header.path.empty() || !journal.header.ftpHost.empty()) {
            std::fprintf(stderr, "zephyrum-tool: \"%s\" is of a document without a file here; name an OUTPUT\n",
                         journalPath.c_str());
            return 2;
        }
        // For example a journal of /tmp/notes.txt is rebuilt into /tmp/notes.txt.recovered.
        output = journal.header.path + ".recovered";
    }
    if (!writeNew(output, bytes, reason)) {
        std::fprintf(stderr, "zephyrum-tool: cannot write \"%s\": %s\n", output.c_str(), reason.c_str());
        return 1;
    }
    std::printf("Wrote \"%s\" (%zu bytes).\n", output.c_str(), bytes.size());
    // Notes from the rebuild are shown only after the file was written.
    if (!notes.empty())
        std::printf("Note: %s.\n", notes.c_str());
    return 0;
}

int runRecover(const std::vector<std::string> &args)
{
    if (args.size() == 1 && args[0] == "--help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (args.size() == 1 && args[0] == "--list")
        return list();
    // Any other argument starting with "--", including --list followed by more, is a usage error,
    // so an option is never taken for a journal path.
    if (args.empty() || args.size() > 2 || args[0].starts_with("--")) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    return rebuild(args[0], args.size() == 2 ? args[1] : std::string());
}

const ToolCommandRegistration registration({"recover", "--list | JOURNAL [OUTPUT]",
                                             "List the recovery journals of unsaved work, or rebuild one's text "
                                             "into OUTPUT (default: beside the original as NAME.recovered).",
                                             runRecover});

} // namespace

} // namespace zephyrum
