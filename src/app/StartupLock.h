#pragma once
// The start-up lock "MutexZephyrum": a lock file in the user's runtime folder, so that editors
// started together pass through start-up one after the other. A lock left by a process that died
// is taken over. The lock is released by release() or by the destructor.
#include <memory>
#include <string>

namespace zephyrum {

class CStartupLock {
public:
    CStartupLock();
    ~CStartupLock();
    CStartupLock(const CStartupLock &) = delete;
    CStartupLock &operator=(const CStartupLock &) = delete;

    // Waits at most timeoutMs for the lock; false when it was not obtained.
    bool acquire(int timeoutMs = 20000);
    void release();
    bool isHeld() const;

    // The folder for the lock and the hand-over socket: $ZEPHYRUM_CONFIG_DIR when set (each
    // settings store is its own editor), else the user's runtime folder, else a per-user folder
    // in the temporary folder. Created with owner-only access when missing.
    static std::string runtimeFolder();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace zephyrum
