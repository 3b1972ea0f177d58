#pragma once
// What a text document asks of the editor around it: which language a file name gets, and the
// file history's ear for documents opened, renamed or closed. The editor context answers
// (preferences/EditorContext.h); a document made without one gets no language and tells no one.
#include <string_view>

namespace zephyrum {

class CLanguage;
class CTextDoc;

class CDocumentContext {
public:
    virtual ~CDocumentContext() = default;
    // The language for the file at path, null for none (or while languages are switched off).
    virtual const CLanguage *languageFor(std::string_view path) const = 0;
    // The file history records the document (path, settings, bookmarks) as it stands now.
    virtual void tellHistory(CTextDoc &doc) = 0;
};

} // namespace zephyrum
