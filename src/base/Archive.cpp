/*
 * Implements the archive's byte encoding. Fixed-size numbers pass through writeLE and readLE, and
 * every read goes through take, which checks the mode and the bytes left before it returns a view
 * into the caller's buffer. Strings and counts use growing length prefixes, where a prefix at its
 * largest value announces a wider length after it. Classes and objects share one index space:
 * storing gives out indexes from m_nextIndex in the order classes and objects first appear, and
 * loading appends to m_loaded in that same order, so an index written by WriteObject names the
 * same entry in ReadObject.
 */
#include "base/Archive.h"

#include "base/Numbers.h"
#include "base/Utf8.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace zephyrum {

namespace {

// Reference tags as words: 0 is null, a plain index refers to an object, the high bit marks a
// class index, 0xFFFF brings a new class, and 0x7FFF is followed by a DWORD tag with the class bit
// in bit 31. Examples: object 5 is written as 0x0005 and class 3 as 0x8003.
constexpr std::uint16_t kNullTag = 0x0000;
constexpr std::uint16_t kBigObjectTag = 0x7FFF;
constexpr std::uint16_t kClassTag = 0x8000;
constexpr std::uint16_t kNewClassTag = 0xFFFF;
constexpr std::uint32_t kBigClassTag = 0x80000000u;
constexpr std::uint32_t kMaxMapCount = 0x3FFFFFFEu;

[[noreturn]] void fail(CArchiveException::Cause cause, const std::string &what)
{
    throw CArchiveException(cause, what);
}

// Little-endian UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::string_view raw)
{
    std::string out;
    // Each two-byte unit yields at most three UTF-8 bytes; this reserve is only a first guess at
    // the size.
    out.reserve(raw.size() * 3 / 2);
    auto unit = [&](size_t i) {
        return static_cast<char16_t>(static_cast<unsigned char>(raw[2 * i]) | (static_cast<unsigned char>(raw[2 * i + 1]) << 8));
    };
    // A trailing odd byte is dropped because only whole units are counted.
    const size_t n = raw.size() / 2;
    for (size_t i = 0; i < n; ++i) {
        const char16_t u = unit(i);
        // A high surrogate followed by a low one forms a single code point, e.g. D83D DE00 ->
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < n && unit(i + 1) >= 0xDC00 && unit(i + 1) < 0xE000) {
            zephyrum::appendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (unit(i + 1) - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u < 0xE000) {
            zephyrum::appendUtf8(out, 0xFFFD);
        } else {
            zephyrum::appendUtf8(out, u);
        }
    }
    return out;
}

} // namespace

CArchiveException::CArchiveException(Cause cause, const std::string &what)
    : std::runtime_error(what)
    , m_cause(cause)
{
}

CArchive::CArchive()
    : m_mode(store)
{
}

CArchive::CArchive(std::string_view data)
    : m_mode(load)
    , m_in(data)
{
    // Index 0 is reserved for null, so loaded indexes start at 1, matching m_nextIndex on the
    // storing side.
    m_loaded.emplace_back(); // index 0 is the null reference
}

void CArchive::needLoading() const
{
    if (m_mode != load)
        fail(CArchiveException::writeOnly, "read from an archive that stores");
}

void CArchive::needStoring() const
{
    if (m_mode != store)
        fail(CArchiveException::readOnly, "write to an archive that loads");
}

std::string_view CArchive::take(std::size_t length)
{
    needLoading();
    // The test compares against Remaining() rather than adding to m_pos, so a huge length cannot
    // overflow past the check.
    if (length > Remaining())
        fail(CArchiveException::endOfFile,
             zephyrum::strprintf("unexpected end of archive at byte %zu (%zu more bytes wanted)", m_pos, length));
    const std::string_view out = m_in.substr(m_pos, length);
    m_pos += length;
    return out;
}

CArchive &CArchive::operator<<(std::uint8_t v) { writeLE(v); return *this; }
CArchive &CArchive::operator<<(std::uint16_t v) { writeLE(v); return *this; }
CArchive &CArchive::operator<<(std::int32_t v) { writeLE(v); return *this; }
CArchive &CArchive::operator<<(std::uint32_t v) { writeLE(v); return *this; }
CArchive &CArchive::operator<<(double v) { writeLE(v); return *this; }
CArchive &CArchive::operator>>(std::uint8_t &v) { readLE(v); return *this; }
CArchive &CArchive::operator>>(std::uint16_t &v) { readLE(v); return *this; }
CArchive &CArchive::operator>>(std::int32_t &v) { readLE(v); return *this; }
CArchive &CArchive::operator>>(std::uint32_t &v) { readLE(v); return *this; }
CArchive &CArchive::operator>>(double &v) { readLE(v); return *this; }

void CArchive::WriteFlag(bool v)
{
    writeLE<std::uint32_t>(v ? 1 : 0);
}

bool CArchive::ReadFlag()
{
    std::uint32_t v = 0;
    readLE(v);
    return v != 0;
}

void CArchive::Write(const void *data, std::size_t length)
{
    needStoring();
    m_out.append(static_cast<const char *>(data), length);
}

void CArchive::Read(void *data, std::size_t length)
{
    const std::string_view raw = take(length);
    // A zero length copies nothing, so data may then be null.
    if (length)
        std::memcpy(data, raw.data(), length);
}

void CArchive::WriteString(std::string_view s)
{
    needStoring();
    const std::size_t n = s.size();
    // Lengths below 255 take one byte, those below 0xFFFE take 0xFF plus a word (300 -> FF 2C 01),
    // and larger ones take FF FF FF plus a DWORD. 0xFFFE itself goes to the long form because a
    // word 0xFFFE would read back as the wide marker.
    if (n < 0xFF) {
        writeLE(static_cast<std::uint8_t>(n));
    } else if (n < 0xFFFE) {
        writeLE<std::uint8_t>(0xFF);
        writeLE(static_cast<std::uint16_t>(n));
    } else {
        if (n > UINT32_MAX)
            fail(CArchiveException::genericException, "string too long for an archive");
        writeLE<std::uint8_t>(0xFF);
        writeLE<std::uint16_t>(0xFFFF);
        writeLE(static_cast<std::uint32_t>(n));
    }
    m_out.append(s);
}

std::string CArchive::ReadString()
{
    // The length prefix; a WORD 0xFFFE after the first 0xFF announces two-byte characters, and
    // the length follows again in the same forms.
    bool wide = false;
    std::uint32_t n = 0;
    std::uint8_t b = 0;
    readLE(b);
    if (b < 0xFF) {
        n = b;
    } else {
        std::uint16_t w = 0;
        readLE(w);
        // Trace for the wide form: FF FE FF 03 gives wide with n = 3, so six bytes of UTF-16
        // follow; FF FE FF FF FF then reads the length from a word, or from a DWORD when that word
        // is 0xFFFF.
        if (w == 0xFFFE) {
            wide = true;
            readLE(b);
            if (b < 0xFF) {
                n = b;
            } else {
                readLE(w);
            }
        }
        if (!(wide && b < 0xFF)) {
            if (w < 0xFFFF) {
                n = w;
            } else {
                readLE(n);
            }
        }
    }
    if (!wide)
        return std::string(take(n));
    if (n > Remaining() / 2)
        take(static_cast<std::size_t>(n) * 2); // reports the early end
    const std::string_view raw = take(static_cast<std::size_t>(n) * 2);
    return utf16ToUtf8(raw);
}

void CArchive::WriteCount(std::size_t count)
{
    // Example: 70000 is written as FF FF 70 11 01 00.
    if (count < 0xFFFF) {
        writeLE(static_cast<std::uint16_t>(count));
    } else {
        if (count > UINT32_MAX)
            fail(CArchiveException::genericException, "collection too large for an archive");
        writeLE<std::uint16_t>(0xFFFF);
        writeLE(static_cast<std::uint32_t>(count));
    }
}

std::uint32_t CArchive::ReadCount(std::size_t minElementSize)
{
    std::uint16_t w = 0;
    readLE(w);
    std::uint32_t n = w;
    if (w == 0xFFFF)
        readLE(n);
    // Dividing the bytes left, rather than multiplying the count, rejects a forged count before
    // any vector reserves room for it; a size of 0 skips the check.
    if (minElementSize && n > Remaining() / minElementSize)
        fail(CArchiveException::endOfFile,
             zephyrum::strprintf("count %u at byte %zu is larger than the archive", n, m_pos));
    return n;
}

void CArchive::WriteStringList(const std::vector<std::string> &list)
{
    WriteCount(list.size());
    for (const std::string &s : list)
        WriteString(s);
}

std::vector<std::string> CArchive::ReadStringList()
{
    // Each string needs at least its one-byte prefix.
    const std::uint32_t n = ReadCount(1);
    std::vector<std::string> out;
    out.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i)
        out.push_back(ReadString());
    return out;
}

void CArchive::writeClass(const CRuntimeClass *cls)
{
    const auto known = m_stored.find(cls);
    if (known != m_stored.end()) {
        // A class seen before is written as a reference only; e.g. class index 3 becomes 0x8003.
        if (known->second < kBigObjectTag) {
            writeLE(static_cast<std::uint16_t>(kClassTag | known->second));
        } else {
            writeLE(kBigObjectTag);
            writeLE(kBigClassTag | known->second);
        }
        return;
    }
    const std::string_view name = cls->name;
    // The name length is stored as a word.
    if (name.size() > 0xFFFF)
        fail(CArchiveException::badClass, "class name too long");
    // A new class is written as 0xFFFF, its schema, the name length and the name, and it takes an
    // index just as an object does.
    writeLE(kNewClassTag);
    writeLE(cls->StoredSchema());
    writeLE(static_cast<std::uint16_t>(name.size()));
    m_out.append(name);
    if (m_nextIndex > kMaxMapCount)
        fail(CArchiveException::genericException, "too many objects for one archive");
    m_stored.emplace(cls, m_nextIndex++);
}

void CArchive::WriteObject(const CObject *object)
{
    needStoring();
    if (!object) {
        writeLE(kNullTag);
        return;
    }
    // An object stored before is written as its index only, so every reference to a shared object
    // points to the one copy.
    const auto known = m_stored.find(object);
    if (known != m_stored.end()) {
        if (known->second < kBigObjectTag) {
            writeLE(static_cast<std::uint16_t>(known->second));
        } else {
            writeLE(kBigObjectTag);
            writeLE(known->second);
        }
        return;
    }
    const CRuntimeClass *cls = object->GetRuntimeClass();
    // The class is written, and takes its index, before the object takes its own, matching the
    // order in which ReadObject appends entries.
    writeClass(cls);
    if (m_nextIndex > kMaxMapCount)
        fail(CArchiveException::genericException, "too many objects for one archive");
    // The object is entered before Serialize runs, so a reference back to it from its own fields
    // writes an index instead of recursing.
    m_stored.emplace(object, m_nextIndex++);
    // Storing reads the object only; Serialize serves both directions, hence not const.
    const_cast<CObject *>(object)->Serialize(*this);
}

std::shared_ptr<CObject> CArchive::ReadObject(const CRuntimeClass *expected)
{
    needLoading();
    const std::size_t at = m_pos;
    std::uint16_t wordTag = 0;
    readLE(wordTag);
    std::uint32_t tag = 0;
    // A word tag becomes 32 bits with the class bit moved up: 0x8003 -> 0x80000003, and 0xFFFF ->
    // 0x80007FFF, which takes the class path below.
    if (wordTag == kBigObjectTag)
        readLE(tag);
    else
        tag = (static_cast<std::uint32_t>(wordTag & kClassTag) << 16) | (wordTag & ~kClassTag);

    if (tag == 0)
        return nullptr;

    if (!(tag & kBigClassTag)) {
        // A reference to an object loaded before. One whose fields are still loading would make
        // an ownership cycle, so it is refused like a bad index.
        if (tag >= m_loaded.size() || !m_loaded[tag].object || m_loaded[tag].loading)
            fail(CArchiveException::badIndex, zephyrum::strprintf("bad object index %u at byte %zu", tag, at));
        const Entry &e = m_loaded[tag];
        if (expected && !e.cls->IsDerivedFrom(expected))
            fail(CArchiveException::badClass, zephyrum::strprintf("object %u is a %s, not a %s", tag, e.cls->name, expected->name));
        return e.object;
    }

    const CRuntimeClass *cls = nullptr;
    std::uint16_t schema = 0;
    if (wordTag == kNewClassTag) {
        std::uint16_t length = 0;
        readLE(schema);
        readLE(length);
        const std::string_view name = take(length);
        cls = CRuntimeClass::FromName(name);
        if (!cls || !cls->create)
            fail(CArchiveException::badClass, "unknown class '" + std::string(name) + "' in archive");
        if (m_loaded.size() > kMaxMapCount)
            fail(CArchiveException::genericException, "too many objects in archive");
        // The class entry takes the next index, the same one writeClass gave it when storing.
        m_loaded.push_back(Entry{cls, nullptr, false, schema});
    } else {
        const std::uint32_t index = tag & ~kBigClassTag;
        // A class reference must name a class entry: an entry that holds an object, or index 0, is
        // refused.
        if (index == 0 || index >= m_loaded.size() || m_loaded[index].object)
            fail(CArchiveException::badIndex, zephyrum::strprintf("bad class index %u at byte %zu", index, at));
        cls = m_loaded[index].cls;
        schema = m_loaded[index].schema; // as stored with the class's first appearance
    }

    if (expected && !cls->IsDerivedFrom(expected))
        fail(CArchiveException::badClass, zephyrum::strprintf("a %s where a %s belongs", cls->name, expected->name));
    // A versionable class accepts any stored schema and reads it through GetObjectSchema; any
    // other class must match exactly.
    if (!cls->IsVersionable() && schema != cls->StoredSchema())
        fail(CArchiveException::badSchema,
             zephyrum::strprintf("%s stored with schema %u, expected %u", cls->name, schema, cls->StoredSchema()));
    if (m_depth >= kMaxDepth)
        fail(CArchiveException::genericException, "objects nested too deeply in archive");

    std::shared_ptr<CObject> object(cls->create());
    const std::size_t index = m_loaded.size();
    // The object is entered, marked as loading, before its fields are read, so it takes the index
    // the storing side gave it and nested references come after it.
    m_loaded.push_back(Entry{cls, object, true, schema});

    // The outer object's schema is saved and restored, on failure too, so that a nested object's
    // schema does not stay in effect for the rest of the outer Serialize.
    const std::uint32_t outerSchema = m_objectSchema;
    m_objectSchema = schema;
    ++m_depth;
    try {
        object->Serialize(*this);
    } catch (...) {
        --m_depth;
        m_objectSchema = outerSchema;
        throw;
    }
    --m_depth;
    m_objectSchema = outerSchema;
    // Only now may later references by index return this object.
    m_loaded[index].loading = false;
    return object;
}

} // namespace zephyrum
