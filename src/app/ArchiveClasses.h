#pragma once
// Makes every serialisable class of the program known to archive loading (base/Object.h says why
// this is an explicit call). Start-up calls it before anything loads an archive; calling it again
// does no harm.
namespace zephyrum {

void registerArchiveClasses();

} // namespace zephyrum
