#pragma once
// A text document's file on disk: reading it (offering to create a missing one), writing it
// safely, reading it again, noticing when another program changed it, and its owner-write
// permission. It keeps the file's time and size as last read or written.
#include "document/TextFile.h"

#include <cstdint>
#include <string>

namespace zephyrum {

class CTextDoc;
class CUserPrompts;

class CDocumentFile {
public:
    explicit CDocumentFile(CTextDoc &doc) : m_doc(doc) {}
    CDocumentFile(const CDocumentFile &) = delete;
    CDocumentFile &operator=(const CDocumentFile &) = delete;

    // Reads the file at path (offering to create it when it is missing) into the document.
    bool open(const std::string &path, CUserPrompts &ui);
    // Writes the document's text to path.
    bool save(const std::string &path, CUserPrompts &ui);
    // Saves in the given format under path, the document taking the new path with replace. A file
    // there that the user may not write is replaced only after they agree.
    bool saveAs(const std::string &path, std::int32_t format, bool replace, CUserPrompts &ui);
    // Reads the file again from the document's path.
    bool reload(CUserPrompts &ui);
    // Reloads or asks when the file changed on disk since it was last read or written.
    void checkForExternalChange(bool autoReload, CUserPrompts &ui);
    bool isReadOnly() const;
    bool toggleReadOnly();

    const CFileStamp &stamp() const { return m_stamp; }
    // The text no longer comes from a file on this machine.
    void forget() { m_stamp = {}; }

private:
    bool write(const std::string &path, const TextFile::SaveOptions &options, CUserPrompts &ui);

    CTextDoc &m_doc;
    CFileStamp m_stamp;
};

} // namespace zephyrum
