#pragma once
// The start-up lock "MutexZephyrum": a lock file in the user's runtime folder, so that of editors
// started together only one becomes the running instance (the lock is held while a start looks
// for a running instance and, finding none, starts listening). A lock left by a process that died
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
    // settings store is its own editor; nobody else may write to it), else "zephyrum" in the
    // session's runtime folder, else the first of "zephyrum-UID", "zephyrum-UID-1", ... in the
    // temporary folder that is ours with mode 0700 (created so when missing). Empty when there is
    // no such folder (said once on standard error): then there is no single instance, and
    // acquire() always succeeds.
    static std::string runtimeFolder();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace zephyrum
