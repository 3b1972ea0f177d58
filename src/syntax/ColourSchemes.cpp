/*
 * Keeps the ordered list of colour schemes: the two built-ins first, then user schemes in the
 * order they were loaded or saved. RefusalFor is the single name check used by both Save and
 * LoadUserSchemes, so a name refused on save is also skipped on load. Matching is case-insensitive
 * throughout, which means Save replaces a scheme whose name differs only in case.
 */
#include "syntax/ColourSchemes.h"

#include "base/RegKey.h"

#include <algorithm>
#include <cctype>

namespace zephyrum {

namespace {

bool sameName(std::string_view a, std::string_view b)
{
    // Sizes are compared first; the bytes are then compared one by one after tolower, so "Dark"
    // and "dark" match.
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

CColourSchemes::CColourSchemes()
{
    // Both built-ins are always the first two entries, because Delete and ClearUserSchemes only
    // remove entries whose builtIn flag is false.
    m_schemes.push_back({std::string(kStandardSchemeName), true, DefaultColourItems()});
    m_schemes.push_back({std::string(kNoneSchemeName), true, PlainColourItems()});
}

// The returned pointer points into m_schemes, so Save, Delete, ClearUserSchemes or LoadUserSchemes
// can invalidate it.
const ColourScheme *CColourSchemes::Find(std::string_view name) const
{
    for (const ColourScheme &s : m_schemes)
        if (sameName(s.name, name))
            return &s;
    return nullptr;
}

std::string CColourSchemes::RefusalFor(std::string_view name)
{
    if (name.empty())
        return "A scheme needs a name.";
    if (sameName(name, kStandardSchemeName) || sameName(name, kNoneSchemeName))
        return "'" + std::string(name) + "' is a built-in scheme.";
    if (name.find('\\') != std::string_view::npos)
        return "A scheme name can't contain '\\'.";
    return {};
}

bool CColourSchemes::Save(std::string_view name, const ColourItems &items, std::string *error)
{
    std::string refusal = RefusalFor(name);
    if (!refusal.empty()) {
        if (error)
            *error = std::move(refusal);
        return false;
    }
    // An existing scheme of the same name is removed first, so saving it again replaces it and
    // moves it to the end of the list.
    Delete(name);
    m_schemes.push_back({std::string(name), false, items});
    return true;
}

bool CColourSchemes::Delete(std::string_view name)
{
    const auto it = std::find_if(m_schemes.begin(), m_schemes.end(),
                                 [&](const ColourScheme &s) { return !s.builtIn && sameName(s.name, name); });
    if (it == m_schemes.end())
        return false;
    m_schemes.erase(it);
    return true;
}

void CColourSchemes::ClearUserSchemes()
{
    std::erase_if(m_schemes, [](const ColourScheme &s) { return !s.builtIn; });
}

void CColourSchemes::LoadUserSchemes(CRegKey &schemesKey)
{
    for (const std::string &name : schemesKey.SubKeyNames()) {
        // Names that are refused, or that already exist in any case, are skipped, so the first
        // stored copy of a duplicate is the one kept.
        if (!RefusalFor(name).empty() || Find(name))
            continue;
        CRegKey key;
        if (!key.Open(schemesKey, name, KEY_READ))
            continue;
        // Items missing from the store keep the standard look.
        ColourScheme scheme{name, false, DefaultColourItems()};
        LoadColourItems(key, scheme.items);
        m_schemes.push_back(std::move(scheme));
    }
}

bool CColourSchemes::SaveUserSchemes(CRegKey &schemesKey) const
{
    bool ok = true;
    for (const ColourScheme &s : m_schemes) {
        if (s.builtIn)
            continue;
        CRegKey key;
        // ok is ANDed in last so that a failure does not stop the remaining schemes from being
        // written.
        ok = key.Open(schemesKey, s.name, KEY_ALL_ACCESS) && SaveColourItems(key, s.items) && ok;
    }
    return ok;
}

} // namespace zephyrum
