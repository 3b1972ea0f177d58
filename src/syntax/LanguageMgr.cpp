/*
 * Loads the *.syntax files into a list of languages and answers lookups on it.
 * LoadFromStandardPlaces tries each search folder in turn through LoadAll, which gathers that
 * folder's matching files in sorted order and passes them to LoadFiles. LoadFiles empties the list
 * and the report, has a CSyntaxReader given this manager read each file, then finishes every
 * language. Reload keeps open documents' languages by name across this, since clearing destroys
 * the old CLanguage objects.
 */
#include "syntax/LanguageMgr.h"

#include "base/Numbers.h"
#include "syntax/SyntaxReader.h"
#include "syntax/SyntaxText.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace zephyrum {

namespace fs = std::filesystem;

void CLanguageMgr::Clear()
{
    m_languages.clear();
    m_report.clear();
}

CLanguage *CLanguageMgr::AddLanguage(std::string name)
{
    // A name already present gives null, so a later section of the same name does not add a second
    // language; this is why LoadAll sorts its paths.
    if (FindByName(name))
        return nullptr;
    m_languages.push_back(std::make_unique<CLanguage>(std::move(name)));
    return m_languages.back().get();
}

void CLanguageMgr::AppendReport(std::string_view block)
{
    // Blocks are separated by one newline, with none before the first.
    if (!m_report.empty())
        m_report += '\n';
    m_report += block;
}

void CLanguageMgr::FinishAll()
{
    for (auto &language : m_languages)
        language->Finish();
}

bool CLanguageMgr::LoadFiles(const std::vector<std::string> &paths)
{
    // Clearing first means a list that reads nothing still leaves no languages from an earlier
    // load.
    Clear();
    bool any = false;
    for (const std::string &path : paths) {
        CSyntaxReader reader(*this);
        if (reader.ReadTopLevel(path))
            any = true;
    }
    // Finish runs only after every file, as the reader may still be defining a language until the
    // last one is read.
    FinishAll();
    return any;
}

bool CLanguageMgr::LoadAll(const std::string &folder)
{
    std::vector<std::string> paths;
    std::error_code ec;
    // An error code stops the loop quietly, keeping whatever was collected; an empty folder name
    // means the current directory.
    for (fs::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path &p = it->path();
        std::string ext = p.extension().string();
        // The extension compares in any case ("A.SYNTAX" counts), and a directory named like a
        // syntax file is skipped.
        if (syntaxtext::EqualsNoCase(ext, ".syntax") && !it->is_directory(ec))
            paths.push_back((fs::path(folder.empty() ? "." : folder) / p.filename()).string());
    }
    // A fixed order, so that which of two same-named sections counts does not depend on the disk.
    std::sort(paths.begin(), paths.end());
    return LoadFiles(paths);
}

std::string CLanguageMgr::ProgramFolder()
{
    std::error_code ec;
    // On Linux this link names the running executable; if it can't be read the folder is "", and
    // SearchFolders then builds relative paths such as "Syntax".
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return std::string();
    return exe.parent_path().string();
}

std::vector<std::string> CLanguageMgr::SearchFolders(const std::string &programFolder)
{
    std::vector<std::string> folders;
    std::error_code ec;
    folders.push_back(fs::current_path(ec).string());
    folders.push_back((fs::path(programFolder) / "Syntax").string());
    folders.push_back(programFolder);
    // Where an installed program keeps its shared files: beside its own prefix first, so that a
    // package unpacked anywhere finds its own languages, then the user's and the system's folders.
    folders.push_back((fs::path(programFolder).parent_path() / "share" / "zephyrum" / "Syntax").string());
    const char *home = std::getenv("HOME");
    const char *dataHome = std::getenv("XDG_DATA_HOME");
    // XDG_DATA_HOME wins over HOME, and an empty value counts as unset.
    if (dataHome && *dataHome)
        folders.push_back((fs::path(dataHome) / "zephyrum" / "Syntax").string());
    else if (home && *home)
        folders.push_back((fs::path(home) / ".local" / "share" / "zephyrum" / "Syntax").string());
    const char *dataDirs = std::getenv("XDG_DATA_DIRS");
    std::string dirs = dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share";
    std::size_t start = 0;
    // Splits on ':' and skips empty pieces: "a::b:" yields "a" and "b", the trailing colon giving
    // an empty last piece before the break.
    while (start <= dirs.size()) {
        std::size_t colon = dirs.find(':', start);
        std::string dir = dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (!dir.empty())
            folders.push_back((fs::path(dir) / "zephyrum" / "Syntax").string());
        if (colon == std::string::npos)
            break;
        start = colon + 1;
    }
    return folders;
}

bool CLanguageMgr::LoadFromStandardPlaces(const std::string &programFolder, std::string *noFilesMessage)
{
    m_programFolder = programFolder;
    std::vector<std::string> folders = SearchFolders(programFolder);
    for (const std::string &folder : folders) {
        // The first folder that yields a read file ends the search; later folders are not merged
        // in.
        if (LoadAll(folder))
            return true;
    }
    // A failed LoadAll may still have left an error report behind, so it is dropped here.
    Clear();
    if (noFilesMessage) {
        *noFilesMessage = zephyrum::strprintf(
            "Couldn't find any syntax files in\n\"%s\",\n\"%s\", or\n\"%s\".\n\nThere will be no syntax colouring.",
            folders[0].c_str(), folders[1].c_str(), folders[2].c_str());
    }
    return false;
}

std::string CLanguageMgr::ErrorMessage() const
{
    if (m_report.empty())
        return std::string();
    return "Errors found while reading syntax file(s)\n\n" + m_report;
}

const CLanguage *CLanguageMgr::FindByName(std::string_view name) const
{
    for (const auto &language : m_languages) {
        if (language->Name() == name)
            return language.get();
    }
    return nullptr;
}

const CLanguage *CLanguageMgr::FindForFile(std::string_view fileName) const
{
    // Only the part after the last '/' is searched for a dot: "x.d/Makefile" has none, "a.tar.gz"
    // gives ".gz".
    std::size_t slash = fileName.find_last_of('/');
    std::string_view base = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    std::size_t dot = base.rfind('.');
    if (dot == std::string_view::npos)
        return nullptr;
    std::string_view ext = base.substr(dot);
    for (const auto &language : m_languages) {
        if (language->HasExtension(ext))
            return language.get();
    }
    return nullptr;
}

bool CLanguageMgr::Reload(const std::vector<LanguageBinding> &documents, std::string *noFilesMessage)
{
    // Languages die with the reload: hold on to names only.
    std::vector<std::string> names;
    names.reserve(documents.size());
    for (const LanguageBinding &doc : documents) {
        // A binding without get counts as having no language; names stays index-parallel to
        // documents, and each document is cleared so none holds a destroyed language during the
        // reload.
        const CLanguage *language = doc.get ? doc.get() : nullptr;
        names.push_back(language ? language->Name() : std::string());
        if (doc.set)
            doc.set(nullptr);
    }
    // Uses the folder of the last LoadFromStandardPlaces, empty if there was none.
    bool loaded = LoadFromStandardPlaces(m_programFolder, noFilesMessage);
    for (std::size_t i = 0; i < documents.size(); ++i) {
        if (documents[i].set)
            documents[i].set(names[i].empty() ? nullptr : FindByName(names[i]));
    }
    return loaded;
}

} // namespace zephyrum
