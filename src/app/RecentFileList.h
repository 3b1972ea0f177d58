#pragma once
// A most-recently-used list of file paths, newest first, with the short names shown in the File
// menu. Storage is the caller's: entries() and setEntries() give and take the stored order.
#include <string>
#include <vector>

namespace zephyrum {

class CRecentFileList {
public:
    explicit CRecentFileList(int maxEntries, int displayLength = 30);

    int maxEntries() const { return m_max; }
    const std::vector<std::string> &entries() const { return m_entries; }
    // Takes stored entries: empty ones and repeats are skipped, at most maxEntries are kept.
    void setEntries(const std::vector<std::string> &entries);

    // Puts the path at the head; an equal entry further down is removed.
    void add(const std::string &path);
    void remove(const std::string &path);

    // The menu text of one entry: the bare file name when the file lies in currentDir, otherwise
    // the path shortened to displayLength characters by leaving out folders in the middle
    // ("/home/.../name.c"), and the bare file name when even that is too long.
    std::string displayName(size_t index, const std::string &currentDir) const;

private:
    int m_max;
    int m_displayLength;
    std::vector<std::string> m_entries;
};

} // namespace zephyrum
