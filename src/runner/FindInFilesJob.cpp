#include "runner/FindInFilesJob.h"

#include "base/Numbers.h"

namespace zephyrum {

bool CFindInFilesJob::start()
{
    if (isRunning())
        return false;
    const FindInFilesRequest copy = request; // the worker keeps its own copy of the dialog's data
    const std::string folder = startFolder;
    return startWorker(
        [this, copy, folder] {
            post(strprintf("Searching for \"%s\"...\n", copy.findText.c_str()));
            const FindSink sink = [this](FindOutput, std::string_view text) { post(text); };
            m_result = runFindInFiles(copy, sink, stopFlag(), folder);
        },
        true);
}

} // namespace zephyrum
