#pragma once
// Reading a whole file without trusting anything the file system says about it: a FIFO or a device
// must not block or run the reader out of memory, and a file that reports size 0 (those under /proc
// and on some FUSE mounts) may still have content.
#include "base/FileDescriptor.h"

#include <cstddef>
#include <memory>
#include <string>

namespace zephyrum {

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
