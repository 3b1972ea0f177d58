// Recovery journals in the running program: every document window's document is journalled while
// it is modified, and at start the journals of an editor that died are offered for recovery.
#include "app/ui/ZephyrumApp.h"
#include "app/ui/PathText.h"

#include "app/StartupLock.h"
#include "app/ui/DocumentManager.h"
#include "app/ui/MainFrame.h"
#include "app/ui/TextChildFrame.h"
#include "document/TextDoc.h"
#include "preferences/EditorContext.h"
#include "recovery/JournalFormat.h"
#include "recovery/Recovery.h"
#include "recovery/RecoveryFolder.h"
#include "recovery/ui/RecoveryKeeper.h"

#include <QDateTime>
#include <QFileInfo>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace zephyrum {

// Creates the keeper and wires it to the document manager and prompts, so m_docs and m_prompts
// must already exist. createMainFrame calls it right after the document manager is made. When
// recovery is switched off, the reason goes to stderr and also to a prompt. Every new window's
// document is followed, and a closing document's journal is discarded.
void CZephyrumApp::createRecoveryKeeper()
{
    m_recovery = std::make_unique<CRecoveryKeeper>();
    connect(m_recovery.get(), &CRecoveryKeeper::recoveryOff, this, [this](const QString &text) {
        std::fprintf(stderr, "zephyrum: %s\n", text.toLocal8Bit().constData());
        m_prompts->ask(text, CShellPrompts::Icon::Exclamation, CShellPrompts::Ok);
    });
    connect(m_docs.get(), &CDocumentManager::frameCreated, this, [this](CTextChildFrame *frame) {
        m_recovery->follow(frame->document());
    });
    // Closed: saved, or the user said No to saving, or the program ends normally.
    connect(m_docs.get(), &CDocumentManager::documentClosing, this, [this](CTextDoc *doc) {
        m_recovery->discard(*doc);
    });
    configureRecovery();
}

// Applies the journal switch and interval from the preferences. When recovery is on, it also
// follows every document already open, so documents opened before journals were switched on get
// journals too. Without a keeper it does nothing.
void CZephyrumApp::configureRecovery()
{
    if (!m_recovery)
        return;
    const CPreferences &p = m_context->preferences();
    m_recovery->configure(p.recoveryJournals, static_cast<int>(p.recoveryInterval));
    if (m_recovery->isOn() && m_docs)
        for (CTextDoc *doc : m_docs->documents())
            m_recovery->follow(*doc);
}

namespace {

// One entry per adopted journal, at the same index as its offer and as the user's choice. It keeps
// the parsed journal, or the read failure, until the choices are acted on.
struct CFound {
    std::string path;
    CJournal journal;
    bool readable = false;
    std::string reason;
};

// The file's modification time as local "yyyy-MM-dd HH:mm:ss" text, or an empty string when stat
// fails.
QString lastChangeOf(const std::string &path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return {};
    return QDateTime::fromSecsSinceEpoch(st.st_mtime).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

void CZephyrumApp::recoverUnsavedWork()
{
    if (!m_recovery || !m_recovery->isOn())
        return;
    // The start-up lock decides which of two starts at the same moment takes the journals of an
    // editor that died; it is released before the user is asked anything.
    std::vector<std::string> adopted;
    {
        CStartupLock lock;
        // If the lock is not acquired within 5000 ms, no journals are adopted and nothing is
        // offered on this start.
        if (!lock.acquire(5000))
            return;
        adopted = RecoveryFolder::adoptOrphans(m_recovery->folder());
    }
    if (adopted.empty())
        return;
    // Sized to the adopted list so that found[i], offers[i] and choices[i] all refer to the same
    // journal.
    std::vector<CFound> found(adopted.size());
    std::vector<CRecoveryOffer> offers;
    for (std::size_t i = 0; i < adopted.size(); ++i) {
        CFound &f = found[i];
        f.path = adopted[i];
        f.readable = Journal::read(f.path, f.journal, f.reason);
        CRecoveryOffer offer;
        offer.lastChange = lastChangeOf(f.path);
        if (!f.readable) {
            // An unreadable journal has no document name, so its own file name is shown. When the
            // path has no '/', rfind gives npos, npos + 1 wraps to 0, and the whole path is used.
            offer.name = pathText(f.path.substr(f.path.rfind('/') + 1));
            offer.note = tr("cannot be read: %1").arg(QString::fromStdString(f.reason));
            offer.canRecover = false;
            offers.push_back(offer);
            continue;
        }
        offer.name = pathText(documentName(f.journal));
        offer.amount = QString::fromStdString(changeSummary(f.journal));
        const CRecoverySource source = recoverySource(f.journal);
        if (source.kind == CRecoverySource::Impossible) {
            offer.canRecover = false;
            offer.note = tr("cannot be recovered: %1").arg(QString::fromStdString(source.why));
        } else if (source.fileChanged) {
            offer.note = tr("opens as an untitled copy: %1").arg(QString::fromStdString(source.why));
        }
        // A journal that was cut short still offers the edits read before the problem, and this is
        // added to any earlier note after "; ".
        if (!f.journal.problem.empty())
            offer.note += (offer.note.isEmpty() ? QString() : QStringLiteral("; ")) +
                          tr("%1, the changes up to there can be recovered").arg(QString::fromStdString(f.journal.problem));
        offers.push_back(offer);
    }
    const std::vector<RecoveryChoice> choices = m_prompts->askRecovery(offers);
    QStringList notes;
    std::vector<std::string> done;
    if (m_frame)
        m_frame->beginWindowBatch();
    // Bounded by both sizes; journals without a choice are left in place, as with Later.
    for (std::size_t i = 0; i < found.size() && i < choices.size(); ++i) {
        switch (choices[i]) {
        case RecoveryChoice::Recover: {
            QString note;
            // Only a journal that recovered successfully is deleted later; a failed one stays on
            // disk.
            if (found[i].readable && recoverJournal(found[i].journal, note))
                done.push_back(found[i].path);
            if (!note.isEmpty())
                notes << note;
            break;
        }
        case RecoveryChoice::Discard:
            ::unlink(found[i].path.c_str());
            break;
        case RecoveryChoice::Later:
            break; // it is an orphan again once this editor ends
        }
    }
    if (m_frame)
        m_frame->endWindowBatch();
    // The recovered work is in our own journals now; only then do the old ones go.
    m_recovery->flush();
    // Only the journals whose work was recovered are removed here; the ones the user discarded
    // were unlinked in the loop.
    for (const std::string &path : done)
        ::unlink(path.c_str());
    if (!notes.isEmpty())
        m_prompts->ask(notes.join(QStringLiteral("\n\n")), CShellPrompts::Icon::Information, CShellPrompts::Ok);
}

bool CZephyrumApp::recoverJournal(const CJournal &journal, QString &note)
{
    const CRecoverySource source = recoverySource(journal);
    const QString name = pathText(documentName(journal));
    if (source.kind == CRecoverySource::Impossible) {
        note = tr("\"%1\" cannot be recovered: %2.").arg(name, QString::fromStdString(source.why));
        return false;
    }
    CTextDoc *doc = nullptr;
    // Opening the original reuses a window that already shows the file. Such a window is only used
    // if it has no unsaved changes of its own.
    if (source.kind == CRecoverySource::Original) {
        // The file as it is on disk is where the changes began: it opens with them applied.
        doc = m_docs->openDocument(pathText(journal.header.path));
        if (doc && doc->isModified()) {
            note = tr("\"%1\" is open with other changes already; its recovered text opens as an untitled copy.")
                       .arg(name);
            doc = nullptr;
        } else if (doc && journal.snapshot) {
            replaceText(*doc, source);
        }
    }
    bool copy = false;
    if (!doc) {
        // A copy: untitled, or the original changed on disk, or it could not be opened.
        CRecoverySource start = source;
        // The original could not be used, so its current disk contents become a plain text source
        // for the copy. If that read fails, nothing is opened and false is returned.
        if (source.kind == CRecoverySource::Original) {
            start.kind = CRecoverySource::Text;
            if (!Journal::hashFile(journal.header.path, &start.text))
                return false;
        }
        doc = m_docs->newDocument();
        if (!doc)
            return false;
        loadSource(*doc, journal.header.path, start);
        // A copy is a journal that named a local file or an FTP host. It gets "<name> (recovered)"
        // as its title; an untitled document keeps the journal's own title.
        copy = !journal.header.path.empty() || !journal.header.ftpHost.empty();
        if (copy)
            doc->setTitle(QFileInfo(name).fileName().toStdString() + " (recovered)");
        else
            doc->setTitle(journal.header.title);
    }
    const std::size_t applied = applyEdits(*doc, journal);
    // Recovered work is unsaved work, whatever the edits did.
    if (!doc->isModified()) {
        doc->setModified(true);
        m_recovery->snapshot(*doc);
    } else if (copy || source.kind != CRecoverySource::Original) {
        m_recovery->snapshot(*doc);
    }
    if (source.fileChanged)
        note = tr("\"%1\" was changed on disk since; the recovered text opens as an untitled copy.").arg(name);
    else if (!journal.header.ftpHost.empty())
        note = tr("\"%1\" came from an FTP site; the recovered text opens as an untitled copy.").arg(name);
    // For example, if 8 of 10 edits were applied, the note says only part could be recovered: "an
    // edit did not fit the text".
    if (applied < journal.edits.size() || !journal.problem.empty())
        note += (note.isEmpty() ? QString() : QStringLiteral(" ")) +
                tr("Only part of the changes to \"%1\" could be recovered: %2.")
                    .arg(name, QString::fromStdString(journal.problem.empty() ? "an edit did not fit the text"
                                                                              : journal.problem));
    return true;
}

} // namespace zephyrum
