#pragma once
// The bytes of a recovery journal. A journal begins with a magic line and a version, followed by
// records; each record is its length, a CRC-32 of its type and payload, its type and its payload,
// so a reader can tell where a write was cut short or damaged and keep everything before it.
//
// The records: one header (who wrote the journal and what text it starts from), optionally a copy
// of the original file's bytes (small files, so the work survives the file changing on disk), a
// snapshot of the whole text (which replaces everything recorded before it), then the edits, each
// "the text from `at` to `removedEnd` became `text`".
#include "document/TextPos.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zephyrum {

// What the journal's edits apply to when there is no snapshot.
enum class JournalBase : std::uint8_t {
    Empty = 0,  // an untitled document that began empty
    File = 1,   // the file named in the header, as identified there
    Unknown = 2 // nothing: only a snapshot gives the text a start
};

struct CJournalHeader {
    std::int64_t createdNs = 0; // when the journal began (system clock, nanoseconds)
    // The editor that writes it.
    std::string bootId;
    std::int64_t pid = 0;
    std::uint64_t processStart = 0;
    std::string title; // the document's name as its window shows it
    std::string path;  // the file's path as bytes; empty for an untitled document
    JournalBase base = JournalBase::Unknown;
    // The original file as it was when the journal began (base File).
    std::int64_t fileSize = 0;
    std::int64_t fileMtimeNs = 0;
    std::uint64_t fileHash = 0;
    // A document opened from an FTP site: where it came from (never the password).
    std::string ftpSite;
    std::string ftpHost;
    std::string ftpRemotePath;
    std::int32_t format = 0; // the document's line-end format
};

struct CJournalSnapshot {
    std::int32_t format = 0;
    std::int32_t lineCount = 0;
    std::string text; // every line followed by LF
};

struct CJournalEdit {
    CTextPos at;
    CTextPos removedEnd;
    std::string text; // what the range became, lines joined by LF
};

// A journal as read back: everything up to the first record that is cut short or damaged.
struct CJournal {
    CJournalHeader header;
    std::optional<std::string> baseCopy;
    std::optional<CJournalSnapshot> snapshot;
    std::vector<CJournalEdit> edits;
    std::int64_t insertedBytes = 0; // of the edits
    // Empty when every byte was read; otherwise why reading stopped early.
    std::string problem;
};

namespace Journal {

constexpr std::uint32_t kVersion = 1;
constexpr std::string_view kMagic = "ZEPHJRN\n";
constexpr std::string_view kExtension = ".zjournal";

enum RecordType : std::uint8_t { Header = 1, BaseCopy = 2, Snapshot = 3, Edit = 4 };

// The magic line and version every journal begins with.
std::string fileStart();
std::string headerRecord(const CJournalHeader &header);
std::string baseCopyRecord(std::string_view bytes);
std::string snapshotRecord(const CJournalSnapshot &snapshot);
std::string editRecord(const CJournalEdit &edit);

// Reads a journal's bytes. False (with why in reason) when they are no journal of this version or
// hold no intact header; otherwise the longest intact prefix, journal.problem saying why it
// stops early when it does.
bool parse(std::string_view bytes, CJournal &journal, std::string &reason);
// Reads the file at path and parses it.
bool read(const std::string &path, CJournal &journal, std::string &reason);

// CRC-32 (the common reflected polynomial 0xEDB88320).
std::uint32_t crc32(std::string_view bytes);
// A fast 64-bit hash of a file's bytes, to recognise the original file again.
std::uint64_t contentHash(std::string_view bytes);
// The same hash of the file at path, read in pieces; nothing when it cannot be read. With copy,
// the bytes are also kept there.
std::optional<std::uint64_t> hashFile(const std::string &path, std::string *copy = nullptr);

} // namespace Journal

} // namespace zephyrum
