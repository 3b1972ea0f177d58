/*
 * Ties document journals to the editor's lifetime. configure() makes the journal writer, follow()
 * gives each document a journal that feeds it, and discard() or configure(false) removes journals
 * again. A one-second timer polls the writer for a failure from its thread and turns the first one
 * into recoveryOff(). Losing focus asks for an early write; a session end, SIGTERM or SIGHUP runs
 * flush() on the window thread.
 */
#include "recovery/ui/RecoveryKeeper.h"

#include "document/TextDoc.h"
#include "recovery/DocumentJournal.h"
#include "recovery/JournalWriter.h"
#include "recovery/RecoveryFolder.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace zephyrum {

namespace {

// Shared with the signal handler and its notifier: the keeper to flush, and the socket pair the
// handler writes to.
CRecoveryKeeper *g_keeper = nullptr;
int g_signalPipe[2] = {-1, -1};

extern "C" void onEndingSignal(int sig)
{
    // The handler does nothing but a one-byte write, which is async-signal-safe; the byte is the
    // signal number, so the notifier can raise the same signal again.
    const unsigned char byte = static_cast<unsigned char>(sig);
    [[maybe_unused]] ssize_t n = ::write(g_signalPipe[1], &byte, 1);
}

} // namespace

CRecoveryKeeper::CRecoveryKeeper(QObject *parent) : QObject(parent), m_folder(RecoveryFolder::path())
{
    m_watch.setInterval(1000);
    connect(&m_watch, &QTimer::timeout, this, &CRecoveryKeeper::checkWriter);
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state != Qt::ApplicationActive && m_writer)
                m_writer->writeSoon();
        });
        // The desktop session ends: whatever the session manager does next, the work is on disk.
        connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &) { flush(); });
    }
    installSignalHandlers(this);
}

CRecoveryKeeper::~CRecoveryKeeper()
{
    // Another keeper may have installed itself since; the pointer is cleared only while it is
    // still this one.
    if (g_keeper == this)
        g_keeper = nullptr;
    // The journals were built on *m_writer, so they are destroyed before it.
    m_journals.clear();
    m_writer.reset();
}

void CRecoveryKeeper::installSignalHandlers(CRecoveryKeeper *keeper)
{
    g_keeper = keeper;
    // The socket pair and handlers are set up once per process; a later keeper only replaces
    // g_keeper.
    if (g_signalPipe[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
        return;
    // The handler only wakes the window thread; the journals are written there, then the signal
    // ends the program as it would have.
    auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        unsigned char sig = 0;
        if (::read(g_signalPipe[0], &sig, 1) != 1)
            return;
        if (g_keeper)
            g_keeper->flush();
        // Back to the default action and raised again, so the program still ends by the same
        // signal once its journals are written.
        std::signal(sig, SIG_DFL);
        std::raise(sig);
    });
    struct sigaction action {};
    action.sa_handler = onEndingSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls interrupted by the signal resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
}

void CRecoveryKeeper::configure(bool on, int intervalSeconds)
{
    // At least one second: 0 or a negative value gives 1000 ms, 5 gives 5000 ms.
    const std::chrono::milliseconds interval(1000LL * std::max(1, intervalSeconds));
    if (on && m_writer) {
        m_writer->setInterval(interval);
        return;
    }
    if (on) {
        std::string reason;
        if (!RecoveryFolder::prepare(m_folder, reason)) {
            // m_said is shared with checkWriter(), so one keeper emits recoveryOff at most once.
            if (!m_said) {
                m_said = true;
                Q_EMIT recoveryOff(tr("Recovery of unsaved changes is off: the folder \"%1\" cannot be used (%2).")
                                       .arg(QString::fromStdString(m_folder), QString::fromStdString(reason)));
            }
            return;
        }
        m_writer = std::make_unique<CJournalWriter>(m_folder, interval);
        m_watch.start();
        return;
    }
    // Turning off deletes every journal this keeper holds, then ends the writer and the watch.
    for (auto &[doc, journal] : m_journals)
        journal->discard();
    m_journals.clear();
    m_writer.reset();
    m_watch.stop();
}

void CRecoveryKeeper::follow(CTextDoc &doc)
{
    if (!m_writer || m_journals.count(&doc))
        return;
    m_journals[&doc] = std::make_unique<CDocumentJournal>(doc, *m_writer);
}

void CRecoveryKeeper::discard(CTextDoc &doc)
{
    auto it = m_journals.find(&doc);
    if (it == m_journals.end())
        return;
    it->second->discard();
    m_journals.erase(it);
}

void CRecoveryKeeper::snapshot(CTextDoc &doc)
{
    auto it = m_journals.find(&doc);
    if (it != m_journals.end())
        it->second->snapshotNow();
}

void CRecoveryKeeper::flush()
{
    if (m_writer)
        m_writer->flush();
    // A failure during this flush is reported now rather than at the next timer tick.
    checkWriter();
}

std::string CRecoveryKeeper::journalPath(const CTextDoc &doc) const
{
    auto it = m_journals.find(&doc);
    return it == m_journals.end() ? std::string() : it->second->journalPath();
}

void CRecoveryKeeper::checkWriter()
{
    if (!m_writer || m_said)
        return;
    const std::string why = m_writer->takeFailure();
    if (why.empty())
        return;
    m_said = true;
    Q_EMIT recoveryOff(tr("Recovery of unsaved changes is off: journals cannot be written in \"%1\" (%2). "
                          "Zephyrum keeps working; save your work often.")
                           .arg(QString::fromStdString(m_folder), QString::fromStdString(why)));
}

} // namespace zephyrum
