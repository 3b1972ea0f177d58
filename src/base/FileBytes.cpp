#include "base/FileBytes.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace zephyrum {

namespace {

// What a file reporting no size is read in at first; the block doubles from there.
constexpr std::size_t kFirstGuess = 64 * 1024;
// The piece read at a time for a caller that looks at the bytes as they come: small enough to
// stay in the processor's cache until it has been looked at.
constexpr std::size_t kPiece = 1024 * 1024;

bool grow(CFileBytes &bytes, std::size_t &capacity, std::size_t maxSize)
{
    const std::size_t wanted = std::min(std::max(capacity * 2, kFirstGuess), maxSize + 1);
    std::unique_ptr<char[]> bigger(new (std::nothrow) char[wanted]);
    if (!bigger)
        return false;
    if (bytes.size)
        std::memcpy(bigger.get(), bytes.data.get(), bytes.size);
    bytes.data = std::move(bigger);
    capacity = wanted;
    return true;
}

} // namespace

bool readRegularFile(const std::string &path, std::size_t maxSize, CFileBytes &out, std::string &reason,
                     const std::function<void(const char *data, std::size_t from, std::size_t to)> &onBytes)
{
    maxSize = std::min(maxSize, SIZE_MAX / 2); // one more than it must still be a size
    CFileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) {
        reason = std::strerror(errno);
        return false;
    }
    struct stat st;
    if (::fstat(fd.get(), &st) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        reason = std::strerror(EISDIR);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        reason = "Not a regular file";
        return false;
    }
    const auto reported = static_cast<std::size_t>(st.st_size);
    if (reported > maxSize) {
        reason = "The file is too large";
        return false;
    }
    CFileBytes bytes;
    // One byte more than reported, so that the read which finds the end needs no second block.
    std::size_t capacity = reported + 1;
    bytes.data.reset(new (std::nothrow) char[capacity]);
    if (!bytes.data) {
        reason = "Not enough memory to read the file";
        return false;
    }
    while (true) {
        if (bytes.size == capacity) {
            if (capacity > maxSize) {
                reason = "The file is too large";
                return false;
            }
            if (!grow(bytes, capacity, maxSize)) {
                reason = "Not enough memory to read the file";
                return false;
            }
        }
        const std::size_t room = capacity - bytes.size;
        const ssize_t n = ::read(fd.get(), bytes.data.get() + bytes.size, onBytes ? std::min(room, kPiece) : room);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            reason = std::strerror(errno);
            return false;
        }
        if (n == 0)
            break;
        bytes.size += static_cast<std::size_t>(n);
        if (onBytes)
            onBytes(bytes.data.get(), bytes.size - static_cast<std::size_t>(n), bytes.size);
    }
    out = std::move(bytes);
    return true;
}

} // namespace zephyrum
