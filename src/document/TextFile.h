#pragma once
// Text files on disk: reading a file whole and splitting it into lines while recognising its
// line-end format, and saving lines safely.
#include <cstdint>
#include <functional>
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
// The file's bytes for uploads and in-memory copies: every line followed by eol, handed to put in
// pieces. A local save writes the same bytes straight to its file in large writev calls.
// Stops with false as soon as put fails.
bool writeLines(const CLineArray &lines, std::string_view eol, const std::function<bool(std::string_view)> &put);

// How a save may go about its work.
struct SaveOptions {
    // The user agreed to replace a file they may not write: a new file takes its place.
    bool replaceReadOnly = false;
    // Write into an unnamed temporary file where the file system offers one (off: always a named
    // one, as on file systems without them).
    bool unnamedTemporary = true;
};

// Writes every line with the format's line end over the file at path (the end of its chain of
// symbolic links; a loop is an error). A file this user may not write is refused. A file with
// other names (hard links), another owner, or extended attributes keeps its identity: a backup
// copy is written and flushed first, then the file is overwritten in place and the backup
// removed. Any other file is replaced atomically by a complete, flushed temporary file that keeps
// its permission bits. On failure the original's contents are kept, nothing of ours is left
// behind (except a backup that could not be put back, named in reason), and reason says why.
bool write(const std::string &path, const CLineArray &lines, std::int32_t format, std::string &reason,
           const SaveOptions &options = {});

// True when path (followed through symbolic links) is an existing file this user may not write.
// The superuser may write only files whose owner may.
bool isWriteProtected(const std::string &path);

// Where the named temporary files of saves of target begin: a short hidden name in the same
// folder, whatever the length of target's own name. Files with this prefix that no running save
// holds are leftovers of interrupted saves and are removed by the next save of target.
std::string temporaryPrefix(const std::string &target);

} // namespace TextFile

} // namespace zephyrum
