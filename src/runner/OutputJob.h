#pragma once
// The base of every background job: its output queue, the pane its output goes to, its worker
// thread and the stop flag the worker polls.
#include "runner/OutputQueue.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace zephyrum {

// The panes of the Output window, by output kind; a user tool writes to kOutputTool + its number
// (the tool's identity, so that its pane stays its own when the tools are reordered).
inline constexpr int kOutputProject = 0;
inline constexpr int kOutputFindInFiles = 1;
inline constexpr int kOutputFtp = 2;
inline constexpr int kOutputTool = 3;

class COutputJob {
public:
    COutputJob() = default;
    // Stops a run still under way and waits for its worker.
    virtual ~COutputJob();
    COutputJob(const COutputJob &) = delete;
    COutputJob &operator=(const COutputJob &) = delete;

    // A fresh queue for the next run; a worker of an earlier run keeps the queue it had.
    std::shared_ptr<COutputQueue> prepare(COutputQueue::Notify notify);
    // Or a queue made by the receiver of the output.
    void setQueue(std::shared_ptr<COutputQueue> queue) { m_queue = std::move(queue); }
    std::shared_ptr<COutputQueue> queue() const { return m_queue; }

    int outputKind() const { return m_kind; }
    void setOutputKind(int kind) { m_kind = kind; }

    void requestStop() { m_stop.store(true); }
    bool stopRequested() const { return m_stop.load(); }
    bool isRunning() const { return m_running.load(); }
    // Waits until the worker has ended (at once when idle).
    void wait();

protected:
    // Starts `work` on a worker thread with a cleared stop flag; false when a run is under way.
    // `lowPriority` lowers the worker below the window thread.
    bool startWorker(std::function<void()> work, bool lowPriority);
    const std::atomic<bool> &stopFlag() const { return m_stop; }
    // Posts to the queue of the run under way.
    void post(std::string_view text) const;
    void post(std::string &&text) const;
    void post(const char *text) const { post(std::string_view(text)); }

private:
    std::shared_ptr<COutputQueue> m_queue;
    std::shared_ptr<COutputQueue> m_runQueue; // the queue of the run under way
    int m_kind = -1;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_running{false};
    std::thread m_thread;
};

} // namespace zephyrum
