#include "app/ArchiveClasses.h"

#include "ftp/FtpProfileTree.h"
#include "project/ProjectDoc.h"
#include "workspace/WorkspaceMgr.h"

namespace zephyrum {

void registerArchiveClasses()
{
    // One call per room that defines serialisable classes, each registering its own.
    registerFtpArchiveClasses();
    registerWorkspaceArchiveClasses();
    registerProjectArchiveClasses();
}

} // namespace zephyrum
