/*
 * Keeps the registry of open document windows and their numbers, and restores saved view contexts
 * through the host. m_items owns each window's item, newest first, while m_byWindow and m_byNumber
 * point into it, so registering and unregistering must update all three together. Numbers are
 * handed out from m_lowestFree upward, and a freed number lowers m_lowestFree so it is reused
 * first. restore is where both loading paths, the settings key and the project section, end up.
 */
#include "workspace/WorkspaceMgr.h"

#include "base/Archive.h"

#include <algorithm>

namespace zephyrum {

IMPLEMENT_SERIAL(CWorkspaceItem, CObject, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CWorkspaceMgr, CObject, VERSIONABLE_SCHEMA | 2)

namespace {

// A list of problems shows nine lines at most.
constexpr std::size_t kMaxListed = 9;

} // namespace

void registerWorkspaceArchiveClasses()
{
    CRuntimeClass::Register(RUNTIME_CLASS(CWorkspaceItem));
    CRuntimeClass::Register(RUNTIME_CLASS(CWorkspaceMgr));
    CRuntimeClass::Register(RUNTIME_CLASS(CViewContext));
}

void CWorkspaceItem::Serialize(CArchive &ar)
{
    if (ar.IsStoring()) {
        ar << m_window << m_number;
    } else {
        ar >> m_window >> m_number;
    }
}

CWorkspaceMgr::CWorkspaceMgr(std::string keyPath) : m_keyPath(std::move(keyPath))
{
}

bool CWorkspaceMgr::registerWindow(WindowId window)
{
    // 0 means no window, and a window already registered is refused rather than given a second
    // number.
    if (window == 0 || itemByWindow(window))
        return false;
    // Example: with numbers 1, 2 and 4 in use and m_lowestFree 3, this window gets 3 and
    // m_lowestFree becomes 4. The next window walks past 4 and gets 5.
    std::int32_t number = m_lowestFree;
    while (itemByNumber(number))
        ++number;
    m_lowestFree = number + 1;
    auto item = std::make_shared<CWorkspaceItem>(window, number);
    m_byWindow.emplace(window, item.get());
    m_byNumber.emplace(number, item.get());
    // Inserted at the front, so items() lists the newest first.
    m_items.insert(m_items.begin(), std::move(item));
    m_modified = true;
    return true;
}

bool CWorkspaceMgr::unregisterWindow(WindowId window)
{
    CWorkspaceItem *item = itemByWindow(window);
    if (!item)
        return false;
    m_byWindow.erase(window);
    m_byNumber.erase(item->m_number);
    // The freed number is handed out next if it is below the current lowest free one.
    m_lowestFree = std::min(m_lowestFree, item->m_number);
    // The maps hold raw pointers, so their entries are erased before the owning shared_ptr is
    // dropped; here item is only compared, never dereferenced.
    std::erase_if(m_items, [item](const auto &i) { return i.get() == item; });
    m_modified = true;
    return true;
}

CWorkspaceItem *CWorkspaceMgr::itemByNumber(std::int32_t number) const
{
    const auto it = m_byNumber.find(number);
    return it == m_byNumber.end() ? nullptr : it->second;
}

CWorkspaceItem *CWorkspaceMgr::itemByWindow(WindowId window) const
{
    const auto it = m_byWindow.find(window);
    return it == m_byWindow.end() ? nullptr : it->second;
}

std::int32_t CWorkspaceMgr::numberOf(WindowId window) const
{
    const CWorkspaceItem *item = itemByWindow(window);
    // 0 can't be a real number, because numbers start at 1 and setNumber refuses anything below 1.
    return item ? item->m_number : 0;
}

bool CWorkspaceMgr::setNumber(WindowId window, std::int32_t number)
{
    CWorkspaceItem *item = itemByWindow(window);
    if (!item || number < 1)
        return false;
    // A number held by another window is refused; asking for the window's own number succeeds with
    // no change.
    if (CWorkspaceItem *other = itemByNumber(number))
        return other == item;
    m_byNumber.erase(item->m_number);
    // The old number becomes free for reuse, as in unregisterWindow.
    m_lowestFree = std::min(m_lowestFree, item->m_number);
    item->m_number = number;
    m_byNumber.emplace(number, item);
    return true;
}

bool CWorkspaceMgr::restore(std::vector<CViewContext> contexts, int active)
{
    if (!m_host)
        return false;
    std::vector<std::string> skipped;
    WindowId activeWindow = 0;
    WindowId last = 0;
    const int count = static_cast<int>(contexts.size());
    // The host hears 0 of count before the first window, i+1 as each one starts, and -1 at the
    // end, FTP entries included.
    m_host->progress(0, count);
    for (int i = 0; i < count; ++i) {
        CViewContext &context = contexts[static_cast<std::size_t>(i)];
        m_host->progress(i + 1, count);
        // A file on an FTP site comes back through its site, never as a local path.
        if (context.isFtp())
            continue;
        // A failed open adds the name to the list of skipped files and leaves last and
        // activeWindow unchanged.
        const WindowId window = m_host->restoreWindow(context);
        if (!window) {
            skipped.push_back(context.m_filename);
            continue;
        }
        last = window;
        if (i == active)
            activeWindow = window;
        // A stored number is applied only if no other window has it; otherwise the window keeps
        // the number it already has.
        if (context.m_windowNumber != -1)
            setNumber(window, context.m_windowNumber);
    }
    m_host->progress(-1, count);
    // When the chosen context failed to open, or active matches no index, the last window opened
    // is activated instead.
    if (activeWindow || last)
        m_host->activate(activeWindow ? activeWindow : last);
    if (!skipped.empty()) {
        std::string text = "These files of the workspace could not be opened and were left out:";
        // Example: with 12 skipped files, the first 9 are listed and then "more...".
        for (std::size_t i = 0; i < skipped.size() && i < kMaxListed; ++i)
            text += "\n" + skipped[i];
        if (skipped.size() > kMaxListed)
            text += "\nmore...";
        m_host->message(text);
    }
    return last != 0;
}

} // namespace zephyrum
