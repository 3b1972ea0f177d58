/*
 * Keeps the sixteen custom colours under a current-user registry key, with m_saved mirroring what
 * was last read or written. load resets every entry to white and then reads each value present.
 * saveChanged writes only entries that differ from m_saved and updates m_saved after each
 * successful write.
 */
#include "controls/CustomColours.h"

#include "base/RegKey.h"
#include "preferences/Preferences.h"

namespace zephyrum {

namespace {

std::string valueName(int i)
{
    return "Colour" + std::to_string(i);
}

} // namespace

CCustomColours::CCustomColours(std::string keyPath)
    : m_keyPath(std::move(keyPath))
{
    m_saved.fill(RGB(255, 255, 255));
}

std::string CCustomColours::defaultKeyPath()
{
    return std::string(RegistryBase) + "\\Custom Colours";
}

void CCustomColours::load()
{
    m_saved.fill(RGB(255, 255, 255));
    CRegKey key;
    if (!key.Open(HKEY_CURRENT_USER, m_keyPath, KEY_READ))
        return;
    for (int i = 0; i < kCount; ++i) {
        std::uint32_t value = 0;
        // The top byte is masked off so that only red, green and blue are kept.
        if (key.GetNumber(valueName(i), value))
            m_saved[static_cast<size_t>(i)] = value & 0x00FFFFFFu;
    }
}

bool CCustomColours::saveChanged(const Colours &colours)
{
    CRegKey key;
    bool opened = false;
    bool ok = true;
    for (int i = 0; i < kCount; ++i) {
        const auto at = static_cast<size_t>(i);
        if (colours[at] == m_saved[at])
            continue;
        // The key is opened only at the first difference, so an unchanged set touches nothing. A
        // failed open returns false before any write.
        if (!opened && !(opened = key.Open(HKEY_CURRENT_USER, m_keyPath, KEY_ALL_ACCESS)))
            return false;
        // Every colour is written as it is, white included.
        if (key.SetNumber(valueName(i), colours[at]))
            m_saved[at] = colours[at];
        else
            ok = false;
    }
    // The key's last error after Close also decides the result.
    if (opened) {
        key.Close();
        ok = ok && key.GetLastError() == ERROR_SUCCESS;
    }
    return ok;
}

} // namespace zephyrum
