#pragma once
// The editor context of the running program: besides what every document and view shares, it
// owns the file history (which hears of every document opened, saved under a new name or closed)
// and the workspace manager.
#include "preferences/EditorContext.h"
#include "workspace/FileHistory.h"
#include "workspace/WorkspaceMgr.h"

#include <string>

namespace zephyrum {

class CWorkspaceContext : public CEditorContext {
public:
    // The history's and the workspace's keys lie beside the preferences' key.
    explicit CWorkspaceContext(const std::string &registryBase = std::string(RegistryBase));

    CFileHistory &history() { return m_history; }
    CWorkspaceMgr &workspace() { return m_workspace; }

    // Writes the history with the FileListSize and TabSize preferences.
    bool saveHistory();

private:
    CFileHistory m_history;
    CWorkspaceMgr m_workspace;
};

} // namespace zephyrum
