/*
 * Keeps the search options and histories of CFindSettings under one registry key below
 * HKEY_CURRENT_USER. Two tables pair each value name with a member pointer, so Load and Save walk
 * the same names and fields in the same order. A flag is stored as the number 0 or 1. A history is
 * a run of string values named by its prefix and a number counted from 1, such as "Find1",
 * "Find2".
 */
#include "search/FindSettings.h"

#include "base/Numbers.h"
#include "base/RegKey.h"
#include "search/FindText.h"

#include <algorithm>

namespace zephyrum {

namespace {

struct Flag {
    const char *name;
    bool CFindSettings::*field;
};

const Flag kFlags[] = {
    {"MatchCase", &CFindSettings::matchCase},
    {"WholeWord", &CFindSettings::wholeWord},
    {"KeepCase", &CFindSettings::keepCase},
    {"Regex", &CFindSettings::regex},
    {"Down", &CFindSettings::down},
    {"Subfolders", &CFindSettings::subfolders},
    {"AddFolders", &CFindSettings::addFolders},
};

struct List {
    const char *prefix;
    std::vector<std::string> CFindSettings::*field;
};

const List kLists[] = {
    {"Find", &CFindSettings::findHistory},
    {"Replace", &CFindSettings::replaceHistory},
    {"FileTypes", &CFindSettings::fileTypeHistory},
    {"Folders", &CFindSettings::folderHistory},
    {"AddFolders", &CFindSettings::addFolderHistory},
};

std::string entryName(const char *prefix, std::size_t n)
{
    return strprintf("%s%zu", prefix, n);
}

} // namespace

// Example: {"b","a"} with text "a" becomes {"a","b"}. A list already holding kHistoryMax entries
// loses its oldest entry when a new text is added, so it never grows past the limit.
void AddToHistory(std::vector<std::string> &list, std::string_view text)
{
    auto same = std::find(list.begin(), list.end(), text);
    if (same != list.end())
        list.erase(same);
    list.insert(list.begin(), std::string(text));
    if (list.size() > kHistoryMax)
        list.pop_back();
}

CFindSettings::CFindSettings(std::string keyPath) : m_keyPath(std::move(keyPath))
{
}

std::uint32_t findFlags(bool matchCase, bool wholeWord, bool regex, bool forward)
{
    std::uint32_t f = 0;
    if (!matchCase)
        f |= FIND_IGNORECASE;
    if (wholeWord)
        f |= FIND_WHOLEWORD;
    if (regex)
        f |= FIND_REGEX;
    if (forward)
        f |= FIND_DOWN;
    return f;
}

std::uint32_t CFindSettings::flags(bool forward) const
{
    return findFlags(matchCase, wholeWord, regex, forward);
}

bool CFindSettings::Load()
{
    CRegKey key;
    if (!key.Open(HKEY_CURRENT_USER, m_keyPath, KEY_READ))
        return false;
    for (const Flag &flag : kFlags)
        key.GetNumber(flag.name, this->*flag.field);
    for (const List &list : kLists) {
        std::vector<std::string> entries;
        std::string text;
        // The first missing number ends the list, so entries stored after a gap are never read.
        for (std::size_t n = 1; key.GetString(entryName(list.prefix, n), text); ++n)
            entries.push_back(text);
        // An empty stored list leaves the field's current entries in place instead of clearing
        // them.
        if (!entries.empty())
            this->*list.field = std::move(entries);
    }
    return true;
}

bool CFindSettings::Save() const
{
    CRegKey key;
    if (!key.Open(HKEY_CURRENT_USER, m_keyPath, KEY_READ | KEY_WRITE | KEY_CREATE_SUB_KEY))
        return false;
    bool ok = true;
    // Putting `&& ok` after the call means every value is still written after one write fails, and
    // the failure is still reported.
    for (const Flag &flag : kFlags)
        ok = key.SetNumber(flag.name, (this->*flag.field) ? 1u : 0u) && ok;
    for (const List &list : kLists) {
        // A shorter list than last time must not leave the old tail behind.
        std::string stale;
        // Deletes from 1 upward to the first missing number, which is the same run Load would
        // read.
        for (std::size_t n = 1; key.GetString(entryName(list.prefix, n), stale); ++n)
            key.DeleteValue(entryName(list.prefix, n));
        const std::vector<std::string> &entries = this->*list.field;
        // Numbers the entries from 1, as Load expects.
        for (std::size_t n = 0; n < entries.size() && n < kHistoryMax; ++n)
            ok = key.SetString(entryName(list.prefix, n + 1), entries[n]) && ok;
    }
    return ok;
}

} // namespace zephyrum
