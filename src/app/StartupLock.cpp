#include "app/StartupLock.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace zephyrum {

namespace {

// How many names in the temporary folder are tried for a private folder.
constexpr int kFallbackNames = 4;

// A real folder (not a link) owned by this user, with none of the forbidden permission bits.
bool isSafeFolder(const QString &path, mode_t forbidden)
{
    struct stat st;
    const QByteArray name = QFile::encodeName(path);
    return ::lstat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & forbidden) == 0;
}

// Creates path for this user alone, or accepts it when it already is.
bool makePrivateFolder(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), 0700) == 0)
        return ::chmod(name.constData(), 0700) == 0;
    return errno == EEXIST && isSafeFolder(path, S_IRWXG | S_IRWXO);
}

// No folder is safe: this start runs without the start-up lock and single instance, and says so
// once.
std::string noFolder(const QString &tried)
{
    static bool told = false;
    if (!told) {
        told = true;
        std::fprintf(
            stderr,
            "zephyrum: \"%s\" is not a private folder of this user; running without single instance\n",
            QFile::encodeName(tried).constData());
    }
    return {};
}

} // namespace

struct CStartupLock::Impl {
    const std::string folder = runtimeFolder();
    QLockFile file{QString::fromStdString(folder) + QStringLiteral("/MutexZephyrum.lock")};
    bool held = false;
};

CStartupLock::CStartupLock() : m_impl(std::make_unique<Impl>())
{
    // A lock left by a process that died is taken over (its process id is checked). Age alone never
    // makes it stale: a start-up may hold it while a question waits for the user.
    m_impl->file.setStaleLockTime(0);
}

CStartupLock::~CStartupLock()
{
    release();
}

bool CStartupLock::acquire(int timeoutMs)
{
    if (m_impl->folder.empty())
        return true; // without a private folder there is no single instance to guard
    if (!m_impl->held)
        m_impl->held = m_impl->file.tryLock(timeoutMs);
    return m_impl->held;
}

void CStartupLock::release()
{
    if (m_impl->held) {
        m_impl->file.unlock();
        m_impl->held = false;
    }
}

bool CStartupLock::isHeld() const
{
    return m_impl->held;
}

std::string CStartupLock::runtimeFolder()
{
    const QString configured = qEnvironmentVariable("ZEPHYRUM_CONFIG_DIR");
    if (!configured.isEmpty()) {
        // The settings folder may be readable by others, but nobody else may put files in it.
        QDir().mkpath(configured);
        if (isSafeFolder(configured, S_IWGRP | S_IWOTH))
            return configured.toStdString();
        return noFolder(configured);
    }
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        // The session's own folder, which the system keeps private (checked by Qt).
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        const QString folder = runtime + QStringLiteral("/zephyrum");
        if (!runtime.isEmpty() && makePrivateFolder(folder))
            return folder.toStdString();
        return noFolder(folder);
    }
    // Without one, a folder of ours in the shared temporary folder, which anybody may have
    // created before us: the first of a few names that is (or can be made) ours alone.
    const QString base = QDir::tempPath() + QStringLiteral("/zephyrum-%1").arg(::getuid());
    for (int n = 0; n < kFallbackNames; ++n) {
        const QString folder = n == 0 ? base : base + QStringLiteral("-%1").arg(n);
        if (makePrivateFolder(folder))
            return folder.toStdString();
    }
    return noFolder(base);
}

} // namespace zephyrum
