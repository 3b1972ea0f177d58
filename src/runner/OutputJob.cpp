/*
 * Runs one job at a time on a worker thread: startWorker() joins the previous thread, fixes this
 * run's queue in m_runQueue and clears the stop flag before the worker starts, so post() reaches
 * only that run's queue.
 */
#include "runner/OutputJob.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zephyrum {

COutputJob::~COutputJob()
{
    requestStop();
    wait();
}

std::shared_ptr<COutputQueue> COutputJob::prepare(COutputQueue::Notify notify)
{
    m_queue = std::make_shared<COutputQueue>(std::move(notify));
    return m_queue;
}

void COutputJob::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

bool COutputJob::startWorker(std::function<void()> work, bool lowPriority)
{
    if (m_running.load())
        return false;
    // m_running is cleared at the end of the worker's lambda, before its thread has ended, so the
    // old thread may still need joining.
    wait(); // the previous worker has finished its work; collect the thread
    if (!m_queue)
        prepare({});
    m_runQueue = m_queue;
    m_stop.store(false);
    m_running.store(true);
    m_thread = std::thread([this, work = std::move(work), lowPriority] {
        if (lowPriority) // on Linux a thread's nice value is its own
            setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 19);
        work();
        m_running.store(false);
    });
    return true;
}

void COutputJob::post(std::string_view text) const
{
    if (m_runQueue)
        m_runQueue->post(text);
}

} // namespace zephyrum

namespace zephyrum {

void COutputJob::post(std::string &&text) const
{
    if (m_runQueue)
        m_runQueue->post(std::move(text));
}

} // namespace zephyrum
