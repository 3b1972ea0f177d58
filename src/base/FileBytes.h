#pragma once
// Reading a whole file without trusting anything the file system says about it: a FIFO or a device
// must not block or run the reader out of memory, and a file that reports size 0 (those under /proc
// and on some FUSE mounts) may still have content.
#include "base/FileDescriptor.h"

#include <cstddef>
#include <functional>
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
// With onBytes, the file is read in pieces of about a megabyte and onBytes(data, from, to) is told
// of each piece as it arrives, so the caller can look at the bytes while they are in the cache;
// data is the start of the whole block, which moves only when the file grew while being read.
bool readRegularFile(const std::string &path, std::size_t maxSize, CFileBytes &out, std::string &reason,
                     const std::function<void(const char *data, std::size_t from, std::size_t to)> &onBytes = {});

} // namespace zephyrum
