/*
 * Rebuilds a document from a parsed journal. recoverySource decides what the edits start from by
 * checking the journal's snapshot, its base kind and the file on disk. The other helpers put that
 * start into a CTextDoc and replay the recorded edits on it, and rebuildBytes chains these steps
 * into the bytes a save would write.
 */
#include "recovery/Recovery.h"

#include "document/TextDoc.h"
#include "document/TextFile.h"
#include "document/TextFormat.h"

#include <sys/stat.h>

namespace zephyrum {

CRecoverySource recoverySource(const CJournal &journal)
{
    CRecoverySource source;
    const CJournalHeader &h = journal.header;
    if (journal.snapshot) {
        source.kind = CRecoverySource::Text;
        source.text = journal.snapshot->text;
        source.lineCount = journal.snapshot->lineCount;
        source.format = journal.snapshot->format;
    } else if (h.base == JournalBase::Empty) {
        source.kind = CRecoverySource::Text;
        source.format = h.format;
    } else if (h.base == JournalBase::Unknown) {
        source.why = "the journal holds no start for its changes";
        return source;
    }
    // Without a path there is nothing on disk to check, so the kind chosen above stands.
    if (h.path.empty())
        return source;
    // A document with a file: is the file still the one the journal began from?
    struct stat st {};
    bool same = false;
    if (::stat(h.path.c_str(), &st) != 0) {
        source.why = "the file no longer exists";
    } else if (h.base != JournalBase::File) {
        same = true; // the snapshot stands on its own; the file only gives the name
    } else if (st.st_size != h.fileSize) {
        source.why = "the file was changed on disk since";
    } else if (const auto hash = Journal::hashFile(h.path); !hash || *hash != h.fileHash) {
        source.why = hash ? "the file was changed on disk since" : "the file can no longer be read";
    } else {
        same = true;
    }
    if (same) {
        if (source.kind == CRecoverySource::Impossible)
            source.kind = CRecoverySource::Original;
        return source;
    }
    source.fileChanged = true;
    // A base copy stored in the journal replaces a file that no longer matches; a File base whose
    // file grew becomes Text, with fileChanged set and why kept for the notes.
    if (source.kind == CRecoverySource::Impossible && journal.baseCopy) {
        source.kind = CRecoverySource::Text;
        source.text = *journal.baseCopy;
    }
    if (source.kind == CRecoverySource::Impossible)
        source.why += " and the journal holds no copy of it";
    return source;
}

std::size_t applyEdits(CTextDoc &doc, const CJournal &journal)
{
    std::size_t applied = 0;
    for (const CJournalEdit &edit : journal.edits) {
        const CTextRange range{edit.at, edit.removedEnd};
        // An emptied text has no lines; its only position is (0, 0).
        const bool fits = doc.lineCount() == 0 ? edit.at == CTextPos{} && edit.removedEnd == CTextPos{}
                                               : edit.at <= edit.removedEnd && doc.lines().isValidRange(range);
        if (!fits)
            break;
        if (!range.empty())
            doc.deleteRange(range);
        CTextPos pos = edit.at;
        doc.insertText(pos, edit.text);
        doc.closeEdit();
        ++applied;
    }
    return applied;
}

void loadSource(CTextDoc &doc, const std::string &name, const CRecoverySource &source)
{
    doc.setText(name, {}, source.text);
    if (source.format >= 0)
        doc.setFormat(source.format);
    // An emptied snapshot has lineCount 0; if the loaded text still has lines, they are deleted so
    // it matches, while the -1 of other sources skips this.
    if (source.lineCount == 0 && doc.lineCount() > 0)
        doc.deleteContents();
}

void replaceText(CTextDoc &doc, const CRecoverySource &source)
{
    if (doc.lineCount() > 0)
        doc.deleteRange({{0, 0}, doc.lines().endPos()});
    // Every line of a snapshot ends with LF; the last one's adds no line.
    std::string_view text = source.text;
    // For example, a LF b LF is inserted as a LF b, which is two lines rather than three.
    if (!text.empty() && text.back() == '\n')
        text.remove_suffix(1);
    CTextPos pos{0, 0};
    doc.insertText(pos, text);
    if (source.lineCount == 0 && doc.lineCount() > 0)
        doc.deleteContents();
    if (source.format >= 0 && source.format != doc.format())
        doc.changeFormat(source.format);
    doc.closeEdit();
}

bool rebuildBytes(const CJournal &journal, std::string &bytes, std::string &reason, std::string &notes)
{
    const CRecoverySource source = recoverySource(journal);
    if (source.kind == CRecoverySource::Impossible) {
        reason = "it cannot be rebuilt: " + source.why;
        return false;
    }
    CTextDoc doc;
    if (source.kind == CRecoverySource::Original) {
        std::string original;
        // hashFile also fills original with the file's bytes; the hash itself is not checked again
        // here.
        if (!Journal::hashFile(journal.header.path, &original)) {
            reason = "cannot read \"" + journal.header.path + "\"";
            return false;
        }
        doc.setText(journal.header.path, {}, original);
    } else {
        loadSource(doc, journal.header.path, source);
    }
    const std::size_t applied = applyEdits(doc, journal);
    bytes = TextFile::bytes(doc.lines(), doc.format());
    // A partial replay is reported instead of the journal's own problem, and a changed file's
    // reason is added after either, separated by a semicolon.
    if (applied < journal.edits.size())
        notes = "only " + std::to_string(applied) + " of " + std::to_string(journal.edits.size()) +
                " edits fit the text";
    else if (!journal.problem.empty())
        notes = journal.problem + "; the changes up to there were recovered";
    if (source.fileChanged)
        notes += (notes.empty() ? "" : "; ") + source.why;
    return true;
}

std::string changeSummary(const CJournal &journal)
{
    // A journal with a snapshot and one edit of 5 inserted bytes gives "whole text, 1 edit, 5
    // bytes typed".
    std::string s = journal.snapshot ? "whole text, " : "";
    s += std::to_string(journal.edits.size()) + (journal.edits.size() == 1 ? " edit" : " edits");
    s += ", " + std::to_string(journal.insertedBytes) + " bytes typed";
    return s;
}

std::string documentName(const CJournal &journal)
{
    const CJournalHeader &h = journal.header;
    // A remote document goes by "//" plus host and remote path, a local one by its path, and an
    // unnamed one by its title.
    if (!h.ftpHost.empty())
        return "//" + h.ftpHost + h.ftpRemotePath;
    return h.path.empty() ? h.title : h.path;
}

} // namespace zephyrum
