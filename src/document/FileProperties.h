#pragma once
// What the file-properties dialog shows for a file (and its open document, if any), and how the
// dialog's choices are applied to the document.
#include <cstdint>
#include <string>
#include <string_view>

namespace zephyrum {

class CLanguage;
class CTextDoc;

struct CFileProperties {
    std::string lastModified; // "h:mmAM d-Mon-yy", "never" or "not known (FTP file)"
    std::string size;         // "N bytes N lines", maybe " (modified to N chars)"
    std::string language;     // the language's name, "(none)", or "(unknown)" without a document
    std::string format;       // "UNIX", "DOS", "Mac" ... or "(unknown)" without a document
    std::string tabSize;      // "%d", empty without a document

    // The properties of the file at path, with those of its document when one is given.
    static CFileProperties describe(const std::string &path, const CTextDoc *doc);

    // Applies the dialog's choices: a different tab size is stored; a different language is stored
    // and fixed; a different format name ("UNIX", "DOS" or "Mac") is stored and makes the document
    // modified (a save now writes other bytes). When anything changed the views get
    // HintPropsChanged and the file history is told. Returns whether anything changed.
    static bool apply(CTextDoc &doc, std::int32_t tabSize, const CLanguage *language, std::string_view formatName);
};

} // namespace zephyrum
