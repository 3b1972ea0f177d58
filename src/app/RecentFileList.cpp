/*
 * Keeps the recent-file entries newest first, with no empty or repeated paths and never more than
 * m_max of them, and shortens an entry for the menu. add and setEntries enforce the limit and the
 * uniqueness. displayName reads one entry and depends only on it, the current folder and
 * m_displayLength.
 */
#include "app/RecentFileList.h"

#include <algorithm>

namespace zephyrum {

// A negative maximum is clamped to zero, which makes add ignore every path.
CRecentFileList::CRecentFileList(int maxEntries, int displayLength)
    : m_max(std::max(0, maxEntries)), m_displayLength(displayLength)
{
}

void CRecentFileList::setEntries(const std::vector<std::string> &entries)
{
    m_entries.clear();
    for (const std::string &e : entries) {
        if (static_cast<int>(m_entries.size()) >= m_max)
            break;
        if (!e.empty() && std::find(m_entries.begin(), m_entries.end(), e) == m_entries.end())
            m_entries.push_back(e);
    }
}

void CRecentFileList::add(const std::string &path)
{
    if (path.empty() || m_max == 0)
        return;
    remove(path);
    m_entries.insert(m_entries.begin(), path);
    if (static_cast<int>(m_entries.size()) > m_max)
        m_entries.resize(static_cast<size_t>(m_max));
}

void CRecentFileList::remove(const std::string &path)
{
    m_entries.erase(std::remove(m_entries.begin(), m_entries.end(), path), m_entries.end());
}

std::string CRecentFileList::displayName(size_t index, const std::string &currentDir) const
{
    if (index >= m_entries.size())
        return {};
    const std::string &path = m_entries[index];
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    // Trailing slashes of currentDir are dropped, except for a lone "/", so "/home/u/" matches an
    // entry lying in "/home/u".
    std::string dir = currentDir;
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    if (slash == std::string::npos || (!dir.empty() && folder == dir) || (folder.empty() && dir == "/"))
        return name;
    const size_t limit = static_cast<size_t>(m_displayLength);
    if (path.size() <= limit)
        return path;
    // Keep the first folder and the name, then as many of the last folders as still fit.
    const size_t firstEnd = path.find('/', 1);
    // head is the first folder with its leading slash ("/home" for "/home/u/a.c"), or empty when
    // the path holds no slash after its first character.
    const std::string head = path.substr(0, firstEnd == std::string::npos ? 0 : firstEnd);
    std::string best = head + "/.../" + name;
    if (best.size() > limit)
        return name;
    // Example with limit 30: "/home/user/projects/zeph/src/main.c" (35 characters) grows from
    // "/home/.../main.c" to "/home/.../src/main.c" and then "/home/.../zeph/src/main.c". Adding
    // "projects" would need 34 characters, so the loop stops there.
    size_t cut = slash;
    while (cut > head.size()) {
        const size_t prev = path.rfind('/', cut - 1);
        if (prev == std::string::npos || prev <= head.size())
            break;
        const std::string candidate = head + "/..." + path.substr(prev);
        if (candidate.size() > limit)
            break;
        best = candidate;
        cut = prev;
    }
    return best;
}

} // namespace zephyrum
