#pragma once
// Writes recovery journals on a thread of its own, so the window thread only hands over records.
// What is handed over is written in batches: at most one interval after the first record of a
// batch arrived, or at once on flush(). Every batch ends with fdatasync. A new journal and a
// snapshot are written complete into a new file that then takes the journal's name, so a journal
// on disk is always whole up to its last intact record.
//
// When the folder cannot be written (not writable, full), the writer stops writing journals;
// failure() says why, once, for the editor to tell the user that recovery is off.
#include "recovery/JournalFormat.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace zephyrum {

class CJournalWriter {
public:
    using Id = std::uint64_t;

    CJournalWriter(std::string folder, std::chrono::milliseconds interval);
    // Writes what is pending, then ends the thread.
    ~CJournalWriter();
    CJournalWriter(const CJournalWriter &) = delete;
    CJournalWriter &operator=(const CJournalWriter &) = delete;

    const std::string &folder() const { return m_folder; }
    void setInterval(std::chrono::milliseconds interval);

    // A new journal that starts with the header. For a header with a File base, the thread
    // identifies the file (hash, and a copy of small files); when the file no longer matches the
    // header's size and time, needsSnapshot(id) turns true. The records follow the header.
    Id create(CJournalHeader header, std::string records);
    void append(Id id, std::string record);
    // Replaces the journal by the header and this one snapshot record.
    void snapshot(Id id, CJournalHeader header, std::string record);
    // Deletes the journal (pending records are dropped).
    void remove(Id id);
    // Keeps the journal's file but stops writing it (the document went away unsaved).
    void close(Id id);
    // Writes everything pending now and waits until it is on disk.
    void flush();
    // Starts writing what is pending now, without waiting.
    void writeSoon();

    bool needsSnapshot(Id id) const;
    // The journal's file.
    std::string pathOf(Id id) const;
    // Why writing stopped, the first time it is asked after it stopped; empty otherwise.
    std::string takeFailure();
    bool failed() const { return m_failed.load(); }

    // Files of small originals are copied into the journal, so the work survives the file changing.
    static constexpr std::int64_t kBaseCopyLimit = 16 << 20;

private:
    enum class Kind { Create, Append, Snapshot, Remove, Close };
    struct Task {
        Kind kind;
        Id id;
        CJournalHeader header;
        std::string data;
    };
    struct Open {
        int fd = -1;
        std::string path;
    };

    void run();
    void perform(std::deque<Task> &batch);
    bool writeNew(const std::string &path, const std::string &bytes);
    void fail(const std::string &why);
    void push(Task task);

    const std::string m_folder;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<Task> m_tasks;
    std::chrono::milliseconds m_interval;
    std::chrono::steady_clock::time_point m_firstPending;
    bool m_now = false;      // write without waiting for the interval
    bool m_stopping = false;
    std::uint64_t m_queued = 0;  // batches handed over
    std::uint64_t m_written = 0; // tasks written (counted like m_queued)
    Id m_nextId = 0;
    std::map<Id, bool> m_needsSnapshot;
    std::map<Id, std::string> m_paths;
    std::atomic<bool> m_failed{false};
    std::string m_failure;
    bool m_failureTaken = false;

    // The thread's own.
    std::map<Id, Open> m_open;
    std::thread m_thread;
};

} // namespace zephyrum
