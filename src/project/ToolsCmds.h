#pragma once
// An ordered list of runnable commands with the settings key it is kept under and the range of
// command identifiers its menu uses. The user tools are one such list, stored as one subkey per
// tool ("Tool0", "Tool1", ...) under the key.
#include "project/ToolsCmd.h"

#include <string>
#include <vector>

namespace zephyrum {

// The user tools' key below the current user's root.
inline constexpr const char *kToolsKey = "Software\\Quintelle\\Zephyrum\\Tools";

class CToolsCmds {
public:
    CToolsCmds() = default;
    CToolsCmds(std::string keyPath, int firstId, int lastId);

    std::vector<CToolsCmd> &commands() { return m_commands; }
    const std::vector<CToolsCmd> &commands() const { return m_commands; }
    std::size_t size() const { return m_commands.size(); }
    bool empty() const { return m_commands.empty(); }

    // The position of the command with this identity, or -1.
    int indexOf(int identity) const;
    const CToolsCmd *find(int identity) const;

    const std::string &keyPath() const { return m_keyPath; }
    int firstId() const { return m_firstId; }
    int lastId() const { return m_lastId; }
    // The menu identifier of the command at `index`, and back (-1 outside the list or the range).
    int commandId(int index) const;
    int indexOfCommandId(int id) const;

    // Reads the list from the key: "Tool0", "Tool1" ... up to the first missing number; a value
    // that is missing leaves its field at the default. False, with the list left as it was, when
    // the key cannot be opened.
    bool load();
    // Replaces what is stored under the key by this list. Nothing is written for an empty key path.
    bool save() const;

private:
    std::vector<CToolsCmd> m_commands;
    std::string m_keyPath;
    int m_firstId = 0;
    int m_lastId = -1;
};

} // namespace zephyrum
