/*
 * Reads and writes the page setup under one registry key below HKEY_CURRENT_USER. The header and
 * footer are strings on that key, and the four margins sit in a "Margins" subkey. Load returns
 * false only when the main key cannot be opened; a missing subkey leaves the margins as they were.
 */
#include "printing/PageSetup.h"

#include "base/RegKey.h"
#include "preferences/Preferences.h"

namespace zephyrum {

CPageSetup::CPageSetup(std::string keyPath) : m_keyPath(std::move(keyPath)) {}

std::string CPageSetup::defaultKeyPath()
{
    return std::string(RegistryBase) + "\\Settings\\Page setup";
}

bool CPageSetup::Load()
{
    CRegKey key;
    if (!key.Open(HKEY_CURRENT_USER, m_keyPath, KEY_READ))
        return false;
    key.GetString("Header", header);
    key.GetString("Footer", footer);
    CRegKey sub;
    if (sub.Open(key, "Margins", KEY_READ)) {
        PageMargins m;
        // One margin outside 0 to 10 inches, or one missing, rejects the whole set. For example
        // Left 1.0 with Top 12.0 keeps all four old values.
        auto sane = [](double v) { return v >= 0.0 && v <= 10.0; };
        if (sub.GetFloat("Left", m.left) && sub.GetFloat("Top", m.top) && sub.GetFloat("Right", m.right) &&
            sub.GetFloat("Bottom", m.bottom) && sane(m.left) && sane(m.top) && sane(m.right) && sane(m.bottom))
            margins = m;
    }
    return true;
}

bool CPageSetup::Save() const
{
    CRegKey key;
    if (!key.Open(HKEY_CURRENT_USER, m_keyPath, KEY_ALL_ACCESS))
        return false;
    bool ok = key.SetString("Header", header) && key.SetString("Footer", footer);
    CRegKey sub;
    // Short-circuit evaluation means a failed header or footer write skips the margins, and any
    // failed step makes Save return false.
    ok = ok && sub.Open(key, "Margins", KEY_ALL_ACCESS) && sub.SetFloat("Left", margins.left) &&
         sub.SetFloat("Top", margins.top) && sub.SetFloat("Right", margins.right) &&
         sub.SetFloat("Bottom", margins.bottom);
    return ok;
}

} // namespace zephyrum
