/*
 * Callers queue tasks under one mutex, and a single thread started in the constructor takes the
 * whole queue at once and performs it outside the lock. Creates and snapshots are written whole by
 * writeNew, while appends go to a descriptor the thread keeps open per id and are synced once per
 * batch. After the first failure, creates, snapshots and appends are skipped, but removes and
 * closes still run.
 */
#include "recovery/JournalWriter.h"

#include "base/FileDescriptor.h"
#include "recovery/RecoveryFolder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zephyrum {

namespace {

std::int64_t mtimeNs(const struct stat &st)
{
    // For example, 2 s and 5 ns give 2000000005; this is compared with the time recorded in the
    // header.
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

} // namespace

CJournalWriter::CJournalWriter(std::string folder, std::chrono::milliseconds interval)
    : m_folder(std::move(folder)), m_interval(interval)
{
    m_thread = std::thread([this] { run(); });
}

CJournalWriter::~CJournalWriter()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    // run then writes whatever is still queued and returns only with an empty queue, so join waits
    // for pending writes; m_open belongs to the thread, so it is closed after the join.
    m_wake.notify_all();
    m_thread.join();
    for (auto &[id, open] : m_open)
        ::close(open.fd);
}

void CJournalWriter::setInterval(std::chrono::milliseconds interval)
{
    std::lock_guard lock(m_mutex);
    m_interval = interval;
}

void CJournalWriter::push(Task task)
{
    bool first;
    {
        std::lock_guard lock(m_mutex);
        // The interval deadline counts from the oldest unwritten task, so later tasks do not push
        // the write further out.
        first = m_tasks.empty();
        if (first)
            m_firstPending = std::chrono::steady_clock::now();
        m_tasks.push_back(std::move(task));
        ++m_queued;
    }
    // A thread with work pending already waits for its deadline; only the first record wakes it.
    if (first)
        m_wake.notify_one();
}

CJournalWriter::Id CJournalWriter::create(CJournalHeader header, std::string records)
{
    Id id;
    {
        std::lock_guard lock(m_mutex);
        // Ids start at 1, and the path is fixed here so that pathOf answers even before the thread
        // has made the file.
        id = ++m_nextId;
        m_paths[id] = m_folder + "/" + CProcessIdentity::self().prefix() + "-" + std::to_string(id) +
                      std::string(Journal::kExtension);
    }
    push({Kind::Create, id, std::move(header), std::move(records)});
    return id;
}

void CJournalWriter::append(Id id, std::string record)
{
    push({Kind::Append, id, {}, std::move(record)});
}

void CJournalWriter::snapshot(Id id, CJournalHeader header, std::string record)
{
    {
        std::lock_guard lock(m_mutex);
        m_needsSnapshot.erase(id);
    }
    push({Kind::Snapshot, id, std::move(header), std::move(record)});
}

void CJournalWriter::remove(Id id)
{
    push({Kind::Remove, id, {}, {}});
}

void CJournalWriter::close(Id id)
{
    push({Kind::Close, id, {}, {}});
}

void CJournalWriter::flush()
{
    std::unique_lock lock(m_mutex);
    // The wait ends once every task queued up to here is performed, even if more arrive meanwhile;
    // with nothing queued, run still notifies m_done.
    const std::uint64_t target = m_queued;
    m_now = true;
    m_wake.notify_one();
    m_done.wait(lock, [&] { return m_written >= target; });
}

void CJournalWriter::writeSoon()
{
    {
        std::lock_guard lock(m_mutex);
        m_now = true;
    }
    m_wake.notify_one();
}

bool CJournalWriter::needsSnapshot(Id id) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_needsSnapshot.find(id);
    return it != m_needsSnapshot.end() && it->second;
}

std::string CJournalWriter::pathOf(Id id) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_paths.find(id);
    return it == m_paths.end() ? std::string() : it->second;
}

std::string CJournalWriter::takeFailure()
{
    std::lock_guard lock(m_mutex);
    // Only the first call after a failure gets the reason.
    if (!m_failed.load() || m_failureTaken)
        return {};
    m_failureTaken = true;
    return m_failure;
}

void CJournalWriter::fail(const std::string &why)
{
    std::lock_guard lock(m_mutex);
    if (!m_failed.load()) {
        m_failure = why;
        m_failed = true;
    }
}

void CJournalWriter::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        // Sleeps until there is work, a flush or writeSoon, or shutdown; with only work it then
        // waits out the interval, so with 500 ms it waits until 500 ms after the first task
        // arrived.
        m_wake.wait(lock, [&] { return m_stopping || m_now || !m_tasks.empty(); });
        if (!m_tasks.empty() && !m_now && !m_stopping)
            m_wake.wait_until(lock, m_firstPending + m_interval, [&] { return m_stopping || m_now; });
        m_now = false;
        if (m_tasks.empty()) {
            m_done.notify_all();
            if (m_stopping)
                return;
            continue;
        }
        std::deque<Task> batch;
        batch.swap(m_tasks);
        // The lock is dropped while writing, so callers never wait on disk I/O.
        lock.unlock();
        perform(batch);
        lock.lock();
        m_written += batch.size();
        m_done.notify_all();
    }
}

bool CJournalWriter::writeNew(const std::string &path, const std::string &bytes)
{
    const std::size_t slash = path.rfind('/');
    // dir/name gives dir/.name.new, a dot-name that journals() skips, kept in the same folder so
    // that rename replaces the journal in one step.
    const std::string temporary = path.substr(0, slash + 1) + "." + path.substr(slash + 1) + ".new";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        fail(std::strerror(errno));
        return false;
    }
    const bool ok = writeAll(fd, bytes.data(), bytes.size()) && ::fdatasync(fd) == 0;
    // errno is saved before close can change it; when only rename fails, the rename's own errno is
    // reported.
    const int error = errno;
    ::close(fd);
    if (!ok || ::rename(temporary.c_str(), path.c_str()) != 0) {
        fail(std::strerror(ok ? errno : error));
        ::unlink(temporary.c_str());
        return false;
    }
    // The new name must reach the disk too.
    if (const int dir = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

void CJournalWriter::perform(std::deque<Task> &batch)
{
    std::map<Id, int> touched;
    for (Task &task : batch) {
        const std::string path = pathOf(task.id);
        auto open = m_open.find(task.id);
        // These run even after a failure, and any pending sync for the id is dropped with its
        // descriptor.
        if (task.kind == Kind::Remove || task.kind == Kind::Close) {
            if (open != m_open.end()) {
                ::close(open->second.fd);
                m_open.erase(open);
            }
            touched.erase(task.id);
            if (task.kind == Kind::Remove)
                ::unlink(path.c_str());
            continue;
        }
        if (m_failed.load())
            continue;
        if (task.kind == Kind::Append) {
            // An append is dropped when no descriptor is open, for example after a failed create.
            if (open == m_open.end())
                continue;
            if (!writeAll(open->second.fd, task.data.data(), task.data.size())) {
                fail(std::strerror(errno));
                continue;
            }
            touched[task.id] = open->second.fd;
            continue;
        }
        // A new journal, or a snapshot in place of one: written whole under a new name first.
        std::string bytes = Journal::fileStart();
        CJournalHeader &header = task.header;
        std::string copy;
        bool haveCopy = false;
        if (task.kind == Kind::Create && header.base == JournalBase::File) {
            struct stat st {};
            const bool same = ::stat(header.path.c_str(), &st) == 0 && st.st_size == header.fileSize &&
                              mtimeNs(st) == header.fileMtimeNs;
            std::optional<std::uint64_t> hash;
            if (same)
                hash = Journal::hashFile(header.path, header.fileSize <= kBaseCopyLimit ? &copy : nullptr);
            // A small file's copy must be exactly fileSize bytes and a large file's copy stays
            // empty; a 100-byte file needs a 100-byte copy, or else it changed while being read.
            if (hash && static_cast<std::int64_t>(copy.size()) == (header.fileSize <= kBaseCopyLimit ? header.fileSize : 0)) {
                header.fileHash = *hash;
                haveCopy = header.fileSize <= kBaseCopyLimit;
            } else {
                // The file changed before it could be identified: only a snapshot can start the text.
                header.base = JournalBase::Unknown;
                copy.clear();
                std::lock_guard lock(m_mutex);
                m_needsSnapshot[task.id] = true;
            }
        }
        bytes += Journal::headerRecord(header);
        if (haveCopy)
            bytes += Journal::baseCopyRecord(copy);
        bytes += task.data;
        // The old descriptor is closed before the rename, so no later append reaches the replaced
        // file.
        if (open != m_open.end()) {
            ::close(open->second.fd);
            m_open.erase(open);
            touched.erase(task.id);
        }
        if (!writeNew(path, bytes))
            continue;
        // If reopening fails, the file stays written but later appends to this id are dropped.
        const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd < 0) {
            fail(std::strerror(errno));
            continue;
        }
        m_open[task.id] = {fd, path};
    }
    // Files written whole were already synced in writeNew, so only appended ones are synced here.
    for (const auto &[id, fd] : touched)
        if (::fdatasync(fd) != 0)
            fail(std::strerror(errno));
}

} // namespace zephyrum
