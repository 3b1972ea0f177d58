#include "syntax/LineState.h"

#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace zephyrum {

namespace {

// Names are few (the tag keywords of the loaded languages) and never removed, so the table only
// grows; a deque keeps the stored strings at fixed addresses for the views handed out.
struct NameTable {
    std::mutex mutex;
    std::deque<std::string> names{std::string()};
    std::unordered_map<std::string_view, std::uint32_t> ids{{std::string_view(), 0}};
};

NameTable &table()
{
    static NameTable t;
    return t;
}

} // namespace

std::string_view CLineState::tagName() const
{
    NameTable &t = table();
    std::lock_guard lock(t.mutex);
    return t.names[m_tagNameId];
}

void CLineState::setTagName(std::string_view name)
{
    NameTable &t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.ids.find(name);
    if (it == t.ids.end()) {
        t.names.emplace_back(name);
        it = t.ids.emplace(t.names.back(), static_cast<std::uint32_t>(t.names.size() - 1)).first;
    }
    m_tagNameId = it->second;
}

} // namespace zephyrum
