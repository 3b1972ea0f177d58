#pragma once
// The file history: one record per file edited, most recent first, with the settings the file
// had (language, tab size, bookmarks, FTP site) and where its caret and first visible line were
// when it was closed. It lives in the settings store as the subkeys "File0", "File1" ... of its
// key, read back in that numeric order; only the first FileListSize records are written.
#include "preferences/Preferences.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zephyrum {

class CTextDoc;

struct CHistoryRecord {
    std::string path;         // "//" + host + remote path for a file on an FTP site
    std::string language;     // the language's name; empty for none
    std::int32_t tabSize = 0; // 0: not recorded
    std::int32_t format = 4;  // carried along; nothing reads it
    std::string bookmarks;    // ascending line indexes, "1,5,12"
    std::string host;         // the FTP site; empty for a local file
    std::string user;
    std::string password;
    std::int32_t transferType = 0;
    // Where the file was left: caret line and first visible line, -1 when not known.
    std::int32_t caretLine = -1;
    std::int32_t topLine = -1;

    bool isFtp() const { return !host.empty(); }
    // The remote path of an FTP record: Path from the first "/" after the leading "//".
    std::string remotePath() const;
    friend bool operator==(const CHistoryRecord &, const CHistoryRecord &) = default;
};

class CFileHistory {
public:
    explicit CFileHistory(std::string keyPath = std::string(RegistryBase) + "\\Files");
    CFileHistory(const CFileHistory &) = delete;
    CFileHistory &operator=(const CFileHistory &) = delete;

    const std::vector<CHistoryRecord> &records() const { return m_records; }
    // Exact, case-sensitive match of the path; null when the file has no record.
    const CHistoryRecord *find(std::string_view path) const;
    CHistoryRecord *find(std::string_view path);
    // Takes the document's path, language and tab size (and its FTP site's login when it has
    // one) into its record, made if missing, and moves that record to the head.
    CHistoryRecord &remember(const CTextDoc &doc);
    // Puts the record at the head, replacing one of the same path.
    CHistoryRecord &put(CHistoryRecord record);
    void clear()
    {
        m_records.clear();
        m_places.clear();
    }

    // Reads "File0", "File1" ... upward until the first missing number; a record without a path
    // or with the path of an earlier record is dropped. False when the key can't be opened.
    bool load();
    // Rewrites the key with the first `limit` records. A tab size equal to defaultTabSize is not
    // written. False when a record could not be written (the others are).
    bool save(std::uint32_t limit, std::uint32_t defaultTabSize) const;

    const std::string &keyPath() const { return m_keyPath; }

private:
    std::string m_keyPath;
    void reindex();

    std::vector<CHistoryRecord> m_records;
    // Where each path's record is, counted from the end: a record put at the head moves none of
    // the others, so opening the n-th file does not compare its path with all the others.
    std::unordered_map<std::string, std::size_t> m_places;
};

} // namespace zephyrum
