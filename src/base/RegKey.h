#pragma once
// A key of the settings store: the program's settings tree of keys holding named values (32-bit
// numbers, byte strings, binary blocks), kept in one INI file in the user's configuration folder
// ("Quintelle/Zephyrum.ini" under $ZEPHYRUM_CONFIG_DIR when set, else under $XDG_CONFIG_HOME).
//
// Key paths use "\" between names; key and value names are matched without regard to case and
// kept as first written. Only HKEY_CURRENT_USER has a store here: the other predefined roots are
// accepted but open nothing. Writes are seen at once by every key of this process and reach the
// file when the last open key of the process closes (or on Flush); the file is merged under a
// lock, so processes writing different values do not lose each other's. Keep keys open only
// while working with them.
//
// Every call records a result code (the ERROR_* values below); a failed call changes no output
// argument, so a caller's default stays in place.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zephyrum {

using HKEY = std::uint32_t;
using REGSAM = std::uint32_t;

inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
inline constexpr HKEY HKEY_USERS = 0x80000003u;
inline constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005u;
inline constexpr HKEY HKEY_DYN_DATA = 0x80000006u;

inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_NOTIFY = 0x0010;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_WRITE = 0x20006;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

inline constexpr long ERROR_SUCCESS = 0;
inline constexpr long ERROR_FILE_NOT_FOUND = 2;      // no such key or value
inline constexpr long ERROR_ACCESS_DENIED = 5;       // written through a key opened without write access, or the file can't be written
inline constexpr long ERROR_INVALID_HANDLE = 6;      // the key is not open, or the root is not a predefined one
inline constexpr long ERROR_INVALID_DATA = 13;       // the value is of another kind than asked for
inline constexpr long ERROR_INVALID_PARAMETER = 87;  // a name that can't be a key name (empty, or a path step that is empty)
inline constexpr long ERROR_MORE_DATA = 234;         // the binary block is larger than the buffer given
inline constexpr long ERROR_NO_MORE_ITEMS = 259;     // enumeration past the last entry

// The figures of the key-information query, as of the last open.
struct RegKeyInfo {
    std::uint32_t classLength = 0;
    std::uint32_t subKeys = 0;
    std::uint32_t maxSubKeyLength = 0;
    std::uint32_t maxClassLength = 0;
    std::uint32_t values = 0;
    std::uint32_t maxValueNameLength = 0;
    std::uint32_t maxValueLength = 0;
    std::uint32_t securityDescriptor = 0;
    std::uint64_t lastWriteTime = 0; // 100 ns units since 1601-01-01 (the file's modification time)
};

class CRegKey {
public:
    CRegKey() = default;
    ~CRegKey();
    CRegKey(const CRegKey &) = delete;
    CRegKey &operator=(const CRegKey &) = delete;

    // Opens root\subKey. With KEY_CREATE_SUB_KEY in the access mask a missing key is created,
    // otherwise a missing key leaves this object closed. Any previous key is closed first.
    bool Open(HKEY root, std::string_view subKey, REGSAM access = KEY_READ);
    // Opens a key below an open parent; the path is the parent's path + "\" + name (no "\"
    // added when the name starts with one).
    bool Open(const CRegKey &parent, std::string_view name, REGSAM access = KEY_READ);
    // Closes the key; the last key of the process to close writes the pending changes to the
    // file (a failure shows in its GetLastError).
    void Close();
    // Writes every pending change to the file now.
    bool Flush();
    bool IsOpen() const { return m_opened; }

    bool SetString(std::string_view name, std::string_view bytes);
    bool SetNumber(std::string_view name, std::uint32_t value);
    bool SetBinary(std::string_view name, const void *data, std::size_t length);
    bool SetBinary(std::string_view name, std::string_view bytes) { return SetBinary(name, bytes.data(), bytes.size()); }
    bool SetFloat(std::string_view name, double value); // stored as a string in "%g" form

    // Each fails, leaving its output untouched, when the value is missing or of another kind.
    bool GetString(std::string_view name, std::string &out);
    bool GetNumber(std::string_view name, std::uint32_t &out);
    bool GetNumber(std::string_view name, std::int32_t &out);
    bool GetNumber(std::string_view name, bool &out); // a yes/no value: any number but 0 is yes
    bool GetFloat(std::string_view name, double &out);
    // Size of a binary value in bytes, 0 when missing or not binary.
    std::size_t GetBinarySize(std::string_view name);
    // Fails with ERROR_MORE_DATA, copying nothing, when the block is larger than capacity.
    bool GetBinary(std::string_view name, void *buffer, std::size_t capacity, std::size_t *length = nullptr);
    bool GetBinary(std::string_view name, std::string &out);

    // Subkeys and values in the order the store keeps them; false with ERROR_NO_MORE_ITEMS past
    // the end. The class name of a key is always empty here.
    bool EnumSubKey(std::uint32_t index, std::string &name, std::string *className = nullptr);
    bool EnumValue(std::uint32_t index, std::string &name);
    std::vector<std::string> SubKeyNames();
    std::vector<std::string> ValueNames();

    bool DeleteValue(std::string_view name);
    bool DeleteAllValues();
    // Deletes the named subkey with everything below it.
    bool DeleteSubKey(std::string_view name);
    // Deletes every subkey, then every value: the key itself stays.
    bool DeleteAll();

    long GetLastError() const { return m_lastError; }
    const std::string &Path() const { return m_path; }
    const std::string &ClassName() const { return m_className; }
    REGSAM Access() const { return m_access; }
    // The key-information figures, read at the first request after opening (they cost a pass
    // over the key's values).
    const RegKeyInfo &Info()
    {
        if (!m_infoRead)
            QueryInfo();
        return m_info;
    }
    // Reads the key-information figures again.
    bool QueryInfo();

private:
    bool checkOpen();
    bool checkWritable();

    HKEY m_root = 0;
    long m_lastError = ERROR_SUCCESS;
    bool m_opened = false;
    REGSAM m_access = 0;
    std::string m_path;      // as given by the caller, "\" between steps
    std::string m_group;     // the store's own spelling of the key, "/" between escaped steps
    std::string m_className;
    RegKeyInfo m_info;
    bool m_infoRead = false;
};

} // namespace zephyrum
