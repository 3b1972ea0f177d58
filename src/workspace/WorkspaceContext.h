#pragma once
// The editor context of the running program: besides what every document and view shares, it
// owns the file history (which hears of every document opened, saved under a new name or closed),
// the workspace manager and the tree of FTP sites.
#include "ftp/FtpProfileTree.h"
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
    // Empty until start-up loads it.
    CFtpProfileTree &ftpProfiles() { return m_ftpProfiles; }

    // Writes the history with the FileListSize and TabSize preferences.
    bool saveHistory();

private:
    CFileHistory m_history;
    CWorkspaceMgr m_workspace;
    CFtpProfileTree m_ftpProfiles;
};

} // namespace zephyrum
