#include "app/StartupLock.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>

#include <unistd.h>

namespace zephyrum {

struct CStartupLock::Impl {
    QLockFile file{QString::fromStdString(runtimeFolder()) + QStringLiteral("/MutexZephyrum.lock")};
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
    QString folder = qEnvironmentVariable("ZEPHYRUM_CONFIG_DIR");
    if (folder.isEmpty()) {
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        folder = runtime.isEmpty() ? QDir::tempPath() + QStringLiteral("/zephyrum-%1").arg(::getuid())
                                   : runtime + QStringLiteral("/zephyrum");
    }
    if (!QDir(folder).exists()) {
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return folder.toStdString();
}

} // namespace zephyrum
