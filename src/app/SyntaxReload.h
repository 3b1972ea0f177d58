#pragma once
// "Reload syntax files" over open text documents: each keeps its language by name across the
// reload (or has none when the name is gone), and every view hears of it (HintSyntaxReloaded).
#include <string>
#include <vector>

namespace zephyrum {

class CLanguageMgr;
class CTextDoc;

// Returns whether any language file was read; `noFilesMessage` as CLanguageMgr::Reload gives it.
bool ReloadSyntaxFiles(CLanguageMgr &languages, const std::vector<CTextDoc *> &documents,
                       std::string *noFilesMessage = nullptr);

} // namespace zephyrum
