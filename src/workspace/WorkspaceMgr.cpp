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
    if (window == 0 || itemByWindow(window))
        return false;
    std::int32_t number = 1;
    while (itemByNumber(number))
        ++number;
    m_items.insert(m_items.begin(), std::make_shared<CWorkspaceItem>(window, number));
    m_modified = true;
    return true;
}

bool CWorkspaceMgr::unregisterWindow(WindowId window)
{
    auto it =
        std::find_if(m_items.begin(), m_items.end(), [&](const auto &i) { return i->m_window == window; });
    if (it == m_items.end())
        return false;
    m_items.erase(it);
    m_modified = true;
    return true;
}

CWorkspaceItem *CWorkspaceMgr::itemByNumber(std::int32_t number) const
{
    for (const auto &i : m_items)
        if (i->m_number == number)
            return i.get();
    return nullptr;
}

CWorkspaceItem *CWorkspaceMgr::itemByWindow(WindowId window) const
{
    for (const auto &i : m_items)
        if (i->m_window == window)
            return i.get();
    return nullptr;
}

std::int32_t CWorkspaceMgr::numberOf(WindowId window) const
{
    const CWorkspaceItem *item = itemByWindow(window);
    return item ? item->m_number : 0;
}

bool CWorkspaceMgr::setNumber(WindowId window, std::int32_t number)
{
    CWorkspaceItem *item = itemByWindow(window);
    if (!item || number < 1)
        return false;
    if (CWorkspaceItem *other = itemByNumber(number))
        return other == item;
    item->m_number = number;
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
    m_host->progress(0, count);
    for (int i = 0; i < count; ++i) {
        CViewContext &context = contexts[static_cast<std::size_t>(i)];
        m_host->progress(i + 1, count);
        // A file on an FTP site comes back through its site, never as a local path.
        if (context.isFtp())
            continue;
        const WindowId window = m_host->restoreWindow(context);
        if (!window) {
            skipped.push_back(context.m_filename);
            continue;
        }
        last = window;
        if (i == active)
            activeWindow = window;
        if (context.m_windowNumber != -1)
            setNumber(window, context.m_windowNumber);
    }
    m_host->progress(-1, count);
    if (activeWindow || last)
        m_host->activate(activeWindow ? activeWindow : last);
    if (!skipped.empty()) {
        std::string text = "These files of the workspace could not be opened and were left out:";
        for (std::size_t i = 0; i < skipped.size() && i < kMaxListed; ++i)
            text += "\n" + skipped[i];
        if (skipped.size() > kMaxListed)
            text += "\nmore...";
        m_host->message(text);
    }
    return last != 0;
}

} // namespace zephyrum
