#include "document/TextFile.h"

#include "base/FileBytes.h"
#include "document/LineArray.h"
#include "document/TextFormat.h"

#include <cerrno>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace zephyrum {

namespace {

// The number of LF bytes, sixteen at a time where the processor allows.
std::size_t countLineFeeds(const char *data, std::size_t size)
{
    std::size_t count = 0;
    std::size_t i = 0;
#ifdef __SSE2__
    const __m128i lf = _mm_set1_epi8('\n');
    for (; i + 16 <= size; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
        count += static_cast<std::size_t>(__builtin_popcount(
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf)))));
    }
#endif
    for (; i < size; ++i)
        count += data[i] == '\n';
    return count;
}

} // namespace

CFileStamp CFileStamp::of(const std::string &path)
{
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return {};
    return {true, std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, std::int64_t(st.st_size)};
}

namespace TextFile {

std::int32_t split(std::unique_ptr<char[]> block, std::size_t size, CLineArray &lines)
{
    const char *data = block.get();
    // One counting pass sizes the array, so it never grows while it fills.
    const std::size_t lineFeeds = countLineFeeds(data, size);
    if (lineFeeds >= std::size_t(INT32_MAX))
        throw std::length_error("too many lines");
    lines.clear();
    lines.reserve(lineFeeds + 1);
    lines.adoptStorage(std::move(block), size);

    auto add = [&](std::size_t from, std::size_t to) {
        if (std::size_t(lines.lineCount()) >= std::size_t(INT32_MAX))
            throw std::length_error("too many lines");
        lines.appendBorrowedLine(std::string_view(data + from, to - from));
    };

    std::int32_t format = TextFormat::Unix;
    std::size_t pos = 0;
    if (!std::memchr(data, '\r', size)) {
        // No CR anywhere (the common case): lines end at each LF.
        while (pos < size) {
            const char *lf = static_cast<const char *>(std::memchr(data + pos, '\n', size - pos));
            const std::size_t end = lf ? std::size_t(lf - data) : size;
            add(pos, end);
            pos = end + 1;
        }
        if (size == 0)
            lines.appendBorrowedLine({});
        return format;
    }
    while (pos < size) {
        // The segment up to the next LF; CRs inside it are Mac breaks, one right before the LF
        // makes a DOS break.
        const char *lf = static_cast<const char *>(std::memchr(data + pos, '\n', size - pos));
        const std::size_t segEnd = lf ? std::size_t(lf - data) : size;
        std::size_t start = pos;
        while (start < segEnd) {
            const char *cr = static_cast<const char *>(std::memchr(data + start, '\r', segEnd - start));
            if (!cr)
                break;
            const std::size_t at = std::size_t(cr - data);
            add(start, at);
            start = at + 1;
            if (lf && start == segEnd) {
                format = TextFormat::Dos;
                start = segEnd + 1;
                break;
            }
            format = TextFormat::Mac;
        }
        if (start > segEnd) { // the segment ended with a CR LF
            pos = start;
            continue;
        }
        if (lf) {
            add(start, segEnd);
            format = TextFormat::Unix;
            pos = segEnd + 1;
        } else {
            if (start < size)
                add(start, size);
            pos = size;
        }
    }
    if (size == 0)
        lines.appendBorrowedLine({});
    return format;
}

std::int32_t split(std::string_view bytes, CLineArray &lines)
{
    std::unique_ptr<char[]> block(new char[bytes.size() ? bytes.size() : 1]);
    if (!bytes.empty())
        std::memcpy(block.get(), bytes.data(), bytes.size());
    return split(std::move(block), bytes.size(), lines);
}

bool read(const std::string &path, CLineArray &lines, std::int32_t &format, std::string &reason)
{
    CFileBytes file;
    if (!readRegularFile(path, SIZE_MAX, file, reason))
        return false;
    std::unique_ptr<char[]> block = std::move(file.data);
    const std::size_t size = file.size;
    try {
        CLineArray loaded;
        format = split(std::move(block), size, loaded);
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
