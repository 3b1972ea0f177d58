#include "search/PlainSearch.h"

#include "base/DisplayColumns.h"

#include <QChar>

#include <algorithm>
#include <cstring>

namespace zephyrum {

namespace {

constexpr std::size_t npos = std::string_view::npos;
// Marks a byte that is not part of valid UTF-8, so that it never equals a character.
constexpr std::uint32_t kStrayByte = 0x80000000u;

bool isContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

unsigned char byteAt(std::string_view text, std::size_t pos)
{
    return static_cast<unsigned char>(text[pos]);
}

// The character at `pos`: its comparison key and its length in bytes.
struct Decoded {
    std::uint32_t key;
    std::size_t bytes;
};

Decoded decodeAt(std::string_view text, std::size_t pos, bool fold)
{
    const unsigned char b = byteAt(text, pos);
    if (b < 0x80)
        return {fold ? foldCase(b) : b, 1};
    const CharInfo info = charAt(text.substr(pos, 4), 0);
    if (!info.valid)
        return {kStrayByte | b, 1};
    return {fold ? foldCase(info.code) : info.code, static_cast<std::size_t>(info.bytes)};
}

// Whether `pos` lies between two characters (not inside a valid UTF-8 sequence).
bool isBoundary(std::string_view text, std::size_t pos)
{
    if (pos == 0 || pos >= text.size() || !isContinuation(byteAt(text, pos)))
        return true;
    const std::size_t back = std::min<std::size_t>(pos, 3);
    const std::string_view window = text.substr(pos - back, back + 4);
    return snapColumn(window, static_cast<int>(back)) == static_cast<int>(back);
}

// The start of the character that ends at `pos` (pos > 0, a boundary).
std::size_t prevCharStart(std::string_view text, std::size_t pos)
{
    const std::size_t back = std::min<std::size_t>(pos - 1, 3);
    const std::string_view window = text.substr(pos - 1 - back, back + 4);
    return pos - 1 - back + static_cast<std::size_t>(snapColumn(window, static_cast<int>(back)));
}

// How often a byte turns up in ordinary text and source code, roughly: the anchor of a search is
// the pattern byte that occurs least, so that the scan stops rarely.
int byteFrequency(unsigned char c)
{
    static const std::array<int, 256> table = [] {
        std::array<int, 256> t{};
        t.fill(3);
        for (int c = 0x80; c < 0x100; ++c)
            t[c] = 12;
        const char *order = "etaoinsrhldcumfpgwybvkxjqz"; // letters by falling frequency
        for (int i = 0; order[i]; ++i) {
            const int f = 90 - 3 * i;
            t[static_cast<unsigned char>(order[i])] = f;
            t[static_cast<unsigned char>(order[i] - 'a' + 'A')] = f / 4 + 1;
        }
        for (int c = '0'; c <= '9'; ++c)
            t[c] = 15;
        for (unsigned char c : std::string_view(" \n"))
            t[c] = 100;
        for (unsigned char c : std::string_view("\t.,;()=_-*/\"'{}"))
            t[c] = 20;
        return t;
    }();
    return table[c];
}

// How often each byte turns up in a sample of the text, weighed above the general frequencies.
class CByteCounts {
public:
    explicit CByteCounts(std::string_view text)
    {
        constexpr std::size_t windows = 16, window = 4096;
        if (text.size() <= windows * window) {
            add(text);
        } else {
            for (std::size_t i = 0; i < windows; ++i)
                add(text.substr((text.size() - window) / (windows - 1) * i, window));
        }
    }
    int score(unsigned char c) const { return m_counts[c] * 128 + byteFrequency(c); }

private:
    void add(std::string_view part)
    {
        for (unsigned char c : part)
            ++m_counts[c];
    }
    std::array<int, 256> m_counts{};
};

// The first byte of a character's UTF-8 form.
unsigned char leadByte(char32_t c)
{
    if (c < 0x80)
        return static_cast<unsigned char>(c);
    if (c < 0x800)
        return static_cast<unsigned char>(0xC0 | (c >> 6));
    if (c < 0x10000)
        return static_cast<unsigned char>(0xE0 | (c >> 12));
    return static_cast<unsigned char>(0xF0 | (c >> 18));
}

// Calls `visit` with every character that has a fold and that fold; case pairs exist only in the
// first two planes.
template <typename Visit>
void forEachFold(Visit visit)
{
    for (char32_t c = 0; c < 0x20000; ++c) {
        if (c < 0xD800 || c > 0xDFFF)
            visit(c, foldCase(c));
    }
}

std::vector<unsigned char> bytesOf(const std::array<bool, 256> &set)
{
    std::vector<unsigned char> out;
    for (int b = 0; b < 256; ++b) {
        if (set[static_cast<std::size_t>(b)])
            out.push_back(static_cast<unsigned char>(b));
    }
    return out;
}

// The lead bytes of every character whose fold is `folded`: where a character that equals it
// without regard to case can begin.
std::vector<unsigned char> foldClassLeadBytes(char32_t folded)
{
    std::array<bool, 256> seen{};
    forEachFold([&](char32_t c, char32_t f) {
        if (f == folded)
            seen[leadByte(c)] = true;
    });
    return bytesOf(seen);
}

// The same for the ASCII characters, worked out once in one pass.
const std::vector<unsigned char> &asciiFoldClass(unsigned char c)
{
    static const std::array<std::vector<unsigned char>, 128> classes = [] {
        std::array<std::array<bool, 256>, 128> seen{};
        forEachFold([&](char32_t c, char32_t f) {
            if (f < 0x80)
                seen[f][leadByte(c)] = true;
        });
        std::array<std::vector<unsigned char>, 128> out;
        for (std::size_t a = 0; a < 128; ++a)
            out[a] = bytesOf(seen[a]);
        return out;
    }();
    return classes[c];
}

unsigned char asciiLower(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c | 0x20) : c;
}

// ---- Scanning for one or two bytes, sixteen at a time ---------------------------------------------

using Bytes16 = unsigned char __attribute__((vector_size(16)));

// The index of the first set byte of a comparison result, or -1.
int firstSet(Bytes16 m)
{
    std::uint64_t lo, hi;
    std::memcpy(&lo, &m, 8);
    std::memcpy(&hi, reinterpret_cast<const char *>(&m) + 8, 8);
    if (lo)
        return __builtin_ctzll(lo) / 8;
    if (hi)
        return 8 + __builtin_ctzll(hi) / 8;
    return -1;
}

int lastSet(Bytes16 m)
{
    std::uint64_t lo, hi;
    std::memcpy(&lo, &m, 8);
    std::memcpy(&hi, reinterpret_cast<const char *>(&m) + 8, 8);
    if (hi)
        return 15 - __builtin_clzll(hi) / 8;
    if (lo)
        return 7 - __builtin_clzll(lo) / 8;
    return -1;
}

const char *findEither(const char *p, const char *end, unsigned char a, unsigned char b)
{
    while (end - p >= 16) {
        Bytes16 v;
        std::memcpy(&v, p, 16);
        const int i = firstSet(reinterpret_cast<Bytes16>((v == a) | (v == b)));
        if (i >= 0)
            return p + i;
        p += 16;
    }
    for (; p < end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c == a || c == b)
            return p;
    }
    return nullptr;
}

const char *findEitherBackward(const char *begin, const char *p, unsigned char a, unsigned char b)
{
    while (p - begin >= 16) {
        Bytes16 v;
        std::memcpy(&v, p - 16, 16);
        const int i = lastSet(reinterpret_cast<Bytes16>((v == a) | (v == b)));
        if (i >= 0)
            return p - 16 + i;
        p -= 16;
    }
    while (p > begin) {
        const auto c = static_cast<unsigned char>(*--p);
        if (c == a || c == b)
            return p;
    }
    return nullptr;
}

// The first `s` in [from, last] with p[s + offA] == a and p[s + offB] == b, or npos: two bytes of
// a pattern at their distance, which rules out far more places than one byte alone.
std::size_t findPair(const char *p, std::size_t from, std::size_t last, unsigned char a, std::size_t offA,
                     unsigned char b, std::size_t offB)
{
    std::size_t s = from;
    for (; s + 16 <= last + 1; s += 16) {
        Bytes16 va, vb;
        std::memcpy(&va, p + s + offA, 16);
        std::memcpy(&vb, p + s + offB, 16);
        const int i = firstSet(reinterpret_cast<Bytes16>((va == a) & (vb == b)));
        if (i >= 0)
            return s + static_cast<std::size_t>(i);
    }
    for (; s <= last; ++s) {
        if (static_cast<unsigned char>(p[s + offA]) == a && static_cast<unsigned char>(p[s + offB]) == b)
            return s;
    }
    return npos;
}

// The first occurrence of `pattern` at or after `from` and ending by `to` that starts and ends
// between characters.
bool findWithMemmem(std::string_view text, std::size_t from, std::size_t to, const std::string &pattern,
                    std::size_t &start, std::size_t &end)
{
    for (std::size_t p = from; p < to;) {
        const void *hit = ::memmem(text.data() + p, to - p, pattern.data(), pattern.size());
        if (!hit)
            return false;
        const auto s = static_cast<std::size_t>(static_cast<const char *>(hit) - text.data());
        if (isBoundary(text, s) && isBoundary(text, s + pattern.size())) {
            start = s;
            end = s + pattern.size();
            return true;
        }
        p = s + 1;
    }
    return false;
}

} // namespace

char32_t foldCase(char32_t code)
{
    if (code < 0x80)
        return code >= 'A' && code <= 'Z' ? code | 0x20 : code;
    return QChar::toCaseFolded(code);
}

CPlainMatcher::CPlainMatcher(std::string_view pattern, bool ignoreCase, std::string_view text) : m_pattern(pattern)
{
    const CByteCounts counts(text);
    bool ascii = true, foldsBeyondAscii = false;
    for (unsigned char c : pattern) {
        ascii = ascii && c < 0x80;
        const unsigned char l = asciiLower(c);
        foldsBeyondAscii = foldsBeyondAscii || l == 'k' || l == 's'; // the Kelvin sign, the long s
    }
    if (!ignoreCase)
        m_mode = Mode::Exact;
    else if (ascii && !foldsBeyondAscii)
        m_mode = Mode::AsciiFold;
    else
        m_mode = Mode::Fold;

    if (m_mode != Mode::Fold) {
        // The rarest byte of the pattern is the anchor.
        int best = 1 << 30;
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            const auto c = static_cast<unsigned char>(pattern[i]);
            const unsigned char l = asciiLower(c);
            const bool letter = m_mode == Mode::AsciiFold && l >= 'a' && l <= 'z';
            const int f = letter ? counts.score(l) + counts.score(static_cast<unsigned char>(l & ~0x20))
                                 : counts.score(c);
            if (f < best) {
                best = f;
                m_anchorOffset = i;
                m_anchorBytes = letter ? std::vector<unsigned char>{l, static_cast<unsigned char>(l & ~0x20)}
                                       : std::vector<unsigned char>{c};
            }
        }
        if (m_mode == Mode::Exact && pattern.size() >= 2) {
            // The next rarest byte at another place in the pattern pairs with the anchor.
            int second = 1 << 30;
            for (std::size_t i = 0; i < pattern.size(); ++i) {
                const auto c = static_cast<unsigned char>(pattern[i]);
                const int f = counts.score(c) + (c == m_anchorBytes[0] ? 1 << 20 : 0);
                if (i != m_anchorOffset && f < second) {
                    second = f;
                    m_pairOffset = i;
                }
            }
            m_hasPair = true;
        }
    } else {
        for (std::size_t pos = 0; pos < pattern.size();) {
            const Decoded d = decodeAt(pattern, pos, true);
            m_units.push_back({d.key, pos, d.bytes});
            pos += d.bytes;
        }
        // The anchor is the unit whose possible lead bytes are rarest; a character outside ASCII
        // is weighed only when the pattern has nothing else (its class costs a pass over Unicode).
        int best = 1 << 30;
        for (std::size_t i = 0; i < m_units.size(); ++i) {
            const Unit &u = m_units[i];
            if (u.key >= 0x80 && !(u.key & kStrayByte))
                continue;
            const std::vector<unsigned char> bytes =
                (u.key & kStrayByte) ? std::vector<unsigned char>{static_cast<unsigned char>(u.key)}
                                     : asciiFoldClass(static_cast<unsigned char>(u.key));
            int f = 0;
            for (unsigned char b : bytes)
                f += counts.score(b);
            if (f < best) {
                best = f;
                m_anchorUnit = i;
                m_anchorBytes = bytes;
            }
        }
        if (m_anchorBytes.empty() && !m_units.empty()) {
            m_anchorUnit = 0;
            m_anchorBytes = foldClassLeadBytes(m_units[0].key);
        }
    }
    for (unsigned char b : m_anchorBytes)
        m_isAnchor[b] = true;
}

std::size_t CPlainMatcher::nextAnchor(std::string_view text, std::size_t from, std::size_t to) const
{
    if (from >= to)
        return npos;
    const char *begin = text.data();
    const char *found = nullptr;
    if (m_anchorBytes.size() == 1)
        found = static_cast<const char *>(std::memchr(begin + from, m_anchorBytes[0], to - from));
    else if (m_anchorBytes.size() == 2)
        found = findEither(begin + from, begin + to, m_anchorBytes[0], m_anchorBytes[1]);
    else {
        for (std::size_t i = from; i < to; ++i) {
            if (m_isAnchor[byteAt(text, i)])
                return i;
        }
    }
    return found ? static_cast<std::size_t>(found - begin) : npos;
}

std::size_t CPlainMatcher::prevAnchor(std::string_view text, std::size_t from, std::size_t to) const
{
    if (from >= to)
        return npos;
    const char *begin = text.data();
    const char *found = nullptr;
    if (m_anchorBytes.size() == 1)
        found = static_cast<const char *>(::memrchr(begin + from, m_anchorBytes[0], to - from));
    else if (m_anchorBytes.size() == 2)
        found = findEitherBackward(begin + from, begin + to, m_anchorBytes[0], m_anchorBytes[1]);
    else {
        for (std::size_t i = to; i > from; --i) {
            if (m_isAnchor[byteAt(text, i - 1)])
                return i - 1;
        }
    }
    return found ? static_cast<std::size_t>(found - begin) : npos;
}

bool CPlainMatcher::matchExactAt(std::string_view text, std::size_t pos, std::size_t to) const
{
    const std::size_t n = m_pattern.size();
    if (pos + n > to)
        return false;
    if (m_mode == Mode::Exact) {
        return std::memcmp(text.data() + pos, m_pattern.data(), n) == 0 && isBoundary(text, pos) &&
               isBoundary(text, pos + n);
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (asciiLower(byteAt(text, pos + i)) != asciiLower(static_cast<unsigned char>(m_pattern[i])))
            return false;
    }
    return true;
}

bool CPlainMatcher::matchAround(std::string_view text, std::size_t at, std::size_t to, std::size_t &start,
                                std::size_t &end) const
{
    if (m_mode != Mode::Fold) {
        if (at < m_anchorOffset || !matchExactAt(text, at - m_anchorOffset, to))
            return false;
        start = at - m_anchorOffset;
        end = start + m_pattern.size();
        return true;
    }
    if (!isBoundary(text, at))
        return false;
    std::size_t pos = at;
    for (std::size_t i = m_anchorUnit; i < m_units.size(); ++i) {
        if (pos >= to)
            return false;
        const Decoded d = decodeAt(text, pos, true);
        if (d.key != m_units[i].key || pos + d.bytes > to)
            return false;
        pos += d.bytes;
    }
    end = pos;
    pos = at;
    for (std::size_t i = m_anchorUnit; i > 0; --i) {
        if (pos == 0)
            return false;
        const std::size_t prev = prevCharStart(text, pos);
        if (decodeAt(text, prev, true).key != m_units[i - 1].key)
            return false;
        pos = prev;
    }
    start = pos;
    return true;
}

bool CPlainMatcher::findForward(std::string_view text, std::size_t from, std::size_t to, std::size_t &start,
                                std::size_t &end) const
{
    to = std::min(to, text.size());
    if (m_pattern.empty() || from >= to)
        return false;
    // Exact and ASCII matches have a fixed length, so their anchor sits at a fixed offset.
    const std::size_t n = m_pattern.size();
    if (m_hasPair) {
        if (to - from < n)
            return false;
        const auto a = static_cast<unsigned char>(m_pattern[m_anchorOffset]);
        const auto b = static_cast<unsigned char>(m_pattern[m_pairOffset]);
        std::size_t failures = 0;
        for (std::size_t s = from; s + n <= to; ++s) {
            s = findPair(text.data(), s, to - n, a, m_anchorOffset, b, m_pairOffset);
            if (s == npos)
                return false;
            if (matchExactAt(text, s, to)) {
                start = s;
                end = s + n;
                return true;
            }
            // A text made of the pattern's own bytes: the library's substring search never degrades.
            if (++failures > 4096 && failures * 32 > s - from)
                return findWithMemmem(text, s + 1, to, m_pattern, start, end);
        }
        return false;
    }
    const bool fixed = m_mode != Mode::Fold;
    std::size_t scan = fixed ? from + m_anchorOffset : from;
    std::size_t failures = 0;
    while (true) {
        const std::size_t at = nextAnchor(text, scan, to);
        if (at == npos)
            return false;
        std::size_t s, e;
        if (matchAround(text, at, to, s, e) && s >= from) {
            if (!fixed) {
                // A later anchor may belong to a match that starts earlier, its first characters
                // being longer: only within the reach of the characters before the anchor.
                const std::size_t reach = std::min(to, s + 4 * m_anchorUnit + 1);
                for (std::size_t a = nextAnchor(text, at + 1, reach); a != npos;
                     a = nextAnchor(text, a + 1, reach)) {
                    std::size_t s2, e2;
                    if (matchAround(text, a, to, s2, e2) && s2 >= from && s2 < s) {
                        s = s2;
                        e = e2;
                    }
                }
            }
            start = s;
            end = e;
            return true;
        }
        scan = at + 1;
        // A pattern whose rarest byte is everywhere in this text: hand over to the library's
        // substring search, which never degrades.
        if (m_mode == Mode::Exact && ++failures > 4096 && failures * 32 > scan - from) {
            return findWithMemmem(text, scan - m_anchorOffset, to, m_pattern, start, end);
        }
    }
}

bool CPlainMatcher::findBackward(std::string_view text, std::size_t from, std::size_t lastStart,
                                 std::size_t to, std::size_t &start, std::size_t &end) const
{
    to = std::min(to, text.size());
    if (m_pattern.empty() || from >= to || lastStart < from)
        return false;
    const bool fixed = m_mode != Mode::Fold;
    const std::size_t reach = fixed ? m_anchorOffset : 4 * m_anchorUnit;
    std::size_t scanEnd = std::min(to, lastStart + reach + 1);
    while (true) {
        const std::size_t at = prevAnchor(text, from, scanEnd);
        if (at == npos)
            return false;
        std::size_t s, e;
        if (matchAround(text, at, to, s, e) && s >= from && s <= lastStart) {
            if (!fixed) {
                // An earlier anchor may belong to a match that starts later (see findForward).
                for (std::size_t a = prevAnchor(text, s + 1, at); a != npos; a = prevAnchor(text, s + 1, a)) {
                    std::size_t s2, e2;
                    if (matchAround(text, a, to, s2, e2) && s2 <= lastStart && s2 > s) {
                        s = s2;
                        e = e2;
                    }
                }
            }
            start = s;
            end = e;
            return true;
        }
        scanEnd = at;
    }
}

} // namespace zephyrum
