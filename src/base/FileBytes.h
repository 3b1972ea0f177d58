#pragma once
// Reading a whole file without trusting anything the file system says about it: a FIFO or a device
// must not block or run the reader out of memory, and a file that reports size 0 (those under /proc
// and on some FUSE mounts) may still have content.
#include <cstddef>
#include <memory>
#include <string>

namespace zephyrum {

// Closes a descriptor on every path out of a function.
class CFileDescriptor {
public:
    explicit CFileDescriptor(int fd = -1) : m_fd(fd) {}
    ~CFileDescriptor();
    CFileDescriptor(const CFileDescriptor &) = delete;
    CFileDescriptor &operator=(const CFileDescriptor &) = delete;
    int get() const { return m_fd; }
    // Closes now, reporting the error close() gives (a delayed write failure shows up here).
    int close();

private:
    int m_fd;
};

struct CFileBytes {
    std::unique_ptr<char[]> data; // never null after a successful read, even for an empty file
    std::size_t size = 0;
};

// Reads a regular file to its end. The file is opened without blocking and its type checked on the
// open descriptor before any byte is read, so naming a FIFO, a device or a folder fails at once.
// Fails too when the file holds more than `maxSize` bytes. On failure reason says why (the system's
// words where there are some).
bool readRegularFile(const std::string &path, std::size_t maxSize, CFileBytes &out, std::string &reason);

} // namespace zephyrum
