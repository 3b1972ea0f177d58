/*
 * Keeps the recently edited files, most recent first, with their per-file settings, and copies
 * them to and from numbered subkeys of a settings key. put brings a record to the head and keeps a
 * path-to-position map, counted from the end, in step with the list. load and save translate
 * between the list and the subkeys File0 upward, scrambling FTP passwords on write and
 * unscrambling them on read.
 */
#include "workspace/FileHistory.h"

#include "base/RegKey.h"
#include "document/TextDoc.h"
#include "ftp/FtpPassword.h"
#include "ftp/FtpProfile.h"
#include "syntax/Language.h"

#include <algorithm>
#include <unordered_set>

namespace zephyrum {

namespace {

// Past this many missing numbers in a row the reading stops: a gap of a few (a record key lost to
// a hand edit) does not cut the history short, a stray "File99999" does not keep it reading.
constexpr std::uint32_t kMaxGap = 16;

// The writes stop at the first failure. Optional values are left out when they hold "not recorded"
// or the default (a tab size of 0 or the default, a format of 1, negative lines), and the login
// fields are written only for an FTP record.
bool saveRecord(CRegKey &key, const CHistoryRecord &r, std::uint32_t defaultTabSize)
{
    bool ok = key.SetString("Path", r.path);
    if (ok)
        ok = key.SetString("Language", r.language);
    if (ok && r.tabSize != 0 && static_cast<std::uint32_t>(r.tabSize) != defaultTabSize)
        ok = key.SetNumber("TabSize", static_cast<std::uint32_t>(r.tabSize));
    if (ok && r.format != 1)
        ok = key.SetNumber("Format", static_cast<std::uint32_t>(r.format));
    if (ok)
        ok = key.SetString("Bookmarks", r.bookmarks);
    if (ok && !r.host.empty()) {
        ok = key.SetString("Host", r.host) && key.SetString("User", r.user) &&
             key.SetBinary("Password", ScramblePassword(r.password)) &&
             key.SetNumber("Transfer Type", static_cast<std::uint32_t>(r.transferType));
    }
    if (ok && r.caretLine >= 0)
        ok = key.SetNumber("Caret line", static_cast<std::uint32_t>(r.caretLine));
    if (ok && r.topLine >= 0)
        ok = key.SetNumber("Top line", static_cast<std::uint32_t>(r.topLine));
    return ok;
}

void loadRecord(CRegKey &key, CHistoryRecord &r)
{
    key.GetString("Path", r.path);
    key.GetString("Language", r.language);
    key.GetNumber("TabSize", r.tabSize);
    key.GetNumber("Format", r.format);
    key.GetString("Bookmarks", r.bookmarks);
    key.GetString("Host", r.host);
    key.GetString("User", r.user);
    std::string stored;
    // A password may be stored as binary or as a string; one shorter than the salt cannot be
    // unscrambled and becomes empty.
    if (key.GetBinary("Password", stored) || key.GetString("Password", stored))
        r.password = stored.size() < kPasswordSaltSize ? std::string() : UnscramblePassword(stored);
    key.GetNumber("Transfer Type", r.transferType);
    key.GetNumber("Caret line", r.caretLine);
    key.GetNumber("Top line", r.topLine);
    // Garbled numbers fall back to "not recorded".
    if (r.tabSize < 0 || r.tabSize > 64)
        r.tabSize = 0;
    if (r.caretLine < 0)
        r.caretLine = -1;
    if (r.topLine < 0)
        r.topLine = -1;
}

} // namespace

// For "//host/dir/f.txt" this gives "/dir/f.txt", and for "//host" just "/"; a path without the
// leading "//" comes back unchanged.
std::string CHistoryRecord::remotePath() const
{
    if (path.size() < 2 || path.compare(0, 2, "//") != 0)
        return path;
    const std::size_t slash = path.find('/', 2);
    return slash == std::string::npos ? std::string("/") : path.substr(slash);
}

CFileHistory::CFileHistory(std::string keyPath) : m_keyPath(std::move(keyPath))
{
}

const CHistoryRecord *CFileHistory::find(std::string_view path) const
{
    const auto it = m_places.find(std::string(path));
    return it == m_places.end() ? nullptr : &m_records[m_records.size() - 1 - it->second];
}

void CFileHistory::reindex()
{
    m_places.clear();
    for (std::size_t i = 0; i < m_records.size(); ++i)
        m_places.emplace(m_records[i].path, m_records.size() - 1 - i);
}

CHistoryRecord *CFileHistory::find(std::string_view path)
{
    return const_cast<CHistoryRecord *>(std::as_const(*this).find(path));
}

// Trace with [A,B,C] at places 2,1,0 and put(B): A drops to place 1, B is erased, B gets place 2
// (the size after erasing) and goes in front, giving [B,A,C] at 2,1,0. Records after the old one
// keep their places.
CHistoryRecord &CFileHistory::put(CHistoryRecord record)
{
    if (const auto it = m_places.find(record.path); it != m_places.end()) {
        // The records before it move one place nearer the end.
        const std::size_t at = m_records.size() - 1 - it->second;
        for (std::size_t i = 0; i < at; ++i)
            --m_places[m_records[i].path];
        m_records.erase(m_records.begin() + static_cast<std::ptrdiff_t>(at));
        m_places.erase(it);
    }
    m_places[record.path] = m_records.size();
    m_records.insert(m_records.begin(), std::move(record));
    // The reference lasts only until the list next changes, because inserting at the head can move
    // every element.
    return m_records.front();
}

CHistoryRecord &CFileHistory::remember(const CTextDoc &doc)
{
    CHistoryRecord record;
    // Starting from the old record keeps its bookmarks, caret, top line and format, and a local
    // file keeps any FTP login its record had.
    if (const CHistoryRecord *old = find(doc.pathName()))
        record = *old;
    record.path = doc.pathName();
    record.language = doc.language() ? doc.language()->Name() : std::string();
    record.tabSize = doc.tabSize();
    if (const CFtpProfile *site = doc.origin().ftpSite.get()) {
        record.host = site->m_host;
        record.user = site->m_user;
        record.password = site->m_password;
        record.transferType = site->m_transferType;
    }
    return put(std::move(record));
}

bool CFileHistory::load()
{
    CRegKey key;
    if (!key.Open(HKEY_CURRENT_USER, m_keyPath, KEY_READ))
        return false;
    // The list is cleared only once the key has opened, so a failed load keeps the current list.
    m_records.clear();
    std::unordered_set<std::string> seen;
    // The numbers are read upward rather than in the store's order of keys, which sorts
    // "File10" before "File2" and would scramble the history at every start.
    const std::uint32_t keys = key.Info().subKeys;
    std::uint32_t gap = 0;
    // Gaps of up to 15 missing numbers are skipped. With three subkeys File0 to File2, the numbers
    // 3 to 18 are tried and missed, and the loop ends at 19 by both limits.
    for (std::uint32_t i = 0; gap < kMaxGap && i < keys + kMaxGap; ++i) {
        CRegKey sub;
        if (!sub.Open(key, "File" + std::to_string(i), KEY_READ)) {
            ++gap;
            continue;
        }
        gap = 0;
        CHistoryRecord r;
        loadRecord(sub, r);
        // Records come most recent first, so of two with the same path the earlier, more recent
        // one is kept.
        if (r.path.empty() || !seen.insert(r.path).second)
            continue;
        m_records.push_back(std::move(r));
    }
    reindex();
    return true;
}

bool CFileHistory::save(std::uint32_t limit, std::uint32_t defaultTabSize) const
{
    CRegKey key;
    if (!key.Open(HKEY_CURRENT_USER, m_keyPath, KEY_ALL_ACCESS))
        return false;
    // Deleting first removes any higher numbers left from a longer list. A record that fails to
    // write leaves a hole in the numbering, which load skips over.
    key.DeleteAll();
    bool ok = true;
    const std::size_t n = std::min<std::size_t>(limit, m_records.size());
    for (std::size_t i = 0; i < n; ++i) {
        CRegKey sub;
        if (!sub.Open(key, "File" + std::to_string(i), KEY_ALL_ACCESS) ||
            !saveRecord(sub, m_records[i], defaultTabSize))
            ok = false;
    }
    return ok;
}

} // namespace zephyrum
