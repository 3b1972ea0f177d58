#include "app/ArchiveClasses.h"

namespace zephyrum {

void registerArchiveClasses()
{
    // One call per room that defines serialisable classes, each registering its own (the project
    // items, the workspace's records, the FTP site profiles as their rooms arrive). No room of
    // today stores objects in archives.
}

} // namespace zephyrum
