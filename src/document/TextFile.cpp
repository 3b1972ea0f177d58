/*
 * Turns files into line arrays and back. A stamp identifies one version of a file on disk. split
 * and read run a line scanner over a byte block, then hand the block to the lines, which borrow
 * their text from it. bytes joins lines into one string. The scanner sees every byte before finish
 * gets the total size, and the storage is adopted only after that.
 */
#include "document/TextFile.h"

#include "base/FileBytes.h"
#include "document/LineArray.h"
#include "document/LineScanner.h"
#include "document/TextFormat.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace zephyrum {

CFileStamp CFileStamp::of(const std::string &path)
{
    struct stat st;
    // An empty path or a failed stat gives the default, unknown stamp.
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return {};
    // Seconds and nanoseconds become one count, e.g. 2 s and 5 ns give 2000000005.
    return {true, std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, std::int64_t(st.st_size)};
}

namespace TextFile {

std::int32_t split(std::unique_ptr<char[]> block, std::size_t size, CLineArray &lines)
{
    CLineScanner scanner(lines);
    scanner.scan(block.get(), 0, size);
    const std::int32_t format = scanner.finish(size);
    lines.adoptStorage(std::move(block), size);
    return format;
}

std::int32_t split(std::string_view bytes, CLineArray &lines)
{
    // At least one byte is allocated so that empty input still yields a block to adopt.
    std::unique_ptr<char[]> block(new char[bytes.size() ? bytes.size() : 1]);
    if (!bytes.empty())
        std::memcpy(block.get(), bytes.data(), bytes.size());
    return split(std::move(block), bytes.size(), lines);
}

bool read(const std::string &path, CLineArray &lines, std::int32_t &format, std::string &reason)
{
    // The lines are found while the file is read, each piece while it is still in the cache.
    CFileBytes file;
    // Lines are built here and moved into lines only on success, so any failure leaves the
    // caller's lines as they were.
    CLineArray loaded;
    CLineScanner scanner(loaded);
    try {
        if (!readRegularFile(path, SIZE_MAX, file, reason,
                             [&](const char *data, std::size_t from, std::size_t to) { scanner.scan(data, from, to); }))
            return false;
        format = scanner.finish(file.size);
        loaded.adoptStorage(std::move(file.data), file.size);
        lines = std::move(loaded);
    } catch (const std::length_error &) {
        reason = "The file has more lines, or longer lines, than can be edited";
        return false;
    } catch (const std::bad_alloc &) {
        reason = "Not enough memory to read the file";
        return false;
    }
    return true;
}

std::string bytes(const CLineArray &lines, std::int32_t format)
{
    const std::string_view eol = TextFormat::saveLineEnd(format);
    std::size_t total = 0;
    for (std::int32_t i = 0; i < lines.lineCount(); ++i)
        total += std::size_t(lines.length(i)) + eol.size();
    std::string out;
    out.reserve(total);
    writeLines(lines, eol, [&out](std::string_view piece) {
        out.append(piece);
        return true;
    });
    return out;
}

} // namespace TextFile

} // namespace zephyrum
