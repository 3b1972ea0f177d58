// Saving lines over a file without ever leaving it half written: an atomic replacement by a
// complete temporary file, or, where a replacement would change what the file is (its other names,
// its owner, its extended attributes), an overwrite in place guarded by a backup copy.
#include "document/TextFile.h"

#include "base/FileDescriptor.h"
#include "document/LineArray.h"
#include "document/TextFormat.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <new>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/xattr.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace zephyrum {

namespace {

namespace fs = std::filesystem;

// As many links as the system itself follows before it reports a loop.
constexpr int kMaxLinkHops = 40;
// Random letters after the prefix of a temporary name.
constexpr std::size_t kRandomLetters = 6;
// A backup's name is a temporary name with this mark, so a cleanup never takes it for a leftover.
constexpr char kBackupMark = '~';
// Lines go out through a buffer of a few megabytes: few system calls, little extra memory.
constexpr std::size_t kChunk = std::size_t(4) << 20;
// Replaced files at least this large are freed off the saving thread.
constexpr off_t kReleaseAside = off_t(8) << 20;

std::string systemReason(int error)
{
    return std::strerror(error);
}

// The end of path's chain of symbolic links; false with errno ELOOP when the chain does not end.
bool resolveLinks(const std::string &path, std::string &target)
{
    fs::path p = path;
    std::error_code ec;
    for (int hops = 0; fs::is_symlink(fs::symlink_status(p, ec)); ++hops) {
        if (hops == kMaxLinkHops) {
            errno = ELOOP;
            return false;
        }
        const fs::path next = fs::read_symlink(p, ec);
        if (ec) {
            errno = ec.value();
            return false;
        }
        p = next.is_absolute() ? next : p.parent_path() / next;
    }
    target = p.string();
    return true;
}

mode_t currentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Whether this user may write the file. The superuser is held to the owner's write bit, so that
// a file someone made read-only stays so.
bool mayWrite(const std::string &path, const struct stat &st)
{
    if (::geteuid() == 0 && (st.st_mode & S_IWUSR) == 0) {
        errno = EACCES;
        return false;
    }
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

// Whether a new file of ours could carry the file's group.
bool mayKeepGroup(const struct stat &st)
{
    if (::geteuid() == 0 || st.st_gid == ::getegid())
        return true;
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(count > 0 ? std::size_t(count) : 0);
    if (count > 0 && ::getgroups(count, groups.data()) == count)
        for (gid_t g : groups)
            if (g == st.st_gid)
                return true;
    return false;
}

// Extended attributes (ACLs among them) that a new file would not get. The security label is
// left out: a file created in the same folder receives the folder's label.
bool hasExtendedAttributes(const std::string &path)
{
    const ssize_t size = ::listxattr(path.c_str(), nullptr, 0);
    if (size <= 0)
        return false;
    std::string names(std::size_t(size), '\0');
    const ssize_t got = ::listxattr(path.c_str(), names.data(), names.size());
    if (got <= 0)
        return got != 0;
    for (std::size_t at = 0; at < std::size_t(got);) {
        const std::string_view name(names.data() + at);
        if (!name.empty() && name != "security.selinux")
            return true;
        at += name.size() + 1;
    }
    return false;
}

std::uint32_t nameHash(std::string_view name)
{
    std::uint32_t h = 2166136261u;
    for (unsigned char c : name)
        h = (h ^ c) * 16777619u;
    return h;
}

std::string randomLetters()
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<int> pick(0, int(sizeof kLetters) - 2);
    std::string out;
    for (std::size_t i = 0; i < kRandomLetters; ++i)
        out += kLetters[pick(generator)];
    return out;
}

// Creates a new file named prefix + random letters (+ suffix) and locks it, so that a cleanup
// by another save knows it is in use. Returns the descriptor, or -1 with errno set.
int createNamed(const std::string &prefix, const std::string &suffix, std::string &name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = prefix + randomLetters() + suffix;
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) {
            ::flock(fd, LOCK_EX);
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

// Gives the unnamed file open on fd the name prefix + random letters.
bool linkUnnamed(int fd, const std::string &prefix, std::string &name)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = prefix + randomLetters();
        if (::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0 ||
            ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno != EEXIST)
            return false;
    }
    errno = EEXIST;
    return false;
}

// Removes temporary files of earlier saves of the same file that were interrupted: ours, regular,
// and not locked by a save still running.
void removeLeftovers(const std::string &prefix)
{
    const fs::path prefixPath = prefix;
    const std::string start = prefixPath.filename().string();
    std::error_code ec;
    for (fs::directory_iterator it(prefixPath.parent_path().empty() ? "." : prefixPath.parent_path(), ec),
         end;
         !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() != start.size() + kRandomLetters || name.compare(0, start.size(), start) != 0)
            continue;
        CFileDescriptor fd(::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat st;
        if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0)
            ::unlink(it->path().c_str());
    }
}

// Closes the file on a short-lived thread of its own; closes it here when no thread can start.
void releaseAside(int fd)
{
    if (fd < 0)
        return;
    try {
        std::thread([fd] { ::close(fd); }).detach();
    } catch (const std::system_error &) {
        ::close(fd);
    }
}

void syncFolder(const fs::path &folder)
{
    CFileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        ::fsync(dir.get());
}

std::uint64_t savedSize(const CLineArray &lines, std::string_view eol)
{
    std::uint64_t total = std::uint64_t(lines.lineCount()) * eol.size();
    lines.forEachText(0, lines.lineCount(), [&total](std::string_view text) { total += text.size(); });
    return total;
}

// Writes all of the pieces, going on after a short write; false with errno set.
bool writeVectors(int fd, std::vector<iovec> &pieces)
{
    std::size_t next = 0;
    while (next < pieces.size()) {
        const int count = static_cast<int>(std::min<std::size_t>(pieces.size() - next, IOV_MAX));
        const ssize_t n = ::writev(fd, pieces.data() + next, count);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        auto left = static_cast<std::size_t>(n);
        while (next < pieces.size() && left >= pieces[next].iov_len)
            left -= pieces[next++].iov_len;
        if (left > 0) {
            pieces[next].iov_base = static_cast<char *>(pieces[next].iov_base) + left;
            pieces[next].iov_len -= left;
        }
    }
    pieces.clear();
    return true;
}

// Writes every line with its line end at fd's current offset, in large writev calls: a run of
// lines that still lie in the bytes read from disk with this line end between them goes out
// straight from there, and short pieces are gathered in a buffer. False with errno set.
bool writeLines(int fd, const CLineArray &lines, std::string_view eol)
{
    // Pieces shorter than this are copied, so a heavily edited text still writes in big blocks.
    constexpr std::size_t kDirect = 4096;
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[kChunk]);
    std::vector<iovec> pieces;
    try {
        pieces.reserve(IOV_MAX);
    } catch (const std::bad_alloc &) {
        buffer.reset();
    }
    if (!buffer) {
        errno = ENOMEM;
        return false;
    }
    std::size_t used = 0;
    auto flush = [&] {
        used = 0;
        return writeVectors(fd, pieces);
    };
    auto put = [&](const char *data, std::size_t size) {
        if (size == 0)
            return true;
        if (size >= kDirect) {
            if (pieces.size() == IOV_MAX && !flush())
                return false;
            pieces.push_back({const_cast<char *>(data), size});
            return true;
        }
        char *at = buffer.get() + used;
        bool joins = !pieces.empty() && static_cast<char *>(pieces.back().iov_base) + pieces.back().iov_len == at;
        if (used + size > kChunk || (!joins && pieces.size() == IOV_MAX)) {
            if (!flush())
                return false;
            at = buffer.get();
            joins = false;
        }
        std::memcpy(at, data, size);
        used += size;
        if (joins)
            pieces.back().iov_len += size;
        else
            pieces.push_back({at, size});
        return true;
    };
    // Line ends between two lines still in the bytes read are checked in place; the adopted
    // block they lie in is looked up once per block, not once per line.
    std::string_view block;
    auto readEndsBetween = [&](const char *end, const char *next) {
        if (next != end + eol.size())
            return false;
        const std::less<const char *> before;
        if (block.empty() || before(end, block.data()) || before(block.data() + block.size(), next))
            block = lines.adoptedBlockAt(end);
        if (block.empty() || before(block.data() + block.size(), next))
            return false;
        for (std::size_t k = 0; k < eol.size(); ++k)
            if (end[k] != eol[k])
                return false;
        return true;
    };
    bool inRun = false;
    bool failed = false;
    const char *runStart = nullptr;
    const char *runEnd = nullptr;
    lines.forEachText(0, lines.lineCount(), [&](std::string_view text) {
        if (failed)
            return;
        if (inRun && runEnd && readEndsBetween(runEnd, text.data())) {
            runEnd = text.data() + text.size();
            return;
        }
        if (inRun && (!put(runStart, std::size_t(runEnd - runStart)) || !put(eol.data(), eol.size()))) {
            failed = true;
            return;
        }
        inRun = true;
        runStart = text.data();
        runEnd = text.data() + text.size();
    });
    if (failed)
        return false;
    if (inRun && (!put(runStart, std::size_t(runEnd - runStart)) || !put(eol.data(), eol.size())))
        return false;
    return flush();
}

// Copies the whole of from into to, both from their start; false with errno set.
bool copyContents(int from, int to)
{
    if (::lseek(from, 0, SEEK_SET) < 0 || ::lseek(to, 0, SEEK_SET) < 0)
        return false;
    std::vector<char> buffer(std::size_t(1) << 20);
    for (;;) {
        const ssize_t n = ::read(from, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (!writeAll(to, buffer.data(), std::size_t(n)))
            return false;
    }
}

struct SaveTarget {
    std::string path;
    fs::path folder;
    bool exists = false;
    struct stat st {};
};

// Replaces the target by a complete temporary file in its folder.
bool replaceAtomically(const SaveTarget &t, const CLineArray &lines, std::string_view eol,
                       const TextFile::SaveOptions &options, std::string &reason)
{
    const std::string prefix = TextFile::temporaryPrefix(t.path);
    std::string name; // the temporary file's name once it has one
    bool unnamed = false;
    CFileDescriptor fd;
    if (options.unnamedTemporary) {
        // Nobody sees it, and nothing is left of it if we are interrupted, until it is linked in.
        fd.reset(::open(t.folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
        unnamed = fd.get() >= 0;
        if (unnamed)
            ::flock(fd.get(), LOCK_EX);
    }
    if (!unnamed) {
        fd.reset(createNamed(prefix, {}, name));
        if (fd.get() < 0) {
            reason = systemReason(errno);
            return false;
        }
    }
    auto fail = [&](int error) {
        reason = systemReason(error);
        if (!name.empty())
            ::unlink(name.c_str());
        return false;
    };
    if (!writeLines(fd.get(), lines, eol))
        return fail(errno);
    const mode_t mode = t.exists ? (t.st.st_mode & 07777) : (0666 & ~currentUmask());
    if (t.exists && t.st.st_gid != ::getegid())
        (void)::fchown(fd.get(), uid_t(-1), t.st.st_gid); // checked beforehand; best effort when replacing
    if (::fchmod(fd.get(), mode) != 0)
        return fail(errno);
    if (::fsync(fd.get()) != 0)
        return fail(errno);
    if (unnamed && !linkUnnamed(fd.get(), prefix, name)) {
        if (errno == EEXIST)
            return fail(errno);
        // Linking an unnamed file may need /proc or a privilege this process lacks: write a named one.
        TextFile::SaveOptions named = options;
        named.unnamedTemporary = false;
        return replaceAtomically(t, lines, eol, named, reason);
    }
    // Freeing a large replaced file's blocks takes a while: hold it open across the rename, and
    // let a thread of its own drop the last reference, so the save does not wait for that.
    CFileDescriptor replaced;
    if (t.exists && t.st.st_size >= kReleaseAside)
        replaced.reset(::open(t.path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (::rename(name.c_str(), t.path.c_str()) != 0)
        return fail(errno);
    name.clear();
    fd.close();
    releaseAside(replaced.release());
    // Make the rename itself durable; a failure here no longer endangers the old contents.
    syncFolder(t.folder);
    return true;
}

// Overwrites the target in place after a flushed backup copy, which puts it back when the
// overwrite fails.
bool overwriteInPlace(const SaveTarget &t, const CLineArray &lines, std::string_view eol, std::string &reason)
{
    CFileDescriptor fd(::open(t.path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
    struct stat now;
    if (fd.get() < 0 || ::fstat(fd.get(), &now) != 0) {
        reason = systemReason(errno);
        return false;
    }
    if (now.st_ino != t.st.st_ino || now.st_dev != t.st.st_dev) {
        reason = "The file was replaced while it was saved";
        return false;
    }
    std::string backupName;
    CFileDescriptor backup(
        createNamed(TextFile::temporaryPrefix(t.path), std::string(1, kBackupMark), backupName));
    if (backup.get() < 0 || !copyContents(fd.get(), backup.get()) || ::fsync(backup.get()) != 0) {
        reason = "Could not write a backup copy: " + systemReason(errno);
        if (backup.get() >= 0)
            ::unlink(backupName.c_str());
        return false;
    }
    const std::uint64_t size = savedSize(lines, eol);
    // Claim the space first (without changing the file's size), so that a full disk stops the save
    // before the file is touched.
    if (size > std::uint64_t(now.st_size) && ::fallocate(fd.get(), FALLOC_FL_KEEP_SIZE, 0, off_t(size)) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS) {
        reason = systemReason(errno);
        ::unlink(backupName.c_str());
        return false;
    }
    if (::lseek(fd.get(), 0, SEEK_SET) == 0 && writeLines(fd.get(), lines, eol) &&
        ::ftruncate(fd.get(), off_t(size)) == 0 && ::fsync(fd.get()) == 0) {
        ::unlink(backupName.c_str());
        syncFolder(t.folder);
        return true;
    }
    reason = systemReason(errno);
    if (copyContents(backup.get(), fd.get()) && ::ftruncate(fd.get(), now.st_size) == 0 &&
        ::fsync(fd.get()) == 0)
        ::unlink(backupName.c_str());
    else
        reason += "\nThe original contents are kept in \"" + backupName + "\"";
    return false;
}

} // namespace

namespace TextFile {

std::string temporaryPrefix(const std::string &target)
{
    const fs::path p = target;
    char hash[16];
    std::snprintf(hash, sizeof hash, "%08x", unsigned(nameHash(p.filename().string())));
    return (p.parent_path() / (std::string(".zephyrum-") + hash + "-")).string();
}

bool isWriteProtected(const std::string &path)
{
    std::string target;
    struct stat st;
    if (!resolveLinks(path, target) || ::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    return !mayWrite(target, st);
}

bool writeLines(const CLineArray &lines, std::string_view eol, const std::function<bool(std::string_view)> &put)
{
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[kChunk]);
    if (!buffer) {
        errno = ENOMEM;
        return false;
    }
    std::size_t used = 0;
    bool failed = false;
    lines.forEachText(0, lines.lineCount(), [&](std::string_view text) {
        if (failed)
            return;
        if (used + text.size() + eol.size() > kChunk) {
            if (!put({buffer.get(), used})) {
                failed = true;
                return;
            }
            used = 0;
        }
        if (text.size() + eol.size() > kChunk) {
            if (!put(text)) {
                failed = true;
                return;
            }
        } else if (!text.empty()) {
            std::memcpy(buffer.get() + used, text.data(), text.size());
            used += text.size();
        }
        std::memcpy(buffer.get() + used, eol.data(), eol.size());
        used += eol.size();
    });
    return !failed && (used == 0 || put({buffer.get(), used}));
}

bool write(const std::string &path, const CLineArray &lines, std::int32_t format, std::string &reason,
           const SaveOptions &options)
{
    SaveTarget t;
    if (!resolveLinks(path, t.path)) {
        reason = systemReason(errno);
        return false;
    }
    t.folder = fs::path(t.path).parent_path();
    if (t.folder.empty())
        t.folder = ".";
    t.exists = ::stat(t.path.c_str(), &t.st) == 0;
    if (!t.exists && errno != ENOENT) {
        reason = systemReason(errno);
        return false;
    }
    if (t.exists && S_ISDIR(t.st.st_mode)) {
        reason = systemReason(EISDIR);
        return false;
    }
    if (t.exists && !S_ISREG(t.st.st_mode)) {
        reason = "Not a regular file";
        return false;
    }
    removeLeftovers(TextFile::temporaryPrefix(t.path));
    const std::string_view eol = TextFormat::saveLineEnd(format);
    if (!t.exists || options.replaceReadOnly)
        return replaceAtomically(t, lines, eol, options, reason);
    if (!mayWrite(t.path, t.st)) {
        reason = "The file is read-only for you (" + systemReason(errno) + ")";
        return false;
    }
    // A new file would be a different file: other names would keep the old text, and the owner,
    // group, ACLs or attributes might not come along.
    if (t.st.st_nlink > 1 || t.st.st_uid != ::geteuid() || !mayKeepGroup(t.st) ||
        hasExtendedAttributes(t.path))
        return overwriteInPlace(t, lines, eol, reason);
    return replaceAtomically(t, lines, eol, options, reason);
}

} // namespace TextFile

} // namespace zephyrum
