#pragma once
// Keeps one document's recovery journal. It watches the document as a view does: after each change
// it hands the journal writer one edit record, "the text from here to there became this", read
// from the document at once. The first change of an unmodified document begins the journal from
// the file it was read from (or from nothing, for an untitled one); where the text before a change
// cannot be told that way, and whenever the records outgrow the text, a snapshot of the whole text
// starts the journal afresh. The journal goes when the document is unmodified again (saved,
// reloaded, undone to the saved text) or when discard() is called.
#include "document/TextChange.h"
#include "document/TextDoc.h"
#include "document/View.h"
#include "recovery/JournalWriter.h"

#include <cstdint>

namespace zephyrum {

class CJournalWriter;

class CDocumentJournal : public CView {
public:
    CDocumentJournal(CTextDoc &doc, CJournalWriter &writer);
    // Leaves the journal on disk: a document that goes away without discard() was not given up.
    ~CDocumentJournal() override;

    void onUpdate(const CHint &hint) override;
    void onTitleChanged() override;
    // The user gave the changes up or they are safe elsewhere: the journal is deleted.
    void discard();
    // Writes a snapshot now (after recovering into the document, say).
    void snapshotNow();
    // The journal's file while there is one.
    std::string journalPath() const;

    // Records below this many bytes never trigger a snapshot, however small the text.
    static constexpr std::int64_t kMinLogBeforeSnapshot = 64 << 10;

private:
    // The changes since the last one seen, as one replacement in the text before them.
    struct Span {
        bool any = false;
        bool whole = false; // unknown or a reset: only a snapshot describes the text
        CTextPos start, oldEnd, newEnd;
        void add(const CTextChange &change);
    };
    void follow();
    CJournalHeader header() const;
    void begin(const Span &span);
    void writeSnapshot();
    std::int64_t textSize() const;

    CTextDoc &m_doc;
    CJournalWriter &m_writer;
    CJournalWriter::Id m_id = 0;
    CTextDoc::ChangeSerial m_seen;
    std::int64_t m_logBytes = 0;
    std::int64_t m_sizeAtCheck = 0;
};

// The text from a to b with the lines joined by LF, whatever the document's format.
std::string textBetween(const CTextDoc &doc, CTextPos a, CTextPos b);
// The whole text as a snapshot.
CJournalSnapshot snapshotOf(const CTextDoc &doc);

} // namespace zephyrum
