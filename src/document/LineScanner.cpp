/*
 * Splits a text buffer into lines held in m_lines as views borrowed from that buffer, and notes
 * which line end was used. scan can be called repeatedly on later ranges of the same buffer; a
 * different data pointer restarts at offset 0. Every CR and LF found goes to lineEnd, first
 * through the SSE2 or AVX2 loops on x86 and then through a byte loop for the rest. lineEnd holds a
 * CR back until the next line end or finish shows whether an LF follows. finish flushes that CR,
 * adds the final line, and returns the format of the last line end seen.
 */
#include "document/LineScanner.h"

#include "document/LineArray.h"
#include "document/TextFormat.h"

#include <string_view>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ZEPHYRUM_SCAN_X86 1
#endif

namespace zephyrum {

namespace {

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

#ifdef ZEPHYRUM_SCAN_X86

// Calls end(p) for every CR and LF in [from, to) in order, 16 bytes at a time; returns where the
// plain loop must go on.
template <typename End>
std::size_t scanSse2(const char *data, std::size_t from, std::size_t to, End &&end)
{
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    std::size_t i = from;
    // Bit k of mask is set when byte i + k is CR or LF. ctz takes the lowest bit and mask &= mask
    // - 1 clears it, so line ends are reported in order.
    for (; i + 16 <= to; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
        auto mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, cr))));
        while (mask) {
            end(i + static_cast<std::size_t>(__builtin_ctz(mask)));
            mask &= mask - 1;
        }
    }
    return i;
}

// The same, 32 bytes at a time.
template <typename End>
__attribute__((target("avx2"))) std::size_t scanAvx2(const char *data, std::size_t from, std::size_t to, End &&end)
{
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i cr = _mm256_set1_epi8('\r');
    std::size_t i = from;
    for (; i + 32 <= to; i += 32) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(data + i));
        auto mask = static_cast<std::uint32_t>(
            _mm256_movemask_epi8(_mm256_or_si256(_mm256_cmpeq_epi8(bytes, lf), _mm256_cmpeq_epi8(bytes, cr))));
        while (mask) {
            end(i + static_cast<std::size_t>(__builtin_ctz(mask)));
            mask &= mask - 1;
        }
    }
    return i;
}

bool haveAvx2()
{
    // The CPU check runs once, on the first call.
    static const bool yes = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return yes;
}

#endif

} // namespace

void CLineScanner::restart(const char *data)
{
    m_lines.clear();
    m_data = data;
    m_start = 0;
    // SIZE_MAX means no CR is waiting.
    m_cr = SIZE_MAX;
    m_format = TextFormat::Unix;
}

inline void CLineScanner::endLine(std::size_t p, std::size_t n)
{
    // The line's text leaves out its terminator, whose length n is stored with it. Example: in
    // "ab\r\ncd" the LF at 3 ends the CR waiting at 2 as endLine(2, 2), so the line is "ab" and
    // m_start becomes 4.
    m_lines.appendBorrowedLine(std::string_view(m_data + m_start, p - m_start), n);
    m_start = p + n;
}

inline void CLineScanner::lineEnd(std::size_t p)
{
    // A CR's line is added at the next line end or at the finish, when it is known whether an LF
    // follows (the LF may come with the next piece).
    if (m_cr != SIZE_MAX) {
        const std::size_t cr = m_cr;
        m_cr = SIZE_MAX;
        // Only an LF directly after the CR makes a CRLF. Otherwise the CR ends its own line, and
        // the current byte is then handled on its own.
        if (p == cr + 1 && m_data[p] == '\n') {
            endLine(cr, 2);
            m_format = TextFormat::Dos;
            return;
        }
        endLine(cr, 1);
    }
    if (m_data[p] == '\n') {
        endLine(p, 1);
        // m_format always holds the kind of the latest line end, so a mixed file reports its last
        // one.
        m_format = TextFormat::Unix;
    } else {
        m_cr = p;
        m_format = TextFormat::Mac;
    }
}

void CLineScanner::scan(const char *data, std::size_t from, std::size_t to)
{
    if (data != m_data) {
        restart(data);
        from = 0;
    }
    std::size_t i = from;
    auto end = [this](std::size_t p) { lineEnd(p); };
#ifdef ZEPHYRUM_SCAN_X86
    // The vector loops return the first byte not covered by a full block, and the byte loop
    // finishes the tail.
    i = haveAvx2() ? scanAvx2(data, i, to, end) : scanSse2(data, i, to, end);
#endif
    for (; i < to; ++i)
        if (isLineEnd(data[i]))
            lineEnd(i);
}

std::int32_t CLineScanner::finish(std::size_t size)
{
    if (!m_data)
        restart(nullptr);
    if (m_cr != SIZE_MAX) {
        endLine(m_cr, 1);
        m_cr = SIZE_MAX;
    }
    // Text after the last line end becomes a line with a terminator length of 0, and an empty
    // buffer still gives one empty line. A buffer ending in a line end adds no empty line after
    // it.
    if (m_start < size || size == 0)
        m_lines.appendBorrowedLine(std::string_view(m_data + m_start, size - m_start), 0);
    return m_format;
}

} // namespace zephyrum
