/*
 * Holds an ordered list of commands, maps list positions to a range of menu identifiers, and loads
 * or saves the list under a settings key with one numbered subkey per command. The field tables
 * below drive both load and save, so a field listed there is read and written under the same value
 * name.
 */
#include "project/ToolsCmds.h"

#include "base/Numbers.h"
#include "base/RegKey.h"

namespace zephyrum {

namespace {

struct TextValue {
    const char *name;
    std::string CToolsCmd::*field;
};

// Member pointers let one loop read or write every text field; the command is kept apart because
// it goes through setCommand.
const TextValue kTexts[] = {
    {"Menu", &CToolsCmd::m_menuText},       {"Args", &CToolsCmd::m_arguments},
    {"Dir", &CToolsCmd::m_folder},     {"FileRegex", &CToolsCmd::m_filePattern},
    {"LineRegex", &CToolsCmd::m_linePattern},
};

struct SwitchValue {
    const char *name;
    bool CToolsCmd::*field;
};

const SwitchValue kSwitches[] = {
    {"UseOutWnd", &CToolsCmd::m_useOutputWindow},
    {"PromptForArgs", &CToolsCmd::m_promptForArguments},
    {"CloseOnExit", &CToolsCmd::m_closeOnExit},
};

constexpr const char *kCmdValue = "Cmd";

std::string toolKeyName(std::size_t n)
{
    return strprintf("Tool%zu", n);
}

} // namespace

CToolsCmds::CToolsCmds(std::string keyPath, int firstId, int lastId)
    : m_keyPath(std::move(keyPath)), m_firstId(firstId), m_lastId(lastId)
{
}

int CToolsCmds::indexOf(int identity) const
{
    for (std::size_t i = 0; i < m_commands.size(); ++i)
        if (m_commands[i].identity() == identity)
            return static_cast<int>(i);
    return -1;
}

const CToolsCmd *CToolsCmds::find(int identity) const
{
    const int i = indexOf(identity);
    return i < 0 ? nullptr : &m_commands[static_cast<std::size_t>(i)];
}

int CToolsCmds::commandId(int index) const
{
    // With firstId 100 and lastId 109, index 3 gives 103, while index 10 gives -1 even when the
    // list holds eleven commands.
    if (index < 0 || index >= static_cast<int>(m_commands.size()) || m_firstId + index > m_lastId)
        return -1;
    return m_firstId + index;
}

int CToolsCmds::indexOfCommandId(int id) const
{
    if (id < m_firstId || id > m_lastId)
        return -1;
    const int index = id - m_firstId;
    return index < static_cast<int>(m_commands.size()) ? index : -1;
}

bool CToolsCmds::load()
{
    CRegKey key;
    if (m_keyPath.empty() || !key.Open(HKEY_CURRENT_USER, m_keyPath, KEY_READ))
        return false;
    // The list is cleared only after the key opened, and each loaded command gets a new identity.
    m_commands.clear();
    for (std::size_t n = 0;; ++n) {
        CRegKey sub;
        // A gap stops the reading: with Tool0 and Tool2 present, only Tool0 is loaded.
        if (!sub.Open(key, toolKeyName(n), KEY_READ))
            break;
        CToolsCmd &tool = m_commands.emplace_back();
        for (const TextValue &v : kTexts)
            sub.GetString(v.name, tool.*v.field);
        std::string command;
        if (sub.GetString(kCmdValue, command))
            tool.setCommand(command);
        for (const SwitchValue &v : kSwitches)
            sub.GetNumber(v.name, tool.*v.field);
    }
    return true;
}

bool CToolsCmds::save() const
{
    if (m_keyPath.empty())
        return false;
    CRegKey key;
    if (!key.Open(HKEY_CURRENT_USER, m_keyPath, KEY_ALL_ACCESS))
        return false;
    // Clearing first leaves no stale subkeys from a longer list stored earlier.
    key.DeleteAll();
    bool ok = true;
    for (std::size_t n = 0; n < m_commands.size(); ++n) {
        const CToolsCmd &tool = m_commands[n];
        CRegKey sub;
        if (!sub.Open(key, toolKeyName(n), KEY_ALL_ACCESS)) {
            ok = false;
            continue;
        }
        for (const TextValue &v : kTexts)
            ok = sub.SetString(v.name, tool.*v.field) && ok;
        ok = sub.SetString(kCmdValue, tool.command()) && ok;
        for (const SwitchValue &v : kSwitches)
            ok = sub.SetNumber(v.name, tool.*v.field ? 1u : 0u) && ok;
    }
    return ok;
}

} // namespace zephyrum
