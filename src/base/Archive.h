#pragma once
// The object archive: the byte encoding in which project files, the saved workspace and the old
// FTP profile file are written. All numbers are little-endian without padding; strings, counts
// and object references have the variable-length forms below. An archive either stores (into
// an in-memory buffer, see Data()) or loads (from bytes the caller keeps alive); a class's
// Serialize tests IsStoring() and writes or reads the same fields in the same order.
//
// Loading never trusts the bytes: an early end, an unknown class, a class of the wrong kind, a
// schema mismatch, a bad object index, a count larger than the bytes left or nesting deeper than
// kMaxDepth all throw CArchiveException.
#include "base/Object.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace zephyrum {

class CArchiveException : public std::runtime_error {
public:
    enum Cause {
        none = 0,
        genericException = 1,
        readOnly = 2,   // a write to an archive that loads
        endOfFile = 3,  // the bytes end early
        writeOnly = 4,  // a read from an archive that stores
        badIndex = 5,
        badClass = 6,
        badSchema = 7,
    };
    CArchiveException(Cause cause, const std::string &what);
    Cause m_cause;
};

class CArchive {
public:
    enum Mode { store, load };
    static constexpr int kMaxDepth = 200; // nested objects a load accepts

    // An archive that stores into its own buffer.
    CArchive();
    // An archive that loads from `data`, which must outlive it.
    explicit CArchive(std::string_view data);
    CArchive(const CArchive &) = delete;
    CArchive &operator=(const CArchive &) = delete;

    bool IsStoring() const { return m_mode == store; }
    bool IsLoading() const { return m_mode == load; }

    // Storing: everything written so far.
    const std::string &Data() const { return m_out; }
    // Loading: bytes read so far and bytes left.
    std::size_t Position() const { return m_pos; }
    std::size_t Remaining() const { return m_in.size() - m_pos; }

    CArchive &operator<<(std::uint8_t v);
    CArchive &operator<<(std::uint16_t v);
    CArchive &operator<<(std::int32_t v);
    CArchive &operator<<(std::uint32_t v);
    CArchive &operator<<(double v);
    CArchive &operator<<(std::string_view s) { WriteString(s); return *this; }
    CArchive &operator>>(std::uint8_t &v);
    CArchive &operator>>(std::uint16_t &v);
    CArchive &operator>>(std::int32_t &v);
    CArchive &operator>>(std::uint32_t &v);
    CArchive &operator>>(double &v);
    CArchive &operator>>(std::string &s) { s = ReadString(); return *this; }

    // A flag is 4 bytes, 0 or 1; any value but 0 loads as set.
    void WriteFlag(bool v);
    bool ReadFlag();

    // Raw bytes (plain structures are written as explicit fields by their owners).
    void Write(const void *data, std::size_t length);
    void Read(void *data, std::size_t length);

    // Length prefix (1, 3 or 7 bytes) then the bytes. Loading also accepts strings of two-byte
    // characters and returns them as UTF-8.
    void WriteString(std::string_view s);
    std::string ReadString();

    // A count is a WORD, or WORD 0xFFFF then a DWORD. Loading checks that `count` elements of at
    // least `minElementSize` bytes each can still follow.
    void WriteCount(std::size_t count);
    std::uint32_t ReadCount(std::size_t minElementSize = 1);

    // Object references: null, an object written before (by index), or a new object with its
    // class. A loaded object is shared by every reference to it in the archive.
    void WriteObject(const CObject *object);
    std::shared_ptr<CObject> ReadObject(const CRuntimeClass *expected = nullptr);
    template <class T>
    std::shared_ptr<T> ReadObjectOf() { return std::static_pointer_cast<T>(ReadObject(RUNTIME_CLASS(T))); }
    // While an object loads: the schema number stored for its class.
    std::uint32_t GetObjectSchema() const { return m_objectSchema; }

    // Collections: count then the elements.
    template <class T>
    void WriteObjects(const std::vector<std::shared_ptr<T>> &objects)
    {
        WriteCount(objects.size());
        for (const auto &o : objects)
            WriteObject(o.get());
    }
    template <class T>
    std::vector<std::shared_ptr<T>> ReadObjects()
    {
        const std::uint32_t n = ReadCount(2);
        std::vector<std::shared_ptr<T>> out;
        out.reserve(n);
        for (std::uint32_t i = 0; i < n; ++i)
            out.push_back(ReadObjectOf<T>());
        return out;
    }
    void WriteStringList(const std::vector<std::string> &list);
    std::vector<std::string> ReadStringList();
    // Arrays of plain numbers, their bytes one after another.
    template <class T>
    void WriteArray(const std::vector<T> &values)
    {
        static_assert(std::is_arithmetic_v<T>);
        WriteCount(values.size());
        for (T v : values)
            writeLE(v);
    }
    template <class T>
    std::vector<T> ReadArray()
    {
        static_assert(std::is_arithmetic_v<T>);
        const std::uint32_t n = ReadCount(sizeof(T));
        std::vector<T> out(n);
        for (T &v : out)
            readLE(v);
        return out;
    }

private:
    template <class T>
    void writeLE(T v)
    {
        needStoring();
        unsigned char raw[sizeof(T)];
        std::memcpy(raw, &v, sizeof(T));
        if constexpr (std::endian::native == std::endian::big)
            std::reverse(raw, raw + sizeof(T));
        m_out.append(reinterpret_cast<const char *>(raw), sizeof(T));
    }
    template <class T>
    void readLE(T &v)
    {
        const std::string_view in = take(sizeof(T));
        unsigned char raw[sizeof(T)];
        std::memcpy(raw, in.data(), sizeof(T));
        if constexpr (std::endian::native == std::endian::big)
            std::reverse(raw, raw + sizeof(T));
        std::memcpy(&v, raw, sizeof(T));
    }
    void needLoading() const;
    void needStoring() const;
    std::string_view take(std::size_t length);
    void writeClass(const CRuntimeClass *cls);

    struct Entry {
        const CRuntimeClass *cls = nullptr;
        std::shared_ptr<CObject> object; // null for a class entry
        bool loading = false;            // its fields are still being read
        std::uint16_t schema = 0;        // the schema stored for the class
    };

    Mode m_mode;
    std::string m_out;
    std::string_view m_in;
    std::size_t m_pos = 0;
    std::uint32_t m_objectSchema = UINT32_MAX;
    int m_depth = 0;
    std::vector<Entry> m_loaded;                               // loading: index -> class or object
    std::unordered_map<const void *, std::uint32_t> m_stored;  // storing: class or object -> index
    std::uint32_t m_nextIndex = 1;
};

} // namespace zephyrum
