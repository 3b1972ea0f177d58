// The two stored forms of the workspace: the settings key and the project file's section.
#include "workspace/WorkspaceMgr.h"

#include "base/Archive.h"
#include "base/Numbers.h"
#include "base/RegKey.h"

#include <algorithm>

namespace zephyrum {

namespace {

// Written by writeSection and the highest version readSection accepts. It is stored negated, so it
// can't be confused with a version-1 section, whose first value is the count.
constexpr std::int32_t kSectionVersion = 3;
// Zero bytes follow the version in sections of version 2 and later, and are read past unused on
// load.
constexpr std::size_t kReservedSize = 40;

// The settings form stores no window number, so contexts loaded from it keep -1. Signed values go
// in as their unsigned bit pattern, and the && chain stops at the first failed write.
bool writeContext(CRegKey &key, const CViewContext &c)
{
    return key.SetString("Filename", c.m_filename) &&
           key.SetNumber("ScrollX", static_cast<std::uint32_t>(c.m_scrollX)) &&
           key.SetNumber("ScrollY", static_cast<std::uint32_t>(c.m_scrollY)) &&
           key.SetNumber("Line", static_cast<std::uint32_t>(c.m_line)) &&
           key.SetNumber("Col", static_cast<std::uint32_t>(c.m_col)) &&
           key.SetBinary("Placement", EncodePlacement(c.m_placement));
}

// Only a complete context is read.
bool readContext(CRegKey &key, CViewContext &c)
{
    // A failed Get stops the chain and may leave c partly filled; loadFromRegistry then drops it.
    std::string placement;
    return key.GetString("Filename", c.m_filename) && key.GetNumber("ScrollX", c.m_scrollX) &&
           key.GetNumber("ScrollY", c.m_scrollY) && key.GetNumber("Line", c.m_line) &&
           key.GetNumber("Col", c.m_col) && key.GetBinary("Placement", placement) &&
           DecodePlacement(placement, c.m_placement);
}

} // namespace

bool CWorkspaceMgr::saveToRegistry(std::string_view name)
{
    // Without a host there are no windows to list, and nothing is touched.
    if (!m_host)
        return false;
    CRegKey parent;
    if (!parent.Open(HKEY_CURRENT_USER, m_keyPath, KEY_ALL_ACCESS))
        return false;
    // The old subkey goes first, so that WindowN values from an earlier save with more windows do
    // not linger.
    parent.DeleteSubKey(name);
    CRegKey key;
    if (!key.Open(parent, name, KEY_ALL_ACCESS))
        return false;
    // loadFromRegistry reads WindowN for every N below Count and skips any it can't open or read
    // completely.
    bool ok = key.SetNumber("Count", static_cast<std::uint32_t>(m_items.size()));
    key.SetNumber("Maximised", m_host->activeMaximised() ? 1 : 0);
    const WindowId active = m_host->activeWindow();
    std::uint32_t k = 0;
    // In the order the windows were opened, so that they come back in that order (and their tabs
    // with them).
    for (const CWorkspaceHost::Window &w : m_host->windows(false)) {
        // Untitled and non-text windows are skipped without using up a number, so the WindowN
        // names stay consecutive from Window0.
        if (!w.isText || w.context.m_filename.empty())
            continue;
        CRegKey sub;
        if (!sub.Open(key, "Window" + std::to_string(k), KEY_ALL_ACCESS) || !writeContext(sub, w.context)) {
            ok = false;
            continue;
        }
        // Active is an index among the saved windows. It is not written when the active window was
        // skipped, and loading then falls back to -1.
        if (w.id == active)
            key.SetNumber("Active", k);
        ++k;
    }
    return ok;
}

bool CWorkspaceMgr::loadFromRegistry(std::string_view name)
{
    CRegKey key;
    if (!key.Open(HKEY_CURRENT_USER, m_keyPath + "\\" + std::string(name), KEY_READ))
        return false;
    std::int32_t count = 0;
    // GetNumber leaves these defaults when a value is missing. No Count means 0 and a return of
    // false; no Active leaves -1, and restore then activates the last window opened.
    std::int32_t active = -1;
    key.GetNumber("Count", count);
    key.GetNumber("Active", active);
    if (count <= 0)
        return false;
    // Guards against a garbled count; for example, 50000 is cut to 1000.
    count = std::min(count, kMaxWindows);
    std::vector<CViewContext> contexts;
    int activeIndex = -1;
    for (std::int32_t i = 0; i < count; ++i) {
        CRegKey sub;
        CViewContext c;
        if (!sub.Open(key, "Window" + std::to_string(i), KEY_READ) || !readContext(sub, c))
            continue;
        // Active counts WindowN slots, but unreadable slots shift positions in contexts. For
        // example, with Window1 unreadable and Active=2, activeIndex becomes 1.
        if (i == active)
            activeIndex = static_cast<int>(contexts.size());
        contexts.push_back(std::move(c));
    }
    return restore(std::move(contexts), activeIndex);
}

void CWorkspaceMgr::writeSection(CArchive &ar, const std::vector<CViewContext> &contexts)
{
    // Layout: the negated version, the reserved block, the count, then for each context a presence
    // flag of 1 followed by its record.
    ar << static_cast<std::int32_t>(-kSectionVersion);
    const char reserved[kReservedSize] = {};
    ar.Write(reserved, sizeof reserved);
    ar << static_cast<std::uint32_t>(contexts.size());
    for (const CViewContext &c : contexts) {
        ar << std::int32_t{1};
        const_cast<CViewContext &>(c).serializeRecord(ar, kSectionVersion);
    }
}

void CWorkspaceMgr::readSection(CArchive &ar, std::vector<CViewContext> &contexts)
{
    std::int32_t first = 0;
    ar >> first;
    std::int32_t version = 1;
    // A non-negative first value is the count of a version-1 section, which has no header.
    std::uint32_t count = static_cast<std::uint32_t>(first);
    if (first < 0) {
        // Negating INT32_MIN would overflow, so it maps to INT32_MAX, which then fails the version
        // check and throws.
        version = first == INT32_MIN ? INT32_MAX : -first;
        if (version > kSectionVersion)
            throw CArchiveException(CArchiveException::badSchema,
                                    strprintf("workspace section of version %d", version));
        if (version >= 2) {
            char reserved[kReservedSize];
            // Version-1 sections have no reserved block to skip.
            ar.Read(reserved, sizeof reserved);
        }
        ar >> count;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        std::int32_t present = 0;
        ar >> present;
        // A zero flag marks an empty slot with no record after it.
        if (!present)
            continue;
        CViewContext c;
        c.serializeRecord(ar, version);
        contexts.push_back(std::move(c));
    }
}

void CWorkspaceMgr::Serialize(CArchive &ar)
{
    m_modified = false;
    if (ar.IsStoring()) {
        std::vector<CViewContext> contexts;
        if (m_host) {
            for (const CWorkspaceHost::Window &w : m_host->windows(true)) {
                if (!w.isText || w.context.m_filename.empty())
                    continue;
                contexts.push_back(w.context);
                contexts.back().m_windowNumber = numberOf(w.id) > 0 ? numberOf(w.id) : -1;
            }
        }
        writeSection(ar, contexts);
        return;
    }
    m_loadDamaged = false;
    std::vector<CViewContext> contexts;
    try {
        readSection(ar, contexts);
    } catch (const CArchiveException &) {
        m_loadDamaged = true;
    }
    // Stored from the top of the window order down: the first one goes back on top.
    restore(std::move(contexts), 0);
    m_modified = false;
}

void CWorkspaceMgr::serializeProject(CArchive &ar, const std::string &projectPath)
{
    Serialize(ar);
    if (ar.IsLoading() && m_loadDamaged && m_host)
        m_host->message(
            strprintf("Something is wrong with the project file\n\"%s\"\nContinuing with what could "
                      "be salvaged...",
                      projectPath.c_str()));
}

} // namespace zephyrum
