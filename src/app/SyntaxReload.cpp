/*
 * Wraps each open text document in a getter and setter of its language, so CLanguageMgr::Reload
 * can read and set each language around the reload.
 */
#include "app/SyntaxReload.h"

#include "document/TextDoc.h"
#include "syntax/LanguageMgr.h"

namespace zephyrum {

bool ReloadSyntaxFiles(CLanguageMgr &languages, const std::vector<CTextDoc *> &documents, std::string *noFilesMessage)
{
    std::vector<CLanguageMgr::LanguageBinding> bindings;
    bindings.reserve(documents.size());
    for (CTextDoc *doc : documents) {
        bindings.push_back({[doc] { return doc->language(); },
                            [doc](const CLanguage *language) { doc->setLanguage(language); }});
    }
    bool loaded = languages.Reload(bindings, noFilesMessage);
    // Every document hears of the reload, even when no file was read.
    for (CTextDoc *doc : documents)
        doc->syntaxReloaded();
    return loaded;
}

} // namespace zephyrum
