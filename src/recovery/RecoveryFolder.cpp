/*
 * Identifies each editor process by boot id, pid and start time read from /proc, and uses that
 * identity both as the prefix of its journal names and to decide later whether a journal's owner
 * is alive. The folder functions locate the journal folder from the environment, create it
 * private, list its journals, pick those whose owner is gone, and rename them under this process's
 * prefix so they become its own.
 */
#include "recovery/RecoveryFolder.h"

#include "recovery/JournalFormat.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace zephyrum {

namespace {

std::string readBootId()
{
    std::ifstream in("/proc/sys/kernel/random/boot_id");
    std::string id;
    std::getline(in, id);
    // Dashes are removed so the boot id cannot split a journal name, because ofJournalName relies
    // on the first dash ending it; an unreadable file gives an empty id.
    id.erase(std::remove(id.begin(), id.end(), '-'), id.end());
    return id.substr(0, 12);
}

// Field 22 of /proc/PID/stat; nothing when the process does not exist.
std::optional<std::uint64_t> startTimeOf(std::int64_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(in, stat))
        return std::nullopt;
    // The command name in parentheses may hold spaces: count fields after its closing one.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    // The +2 skips the parenthesis and the space after it, so the first field read is field 3, the
    // state, and the last one kept after the loop is field 22.
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    for (int i = 3; i <= 22; ++i) {
        if (!(fields >> field))
            return std::nullopt;
        // A killed editor stays a zombie until its parent reaps it: it is gone all the same.
        if (i == 3 && (field == "Z" || field == "X"))
            return std::nullopt;
    }
    return std::strtoull(field.c_str(), nullptr, 10);
}

bool endsWith(const std::string &s, std::string_view end)
{
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

} // namespace

const CProcessIdentity &CProcessIdentity::self()
{
    static const CProcessIdentity identity = [] {
        CProcessIdentity id;
        id.bootId = readBootId();
        id.pid = ::getpid();
        // This is computed once per process, and a start time that cannot be read becomes 0.
        id.start = startTimeOf(id.pid).value_or(0);
        return id;
    }();
    return identity;
}

bool CProcessIdentity::isRunning() const
{
    // Pids are reused after a reboot, so a journal from another boot is never running; within one
    // boot, the start time tells a reused pid from the original process.
    if (bootId != self().bootId)
        return false;
    const std::optional<std::uint64_t> start = startTimeOf(pid);
    return start && *start == this->start;
}

std::string CProcessIdentity::prefix() const
{
    return bootId + "-" + std::to_string(pid) + "-" + std::to_string(start);
}

std::optional<CProcessIdentity> CProcessIdentity::ofJournalName(const std::string &fileName)
{
    CProcessIdentity id;
    const std::size_t a = fileName.find('-');
    const std::size_t b = a == std::string::npos ? a : fileName.find('-', a + 1);
    // The name needs three dashes; "abc-123-456-7" gives boot abc, pid 123 and start 456, and the
    // rest is the writer's id or an adoption suffix.
    const std::size_t c = b == std::string::npos ? b : fileName.find('-', b + 1);
    if (c == std::string::npos)
        return std::nullopt;
    id.bootId = fileName.substr(0, a);
    char *end = nullptr;
    const std::string pid = fileName.substr(a + 1, b - a - 1);
    const std::string start = fileName.substr(b + 1, c - b - 1);
    id.pid = std::strtoll(pid.c_str(), &end, 10);
    // An empty or non-numeric number rejects the name, so the journal counts as owned by no
    // editor.
    if (pid.empty() || *end)
        return std::nullopt;
    id.start = std::strtoull(start.c_str(), &end, 10);
    if (start.empty() || *end)
        return std::nullopt;
    return id;
}

namespace RecoveryFolder {

std::string path()
{
    if (const char *config = std::getenv("ZEPHYRUM_CONFIG_DIR"); config && *config)
        return std::string(config) + "/recovery";
    // XDG_STATE_HOME counts only when it is absolute; with HOME unset, the path starts at the
    // root.
    if (const char *state = std::getenv("XDG_STATE_HOME"); state && *state == '/')
        return std::string(state) + "/zephyrum/recovery";
    const char *home = std::getenv("HOME");
    return std::string(home && *home ? home : "") + "/.local/state/zephyrum/recovery";
}

bool prepare(const std::string &folder, std::string &reason)
{
    // Parents as the user's umask gives them; the folder itself is private.
    for (std::size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1))
        ::mkdir(folder.substr(0, slash).c_str(), 0755);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        reason = std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        reason = "it is not a folder";
        return false;
    }
    // Only a folder this user owns is made private, by removing its group and other bits.
    if (st.st_uid == ::getuid() && (st.st_mode & 077) != 0)
        ::chmod(folder.c_str(), 0700);
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    return true;
}

std::vector<std::string> journals(const std::string &folder)
{
    std::vector<std::string> found;
    if (DIR *dir = ::opendir(folder.c_str())) {
        while (const dirent *entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            // Skipping dot-names drops ".", ".." and the writer's .name.new temporaries.
            if (name[0] != '.' && endsWith(name, Journal::kExtension))
                found.push_back(folder + "/" + name);
        }
        ::closedir(dir);
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<std::string> orphans(const std::string &folder)
{
    std::vector<std::string> found;
    for (const std::string &path : journals(folder)) {
        const std::string name = path.substr(path.rfind('/') + 1);
        const std::optional<CProcessIdentity> owner = CProcessIdentity::ofJournalName(name);
        // A name that names no editor belongs to none: it is offered like an orphan.
        if (!owner || !owner->isRunning())
            found.push_back(path);
    }
    return found;
}

std::vector<std::string> adoptOrphans(const std::string &folder)
{
    // The counter is shared across calls so that two adoptions in one process never pick the same
    // name; the r keeps adopted names apart from the writer's numeric ids.
    static std::atomic<int> serial{0};
    std::vector<std::string> adopted;
    for (const std::string &path : orphans(folder)) {
        const std::string target =
            folder + "/" + CProcessIdentity::self().prefix() + "-r" + std::to_string(++serial) + std::string(Journal::kExtension);
        // A failed rename, for example when the file is gone, skips that journal; a renamed one
        // carries this process's prefix, so other starts no longer see it as an orphan.
        if (::rename(path.c_str(), target.c_str()) == 0)
            adopted.push_back(target);
    }
    return adopted;
}

} // namespace RecoveryFolder

} // namespace zephyrum
