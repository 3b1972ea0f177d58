#include "app/ArchiveClasses.h"

#include "ftp/FtpProfileTree.h"
#include "workspace/WorkspaceMgr.h"

namespace zephyrum {

void registerArchiveClasses()
{
    // One call per room that defines serialisable classes, each registering its own (the project
    // items join as their room arrives).
    registerFtpArchiveClasses();
    registerWorkspaceArchiveClasses();
}

} // namespace zephyrum
