#pragma once
// Rebuilding a document's text from its recovery journal. Nothing here writes to the original
// file: the text goes into a document, or into bytes for the caller to put somewhere new.
#include "recovery/JournalFormat.h"

#include <cstdint>
#include <string>

namespace zephyrum {

class CTextDoc;

// What a journal's text can be built on.
struct CRecoverySource {
    enum Kind {
        Original,  // the file as it is on disk is the journal's start: open it and apply the edits
        Text,      // the start is in `text` (a snapshot, a copy of the original, or nothing)
        Impossible // the original changed or went and the journal holds no copy of it
    };
    Kind kind = Impossible;
    std::string text;        // for Text: the bytes the edits apply to
    std::int32_t lineCount = -1; // for a snapshot: its lines (0 for an emptied text)
    std::int32_t format = -1;    // the line-end format to give the text; -1: as the text shows
    bool fileChanged = false; // the original is no longer what the journal began from
    std::string why;          // for Impossible and fileChanged: the reason in words
};

// Looks at the journal's start and, for a file, at the file on disk now.
CRecoverySource recoverySource(const CJournal &journal);

// Applies the journal's edits to the document in order, through its edit operations (so views and
// undo follow). Stops at the first edit that does not fit the text; returns how many were applied.
std::size_t applyEdits(CTextDoc &doc, const CJournal &journal);
// Makes the source's text (kind Text) the document's unmodified text, as if read from a file.
void loadSource(CTextDoc &doc, const std::string &name, const CRecoverySource &source);
// Replaces the document's whole text by a snapshot's through its edit operations.
void replaceText(CTextDoc &doc, const CRecoverySource &source);

// The whole rebuilt text as a save would write it, in memory. False with why in reason when it
// cannot be built; notes says when only part of the recorded work could be rebuilt.
bool rebuildBytes(const CJournal &journal, std::string &bytes, std::string &reason, std::string &notes);

// For lists: "12 edits, 340 bytes typed", and the name a journal's document goes by.
std::string changeSummary(const CJournal &journal);
std::string documentName(const CJournal &journal);

} // namespace zephyrum
