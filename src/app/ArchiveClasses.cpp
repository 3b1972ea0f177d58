#include "app/ArchiveClasses.h"

#include "ftp/FtpProfileTree.h"

namespace zephyrum {

void registerArchiveClasses()
{
    // One call per room that defines serialisable classes, each registering its own (the project
    // items and the workspace's records join as their rooms arrive).
    registerFtpArchiveClasses();
}

} // namespace zephyrum
