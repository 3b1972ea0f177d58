#pragma once
// Keeps the recovery journals of the open documents in the running editor: one journal follower
// per document, the writer thread, and the moments its records must reach the disk at once (the
// window loses focus, the desktop session ends, SIGTERM or SIGHUP). When journals cannot be written
// it says so once, with recoveryOff().
#include <QObject>
#include <QString>
#include <QTimer>

#include <map>
#include <memory>
#include <string>

namespace zephyrum {

class CDocumentJournal;
class CJournalWriter;
class CTextDoc;

class CRecoveryKeeper : public QObject {
    Q_OBJECT
public:
    explicit CRecoveryKeeper(QObject *parent = nullptr);
    // Writes what is pending; the journals of documents still open stay on disk.
    ~CRecoveryKeeper() override;

    // On with the interval in seconds, or off (every journal of ours is deleted). A keeper that
    // goes on follows nothing until follow() is called.
    void configure(bool on, int intervalSeconds);
    bool isOn() const { return m_writer != nullptr; }
    const std::string &folder() const { return m_folder; }

    // Journals the document's changes from now on (nothing when off or already followed).
    void follow(CTextDoc &doc);
    // The document is closing: its changes were saved or given up.
    void discard(CTextDoc &doc);
    // The whole text goes into the document's journal now (after recovering into it).
    void snapshot(CTextDoc &doc);
    // Everything handed over is on disk when this returns.
    void flush();

    // The file of the document's journal; empty while it has none.
    std::string journalPath(const CTextDoc &doc) const;

Q_SIGNALS:
    void recoveryOff(const QString &message);

private:
    void checkWriter();
    static void installSignalHandlers(CRecoveryKeeper *keeper);

    std::string m_folder;
    std::unique_ptr<CJournalWriter> m_writer;
    std::map<const CTextDoc *, std::unique_ptr<CDocumentJournal>> m_journals;
    QTimer m_watch;
    bool m_said = false;
};

} // namespace zephyrum
