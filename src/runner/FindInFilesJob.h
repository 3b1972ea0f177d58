#pragma once
// The Find in Files job: the search engine on a worker thread at the lowest priority, its output
// going to the "Find In Files" pane through the job's queue.
#include "runner/OutputJob.h"
#include "search/FindInFiles.h"

namespace zephyrum {

class CFindInFilesJob : public COutputJob {
public:
    CFindInFilesJob() { setOutputKind(kOutputFindInFiles); }

    FindInFilesRequest request;
    std::string startFolder; // what relative folders are relative to; the current folder when empty

    // "Searching for "%s"...", then the search on the worker; false when a search is under way.
    bool start();
    // The result of the last search that has ended.
    FindInFilesResult lastResult() const { return m_result; }

private:
    FindInFilesResult m_result;
};

} // namespace zephyrum
