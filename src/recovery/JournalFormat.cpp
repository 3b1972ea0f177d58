/*
 * Encodes and decodes the recovery journal's records and hashes files so they can be recognised
 * later. Integers are written low byte first, one byte at a time, and strings are written as a
 * 64-bit length followed by their bytes. record() frames each payload as a length, a CRC-32 and a
 * type byte. parse checks the magic and version, then walks the frames, verifying each checksum
 * and keeping every record before the first one that fails. contentHash and hashFile run whole
 * 8-byte words through the same mix, then finish with the leftover bytes and the total length, so
 * the two agree on the same bytes.
 */
#include "recovery/JournalFormat.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace zephyrum::Journal {

namespace {

// A 4-byte length followed by a 4-byte CRC-32.
constexpr std::size_t kRecordHead = 8; // length and checksum

// Low byte first: 0x01020304 is written as 04 03 02 01.
void putU32(std::string &out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void putU64(std::string &out, std::uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void putBytes(std::string &out, std::string_view bytes)
{
    putU64(out, bytes.size());
    out.append(bytes);
}

// The line and then the column, each as 32 bits. CReader::i32 turns them back into the same signed
// values.
void putPos(std::string &out, CTextPos pos)
{
    putU32(out, static_cast<std::uint32_t>(pos.line));
    putU32(out, static_cast<std::uint32_t>(pos.col));
}

// The length and CRC cover the type byte and the payload, not the 8-byte head. For example, a
// 10-byte payload gives a length of 11 and a record of 19 bytes.
std::string record(RecordType type, std::string_view payload)
{
    std::string out;
    out.reserve(kRecordHead + 1 + payload.size());
    std::string body;
    body.reserve(1 + payload.size());
    body.push_back(static_cast<char>(type));
    body.append(payload);
    putU32(out, static_cast<std::uint32_t>(body.size()));
    putU32(out, crc32(body));
    out.append(body);
    return out;
}

// Reads the fields of one payload; any read past its end makes it invalid.
class CReader {
public:
    explicit CReader(std::string_view bytes) : m_bytes(bytes) {}
    bool ok() const { return m_ok; }
    bool atEnd() const { return m_pos == m_bytes.size(); }

    // A failed read sticks: m_ok stays false and every later read returns 0, so callers check ok()
    // once after reading all fields. m_pos never passes the size, so size - m_pos cannot wrap.
    std::uint64_t u(int width)
    {
        if (!m_ok || m_bytes.size() - m_pos < static_cast<std::size_t>(width)) {
            m_ok = false;
            return 0;
        }
        std::uint64_t v = 0;
        for (int i = 0; i < width; ++i)
            v |= static_cast<std::uint64_t>(static_cast<unsigned char>(m_bytes[m_pos + i])) << (8 * i);
        m_pos += width;
        return v;
    }
    std::uint32_t u32() { return static_cast<std::uint32_t>(u(4)); }
    std::uint64_t u64() { return u(8); }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    std::int64_t i64() { return static_cast<std::int64_t>(u64()); }
    // The length is read first. A length larger than the remaining bytes fails the reader instead
    // of reading past the end.
    std::string bytes()
    {
        const std::uint64_t n = u64();
        if (!m_ok || m_bytes.size() - m_pos < n) {
            m_ok = false;
            return {};
        }
        std::string s(m_bytes.substr(m_pos, n));
        m_pos += n;
        return s;
    }
    CTextPos pos()
    {
        CTextPos p;
        p.line = i32();
        p.col = i32();
        return p;
    }

private:
    std::string_view m_bytes;
    std::size_t m_pos = 0;
    bool m_ok = true;
};

// The fields must be read in exactly the order headerRecord writes them. A base above Unknown, a
// short payload or any trailing bytes make the header invalid.
bool readHeader(CReader &in, CJournalHeader &h)
{
    h.createdNs = in.i64();
    h.bootId = in.bytes();
    h.pid = in.i64();
    h.processStart = in.u64();
    h.title = in.bytes();
    h.path = in.bytes();
    const std::uint32_t base = in.u32();
    h.fileSize = in.i64();
    h.fileMtimeNs = in.i64();
    h.fileHash = in.u64();
    h.ftpSite = in.bytes();
    h.ftpHost = in.bytes();
    h.ftpRemotePath = in.bytes();
    h.format = in.i32();
    if (base > static_cast<std::uint32_t>(JournalBase::Unknown))
        return false;
    h.base = static_cast<JournalBase>(base);
    return in.ok() && in.atEnd();
}

constexpr std::uint64_t kHashPrime = 0x9E3779B97F4A7C15ull;

std::uint64_t mix(std::uint64_t h, std::uint64_t word)
{
    // Each word is folded in with xor and a multiply, then the high bits are shifted down into the
    // low ones.
    h ^= word;
    h *= kHashPrime;
    return h ^ (h >> 29);
}

// Hashes whole words; the tail (less than 8 bytes) is left for finish().
std::uint64_t hashWords(std::uint64_t h, std::string_view bytes)
{
    const std::size_t words = bytes.size() / 8;
    for (std::size_t i = 0; i < words; ++i) {
        std::uint64_t w;
        std::memcpy(&w, bytes.data() + 8 * i, 8);
        h = mix(h, w);
    }
    return h;
}

std::uint64_t finish(std::uint64_t h, std::string_view tail, std::uint64_t total)
{
    // The tail fills the low bytes of a zeroed word. Mixing in the total length last tells apart
    // inputs that differ only by trailing zero bytes, such as "ab" and "ab\0".
    std::uint64_t w = 0;
    std::memcpy(&w, tail.data(), tail.size());
    return mix(mix(h, w), total);
}

constexpr std::uint64_t kHashSeed = 0x5A4550484A524E31ull;

} // namespace

std::uint32_t crc32(std::string_view bytes)
{
    // Built once, on the first call.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    // The register starts all ones and is inverted at the end; each byte is handled with one table
    // lookup.
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes)
        c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::uint64_t contentHash(std::string_view bytes)
{
    // `whole` is the size rounded down to a multiple of 8. For example, 13 bytes are hashed as one
    // 8-byte word and a 5-byte tail.
    const std::size_t whole = bytes.size() / 8 * 8;
    return finish(hashWords(kHashSeed, bytes.substr(0, whole)), bytes.substr(whole), bytes.size());
}

std::optional<std::uint64_t> hashFile(const std::string &path, std::string *copy)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::uint64_t h = kHashSeed;
    std::uint64_t total = 0;
    // The file is read into a 1 MiB buffer, and the unhashed bytes stay at its front.
    std::string buffer(1 << 20, '\0');
    std::size_t filled = 0; // bytes in buffer not hashed yet
    bool failed = false;
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data() + filled, buffer.size() - filled);
        // A read error gives no hash at all, even when some bytes were hashed.
        if (n < 0) {
            failed = true;
            break;
        }
        if (n == 0)
            break;
        if (copy)
            copy->append(buffer.data() + filled, static_cast<std::size_t>(n));
        filled += static_cast<std::size_t>(n);
        total += static_cast<std::uint64_t>(n);
        // Only whole words are hashed. The 0 to 7 leftover bytes move to the buffer's front, so
        // words start at the same offsets as in contentHash whatever sizes read() returns.
        const std::size_t whole = filled / 8 * 8;
        h = hashWords(h, std::string_view(buffer.data(), whole));
        std::memmove(buffer.data(), buffer.data() + whole, filled - whole);
        filled -= whole;
    }
    ::close(fd);
    if (failed)
        return std::nullopt;
    // The leftover bytes and the byte count close the hash just as in contentHash.
    return finish(h, std::string_view(buffer.data(), filled), total);
}

std::string fileStart()
{
    std::string out(kMagic);
    putU32(out, kVersion);
    return out;
}

// readHeader reads these fields back in this same order, so the two must change together.
std::string headerRecord(const CJournalHeader &h)
{
    std::string p;
    putU64(p, static_cast<std::uint64_t>(h.createdNs));
    putBytes(p, h.bootId);
    putU64(p, static_cast<std::uint64_t>(h.pid));
    putU64(p, h.processStart);
    putBytes(p, h.title);
    putBytes(p, h.path);
    putU32(p, static_cast<std::uint32_t>(h.base));
    putU64(p, static_cast<std::uint64_t>(h.fileSize));
    putU64(p, static_cast<std::uint64_t>(h.fileMtimeNs));
    putU64(p, h.fileHash);
    putBytes(p, h.ftpSite);
    putBytes(p, h.ftpHost);
    putBytes(p, h.ftpRemotePath);
    putU32(p, static_cast<std::uint32_t>(h.format));
    return record(Header, p);
}

std::string baseCopyRecord(std::string_view bytes)
{
    return record(BaseCopy, bytes);
}

std::string snapshotRecord(const CJournalSnapshot &s)
{
    std::string p;
    // The 16 extra bytes are the format, the line count and the text's 8-byte length.
    p.reserve(16 + s.text.size());
    putU32(p, static_cast<std::uint32_t>(s.format));
    putU32(p, static_cast<std::uint32_t>(s.lineCount));
    putBytes(p, s.text);
    return record(Snapshot, p);
}

std::string editRecord(const CJournalEdit &e)
{
    std::string p;
    // The 24 extra bytes are the two positions (8 bytes each) and the text's 8-byte length.
    p.reserve(24 + e.text.size());
    putPos(p, e.at);
    putPos(p, e.removedEnd);
    putBytes(p, e.text);
    return record(Edit, p);
}

bool parse(std::string_view bytes, CJournal &journal, std::string &reason)
{
    journal = {};
    // Records start after the magic and the 4-byte version.
    const std::size_t start = kMagic.size() + 4;
    if (bytes.size() < start || bytes.substr(0, kMagic.size()) != kMagic) {
        reason = "not a recovery journal";
        return false;
    }
    CReader version(bytes.substr(kMagic.size(), 4));
    if (const std::uint32_t v = version.u32(); v != kVersion) {
        reason = "a journal of another version (" + std::to_string(v) + ")";
        return false;
    }
    bool haveHeader = false;
    std::size_t pos = start;
    while (pos < bytes.size()) {
        if (bytes.size() - pos < kRecordHead) {
            journal.problem = "the journal ends in the middle of a record";
            break;
        }
        CReader head(bytes.substr(pos, kRecordHead));
        const std::uint32_t length = head.u32();
        const std::uint32_t sum = head.u32();
        // A zero length cannot hold a type byte, so it counts as damage. A length running past the
        // end means the write was cut short.
        if (length == 0 || bytes.size() - pos - kRecordHead < length) {
            journal.problem = length == 0 ? "the journal is damaged" : "the journal ends in the middle of a record";
            break;
        }
        const std::string_view body = bytes.substr(pos + kRecordHead, length);
        if (crc32(body) != sum) {
            journal.problem = "the journal is damaged";
            break;
        }
        // body is at least one byte long here, since a zero length was rejected above.
        const auto type = static_cast<std::uint8_t>(body[0]);
        CReader in(body.substr(1));
        bool valid = true;
        // The first intact record must be the header. Otherwise haveHeader stays false, the loop
        // stops, and parse fails below.
        if (!haveHeader) {
            valid = type == Header && readHeader(in, journal.header);
            haveHeader = valid;
        } else if (type == BaseCopy) {
            // The base copy is kept as raw bytes, with no fields to check.
            journal.baseCopy = std::string(body.substr(1));
        } else if (type == Snapshot) {
            CJournalSnapshot s;
            s.format = in.i32();
            s.lineCount = in.i32();
            s.text = in.bytes();
            // A valid snapshot replaces everything before it: earlier edits and their byte count
            // are dropped.
            valid = in.ok() && in.atEnd() && s.lineCount >= 0;
            if (valid) {
                journal.snapshot = std::move(s);
                journal.edits.clear();
                journal.insertedBytes = 0;
            }
        } else if (type == Edit) {
            CJournalEdit e;
            e.at = in.pos();
            e.removedEnd = in.pos();
            e.text = in.bytes();
            valid = in.ok() && in.atEnd();
            if (valid) {
                journal.insertedBytes += static_cast<std::int64_t>(e.text.size());
                journal.edits.push_back(std::move(e));
            }
        } else {
            valid = false;
        }
        // An unknown type or malformed fields stop the reading; records already read are kept and
        // the problem is recorded.
        if (!valid) {
            journal.problem = "the journal holds a record this editor does not know";
            break;
        }
        pos += kRecordHead + length;
    }
    if (!haveHeader) {
        reason = "the journal has no intact header";
        return false;
    }
    return true;
}

// The whole file is read into memory in 64 KiB pieces. An open or read failure gives the system's
// error text as the reason.
bool read(const std::string &path, CJournal &journal, std::string &reason)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    std::string bytes;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            reason = std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return parse(bytes, journal, reason);
}

} // namespace zephyrum::Journal
