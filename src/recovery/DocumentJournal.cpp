/*
 * Follows one text document as a view and turns its changes into recovery journal records. On each
 * update, follow compares the document's change serial with the last one seen. Span merges the
 * changes in between into one replacement, which is written as a single edit record. A snapshot is
 * written instead when a change is unknown or a reset, or when the writer asks for one. The first
 * record creates the journal through begin, which uses a file or empty base when the document was
 * unmodified before the change, and a snapshot otherwise. m_logBytes and m_sizeAtCheck track when
 * the edits have outgrown the text, so that a snapshot can restart the log.
 */
#include "recovery/DocumentJournal.h"

#include "document/Hint.h"
#include "document/TextFile.h"
#include "recovery/RecoveryFolder.h"

#include <algorithm>
#include <chrono>

namespace zephyrum {

// Returns nothing for an empty document or when b does not follow a. For example, a = (0,2) and b
// = (2,1) over the lines "abcd", "ef", "gh" give "cd\nef\ng".
std::string textBetween(const CTextDoc &doc, CTextPos a, CTextPos b)
{
    if (doc.lineCount() == 0 || b <= a)
        return {};
    if (a.line == b.line)
        return std::string(doc.lineText(a.line).substr(a.col, b.col - a.col));
    std::string text(doc.lineText(a.line).substr(a.col));
    for (std::int32_t line = a.line + 1; line < b.line; ++line) {
        text += '\n';
        text += doc.lineText(line);
    }
    text += '\n';
    text += doc.lineText(b.line).substr(0, b.col);
    return text;
}

// The text is written with Unix line ends, so every line ends in LF. format keeps the document's
// own line ends for restoring.
CJournalSnapshot snapshotOf(const CTextDoc &doc)
{
    CJournalSnapshot s;
    s.format = doc.format();
    s.lineCount = doc.lineCount();
    s.text = TextFile::bytes(doc.lines(), TextFormat::Unix);
    return s;
}

// A reset makes the span whole, and a whole span ignores any further positions. The first change
// is taken as it is.
void CDocumentJournal::Span::add(const CTextChange &change)
{
    if (change.reset) {
        whole = true;
        return;
    }
    if (!any) {
        any = true;
        start = change.at;
        oldEnd = change.removedEnd;
        newEnd = change.insertedEnd;
        return;
    }
    // The span so far: [start, newEnd) now stands where [start, oldEnd) stood; the text after
    // newEnd is as it was after oldEnd.
    CTextPos end = newEnd;
    // A removal that reaches past newEnd takes in text that still stood as it did after oldEnd.
    // oldEnd is therefore extended through keepShape by the stretch from newEnd to the removal's
    // end, and that end becomes the span's end.
    if (change.removedEnd > end) {
        oldEnd = keepShape(newEnd, oldEnd, change.removedEnd);
        end = change.removedEnd;
    }
    start = std::min(start, change.at);
    // start only ever moves earlier. newEnd becomes where `end` lands once this change's removal
    // is replaced by its insertion.
    newEnd = keepShape(change.removedEnd, change.insertedEnd, end);
}

// Starting from the current serial means changes made earlier are never replayed as edits.
CDocumentJournal::CDocumentJournal(CTextDoc &doc, CJournalWriter &writer)
    : m_doc(doc), m_writer(writer), m_seen(doc.changeSerial())
{
    doc.addView(this);
    // Changes made before we watched: only the whole text tells them.
    if (doc.isModified())
        snapshotNow();
}

CDocumentJournal::~CDocumentJournal()
{
    // Closing, unlike remove, leaves the journal file in place.
    if (m_id)
        m_writer.close(m_id);
}

std::string CDocumentJournal::journalPath() const
{
    return m_id ? m_writer.pathOf(m_id) : std::string();
}

void CDocumentJournal::onUpdate(const CHint &)
{
    follow();
}

void CDocumentJournal::onTitleChanged()
{
    // Unmodified again (saved, reloaded, undone to the saved text): nothing is left to protect.
    if (!m_doc.isModified())
        discard();
}

void CDocumentJournal::discard()
{
    // The file is deleted and the id is cleared, so the next change begins a new journal. m_seen
    // moves forward so that changes already made are not recorded into that journal.
    if (m_id)
        m_writer.remove(m_id);
    m_id = 0;
    m_logBytes = 0;
    if (document()) // not after the document went away
        m_seen = m_doc.changeSerial();
}

CJournalHeader CDocumentJournal::header() const
{
    CJournalHeader h;
    h.createdNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
    // The writing process's boot id, pid and start time are kept in the header.
    const CProcessIdentity &self = CProcessIdentity::self();
    h.bootId = self.bootId;
    h.pid = self.pid;
    h.processStart = self.start;
    h.title = m_doc.name();
    h.format = m_doc.format();
    const CDocumentOrigin &origin = m_doc.origin();
    // FTP documents record their host and remote path; others record their local path.
    if (origin.isFtp()) {
        h.ftpHost = origin.ftpHost;
        h.ftpRemotePath = origin.remotePath;
    } else {
        h.path = m_doc.pathName();
    }
    return h;
}

void CDocumentJournal::follow()
{
    const CTextDoc::ChangeSerial now = m_doc.changeSerial();
    if (now == m_seen)
        return;
    Span span;
    // A serial the document no longer holds makes the span whole. The walk stops there, since only
    // a snapshot can follow.
    for (CTextDoc::ChangeSerial s = m_seen; s < now && !span.whole; ++s) {
        if (const CTextChange *change = m_doc.change(s))
            span.add(*change);
        else
            span.whole = true;
    }
    m_seen = now;
    // A whole span over an unmodified document means the text was read afresh, so there is nothing
    // to keep.
    if (span.whole && !m_doc.isModified()) {
        discard(); // the text was read afresh
        return;
    }
    if (!m_id) {
        begin(span);
        return;
    }
    if (span.whole || m_writer.needsSnapshot(m_id)) {
        writeSnapshot();
        return;
    }
    // The edit names the replaced range in the text before the changes, [start, oldEnd), and reads
    // its new text from the document now, [start, newEnd).
    std::string record = Journal::editRecord({span.start, span.oldEnd, textBetween(m_doc, span.start, span.newEnd)});
    m_logBytes += static_cast<std::int64_t>(record.size());
    m_writer.append(m_id, std::move(record));
    // The text is measured only when the log passes the larger of 64 KiB and the size at the last
    // check. For example, 70 KiB of edits over a 20 KiB text measure it and write a snapshot,
    // since 70 KiB > 20 KiB. Over a 100 KiB text, no snapshot is written and the next check waits
    // for 100 KiB of edits.
    if (m_logBytes > std::max(kMinLogBeforeSnapshot, m_sizeAtCheck)) {
        m_sizeAtCheck = textSize();
        if (m_logBytes > m_sizeAtCheck)
            writeSnapshot();
    }
}

void CDocumentJournal::begin(const Span &span)
{
    // During the first change's hint the document still counts as it was before the change.
    CJournalHeader h = header();
    // A file or empty base needs the document to have been unmodified before this change, and a
    // span that was actually recorded.
    if (!m_doc.isModified() && !span.whole && span.any) {
        const CFileStamp &stamp = m_doc.fileStamp();
        if (!m_doc.hasFtpOrigin() && !h.path.empty() && stamp.known) {
            h.base = JournalBase::File;
            h.fileSize = stamp.size;
            h.fileMtimeNs = stamp.mtimeNs;
        } else if (!m_doc.hasFtpOrigin() && h.path.empty() && span.start == CTextPos{} &&
                   span.oldEnd == CTextPos{} && span.newEnd == m_doc.lines().endPos()) {
            h.base = JournalBase::Empty; // everything there is came with this change
        }
    }
    if (h.base == JournalBase::Unknown) {
        // Without a known base, the journal starts from a snapshot, and its size becomes the first
        // threshold for the next one.
        std::string record = Journal::snapshotRecord(snapshotOf(m_doc));
        m_logBytes = 0;
        m_sizeAtCheck = static_cast<std::int64_t>(record.size());
        m_id = m_writer.create(std::move(h), std::move(record));
        return;
    }
    std::string record = Journal::editRecord({span.start, span.oldEnd, textBetween(m_doc, span.start, span.newEnd)});
    m_logBytes = static_cast<std::int64_t>(record.size());
    // With a file base, the file's size is the first threshold for writing a snapshot.
    m_sizeAtCheck = h.fileSize;
    m_id = m_writer.create(std::move(h), std::move(record));
}

void CDocumentJournal::snapshotNow()
{
    // Marking every change as seen first keeps follow() from recording them again after the
    // snapshot.
    m_seen = m_doc.changeSerial();
    if (!m_id) {
        Span whole;
        whole.whole = true;
        begin(whole);
        return;
    }
    writeSnapshot();
}

void CDocumentJournal::writeSnapshot()
{
    std::string record = Journal::snapshotRecord(snapshotOf(m_doc));
    m_sizeAtCheck = static_cast<std::int64_t>(record.size());
    m_logBytes = 0;
    m_writer.snapshot(m_id, header(), std::move(record));
}

std::int64_t CDocumentJournal::textSize() const
{
    // One byte per line for its LF plus the line lengths, which is the length of snapshotOf's
    // text.
    std::int64_t size = m_doc.lineCount();
    for (std::int32_t line = 0; line < m_doc.lineCount(); ++line)
        size += m_doc.lineLength(line);
    return size;
}

} // namespace zephyrum
