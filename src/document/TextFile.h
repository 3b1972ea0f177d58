#pragma once
// Text files on disk: reading a file whole and splitting it into lines while recognising its
// line-end format, and saving lines safely (a new file renamed over the old one).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace zephyrum {

class CLineArray;

// What identifies one version of a file on disk: its modification time to the nanosecond and its
// size. Unknown when the file could not be examined.
struct CFileStamp {
    bool known = false;
    std::int64_t mtimeNs = 0;
    std::int64_t size = 0;

    static CFileStamp of(const std::string &path);
    friend bool operator==(const CFileStamp &, const CFileStamp &) = default;
};

namespace TextFile {

// Splits bytes into lines, which borrow their text from the block (the lines take it over).
// Every CR, LF or CR LF ends a line; a final line end adds no empty line; no bytes at all make one
// empty line. Returns the format: the kind of the last line end, "UNIX" without any.
// Throws std::length_error when a line or the line count exceeds what positions can address.
std::int32_t split(std::unique_ptr<char[]> block, std::size_t size, CLineArray &lines);
// The same for bytes the caller keeps (they are copied once).
std::int32_t split(std::string_view bytes, CLineArray &lines);

// Reads a whole regular file into lines. On failure returns false, leaves the lines as they were
// and sets reason to why (the system's words where there are some).
bool read(const std::string &path, CLineArray &lines, std::int32_t &format, std::string &reason);

// The file's bytes: every line followed by the format's line end (the last line too).
std::string bytes(const CLineArray &lines, std::int32_t format);

// Writes every line with the format's line end to a temporary file in the target's folder, flushes
// it to disk and renames it over the target, keeping the target's permission bits (the target of a
// symbolic link is what gets replaced). On failure the original file is untouched, the temporary
// file is removed, and reason says why.
bool write(const std::string &path, const CLineArray &lines, std::int32_t format, std::string &reason);

} // namespace TextFile

} // namespace zephyrum
