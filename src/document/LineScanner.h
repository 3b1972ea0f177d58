#pragma once
// Splitting the bytes of a file into lines as they arrive: every CR, LF or CR LF ends a line, a
// final line end adds no empty line and no bytes at all make one empty line. The scan looks at
// 32 or 16 bytes at a time where the processor allows, and can be fed piece by piece right
// after each read, while the bytes are still in the cache. The lines borrow their text from the
// caller's block, which the line array adopts when the scan is done.
#include <cstddef>
#include <cstdint>

namespace zephyrum {

class CLineArray;

class CLineScanner {
public:
    explicit CLineScanner(CLineArray &lines) : m_lines(lines) {}

    // Scans bytes [from, to) of data; data is the same block on every call and what lies before
    // `from` has been scanned. A different block starts over (the caller had to move the bytes).
    // Throws std::length_error when a line or the line count passes what positions can address.
    void scan(const char *data, std::size_t from, std::size_t to);
    // Ends the last line at size; returns the format: the kind of the last line end, "UNIX"
    // without any.
    std::int32_t finish(std::size_t size);

private:
    void restart(const char *data);
    // The line end at p (a CR or an LF).
    void lineEnd(std::size_t p);
    // Ends the current line at p with a line end of n bytes.
    void endLine(std::size_t p, std::size_t n);

    CLineArray &m_lines;
    const char *m_data = nullptr;
    std::size_t m_start = 0;            // where the current line begins
    std::size_t m_cr = SIZE_MAX;        // a CR whose line waits to learn whether an LF follows
    std::int32_t m_format = 0;
};

} // namespace zephyrum
