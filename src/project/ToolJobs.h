#pragma once
// The jobs of the user tools that have run, keyed by the tool's identity rather than its place in
// the list: reordering or deleting tools while one runs leaves every job with its own tool, and a
// running job is never freed under its worker.
#include "runner/RunJob.h"

#include <map>
#include <memory>
#include <vector>

namespace zephyrum {

class CToolsCmds;

class CToolJobs {
public:
    // The tool's job, made on its first run; it stays for later runs.
    CRunJob &job(int identity);
    // Null when the tool has not run yet (or its job was freed).
    CRunJob *find(int identity) const;
    bool isRunning(int identity) const;
    bool anyRunning() const;

    // Frees the jobs of tools that are no longer in `tools` and have ended; returns their
    // identities, so that what else belongs to them (their output panes) can go too. The job of a
    // deleted tool that still runs stays until a later call finds it ended.
    std::vector<int> prune(const CToolsCmds &tools);

private:
    std::map<int, std::unique_ptr<CRunJob>> m_jobs;
};

} // namespace zephyrum
