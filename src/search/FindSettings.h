#pragma once
// The search settings the whole application shares: the find and replace histories with those of
// Find in Files, and the options last used. Read from the settings store at start-up and written
// back at exit; the dialogs copy from it when they open and write to it on every button.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zephyrum {

// The most entries a history keeps (and the store holds).
inline constexpr std::size_t kHistoryMax = 20;

// Moves `text` to the head of the list (an equal entry, compared exactly, is removed first) and
// drops the last entry when the list grows past kHistoryMax.
void AddToHistory(std::vector<std::string> &list, std::string_view text);

// The flags of a search with these options.
std::uint32_t findFlags(bool matchCase, bool wholeWord, bool regex, bool forward);

class CFindSettings {
public:
    // keyPath: the settings key, the application's own followed by "\Search".
    explicit CFindSettings(std::string keyPath);

    // Newest first.
    std::vector<std::string> findHistory;
    std::vector<std::string> replaceHistory;
    std::vector<std::string> fileTypeHistory;
    std::vector<std::string> folderHistory;
    std::vector<std::string> addFolderHistory;

    bool wholeWord = false;
    bool matchCase = false;
    bool keepCase = false;
    bool regex = false;
    bool down = true;
    bool subfolders = false;
    bool addFolders = false;

    // The flags of a search with these options (FIND_DOWN only when asked: the direction is the
    // command's).
    std::uint32_t flags(bool forward) const;
    // The head of the find history (the pattern of Find next and Find previous); empty when none.
    std::string lastFind() const { return findHistory.empty() ? std::string() : findHistory.front(); }

    // A value missing from the store leaves its field as it is; a numbered list is read from 1
    // upward to the first missing number. False when the key does not exist.
    bool Load();
    // Writes every value, each list afresh with at most kHistoryMax entries. False when the key
    // cannot be opened or a write fails.
    bool Save() const;
    const std::string &keyPath() const { return m_keyPath; }

private:
    std::string m_keyPath;
};

} // namespace zephyrum
