/*
 * Owns one run job per tool identity in a map; job makes them lazily and only prune removes them,
 * keeping any job that still runs.
 */
#include "project/ToolJobs.h"

#include "project/ToolsCmds.h"

namespace zephyrum {

CRunJob &CToolJobs::job(int identity)
{
    // operator[] inserts an empty slot for a new identity, which is then filled, so one lookup
    // serves both cases.
    std::unique_ptr<CRunJob> &slot = m_jobs[identity];
    if (!slot)
        slot = std::make_unique<CRunJob>();
    return *slot;
}

CRunJob *CToolJobs::find(int identity) const
{
    auto it = m_jobs.find(identity);
    return it == m_jobs.end() ? nullptr : it->second.get();
}

bool CToolJobs::isRunning(int identity) const
{
    const CRunJob *j = find(identity);
    return j && j->isRunning();
}

bool CToolJobs::anyRunning() const
{
    for (const auto &[identity, j] : m_jobs)
        if (j->isRunning())
            return true;
    return false;
}

std::vector<int> CToolJobs::prune(const CToolsCmds &tools)
{
    std::vector<int> freed;
    for (auto it = m_jobs.begin(); it != m_jobs.end();) {
        if (tools.indexOf(it->first) < 0 && !it->second->isRunning()) {
            it->second->wait();
            freed.push_back(it->first);
            // erase returns the next iterator, which keeps the loop valid while removing.
            it = m_jobs.erase(it);
        } else {
            ++it;
        }
    }
    return freed;
}

} // namespace zephyrum
