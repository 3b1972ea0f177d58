#include "workspace/WorkspaceContext.h"

#include "document/TextDoc.h"

namespace zephyrum {

CWorkspaceContext::CWorkspaceContext(const std::string &registryBase)
    : CEditorContext(registryBase + "\\Preferences"), m_history(registryBase + "\\Files"),
      m_workspace(registryBase + "\\Workspaces")
{
    setHistoryHook([this](CTextDoc &doc) {
        // Untitled documents have nothing to be found by.
        if (doc.pathName().empty())
            return;
        // The bookmarks are taken whenever the history hears of the document, so a record is
        // never older than the last save or close.
        m_history.remember(doc).bookmarks = doc.bookmarkList();
    });
}

bool CWorkspaceContext::saveHistory()
{
    return m_history.save(preferences().fileListSize, preferences().tabSize);
}

} // namespace zephyrum
