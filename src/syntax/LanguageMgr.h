#pragma once
// The set of loaded languages: reading the *.syntax files from the places they are looked for,
// the report of their errors, finding a language by name or for a file name, and reloading them
// while open documents keep their languages by name.
#include "syntax/Language.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zephyrum {

class CLanguageMgr {
public:
    CLanguageMgr() = default;
    CLanguageMgr(const CLanguageMgr &) = delete;
    CLanguageMgr &operator=(const CLanguageMgr &) = delete;

    // Clears all languages and the report, reads every *.syntax file of the folder (the extension
    // in any case, in name order) and finishes the languages; true when at least one file was read.
    bool LoadAll(const std::string &folder);
    // The same for a given list of files.
    bool LoadFiles(const std::vector<std::string> &paths);

    // The folders looked in, in order: the current directory, "Syntax" below the program's
    // folder, the program's folder itself, then the user's and the system's data folders.
    static std::vector<std::string> SearchFolders(const std::string &programFolder);
    // Loads from the first of those folders that yields a file. When none does, there are no
    // languages and `noFilesMessage` (if given) gets the text to tell the user.
    bool LoadFromStandardPlaces(const std::string &programFolder, std::string *noFilesMessage = nullptr);
    // The folder of the running executable.
    static std::string ProgramFolder();

    // The accumulated error text ("" when the files were clean), and the message that shows it.
    const std::string &ErrorReport() const { return m_report; }
    std::string ErrorMessage() const;

    const std::vector<std::unique_ptr<CLanguage>> &Languages() const { return m_languages; }
    const CLanguage *FindByName(std::string_view name) const;
    // The first language (in load order) listing the file name's extension, ignoring case.
    const CLanguage *FindForFile(std::string_view fileName) const;

    // How Reload reaches one open document's language.
    struct LanguageBinding {
        std::function<const CLanguage *()> get;
        std::function<void(const CLanguage *)> set;
    };
    // Remembers each document's language by name, loads from the standard places again (the
    // program folder of the last such load) and gives each document the language of that name
    // (none if it is gone). The caller then tells every view (HintSyntaxReloaded).
    bool Reload(const std::vector<LanguageBinding> &documents, std::string *noFilesMessage = nullptr);

    // For the reader: a new language of that name, or null when one exists already.
    CLanguage *AddLanguage(std::string name);
    void AppendReport(std::string_view block);

private:
    void Clear();
    void FinishAll();

    std::vector<std::unique_ptr<CLanguage>> m_languages;
    std::string m_report;
    std::string m_programFolder;
};

} // namespace zephyrum
