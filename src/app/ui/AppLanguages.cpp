// The application's side of the syntax languages: discovery at start-up (the documents then find
// theirs through the editor context), the Open dialog's filters, the Properties dialog's list and Open
// Associated File.
#include "app/ui/ZephyrumApp.h"

#include "app/AssociatedFile.h"
#include "app/SyntaxReload.h"
#include "app/ui/DocumentManager.h"
#include "app/ui/PathText.h"
#include "app/ui/ShellPrompts.h"
#include "document/TextDoc.h"
#include "preferences/EditorContext.h"
#include "syntax/LanguageMgr.h"

#include <QApplication>
#include <QFileInfo>

#include <filesystem>

namespace zephyrum {

bool CZephyrumApp::discoverSyntaxFiles()
{
    std::string noFiles;
    const std::string programFolder = CLanguageMgr::ProgramFolder();
    CLanguageMgr &languages = m_context->languages();
    bool found = languages.LoadFromStandardPlaces(programFolder, &noFiles);
    // An editor installed under any prefix keeps its language files in <prefix>/share.
    if (!found)
        found = languages.LoadAll(programFolder + "/../share/zephyrum/Syntax");
    if (!found) {
        m_prompts->ask(QString::fromStdString(noFiles), CShellPrompts::Icon::Information, CShellPrompts::Ok);
        return false;
    }
    if (const std::string errors = languages.ErrorMessage(); !errors.empty())
        m_prompts->ask(QString::fromStdString(errors), CShellPrompts::Icon::Exclamation, CShellPrompts::Ok);
    return true;
}

void CZephyrumApp::reloadSyntaxFiles()
{
    std::string noFiles;
    CLanguageMgr &languages = m_context->languages();
    if (!ReloadSyntaxFiles(languages, m_docs->documents(), &noFiles)) {
        m_prompts->ask(QString::fromStdString(noFiles), CShellPrompts::Icon::Information, CShellPrompts::Ok);
        return;
    }
    if (const std::string errors = languages.ErrorMessage(); !errors.empty())
        m_prompts->ask(QString::fromStdString(errors), CShellPrompts::Icon::Exclamation, CShellPrompts::Ok);
}

std::vector<std::pair<QString, QStringList>> CZephyrumApp::languageFilterEntries() const
{
    std::vector<std::pair<QString, QStringList>> entries;
    for (const auto &language : languages().Languages()) {
        QStringList extensions;
        for (const std::string &ext : language->Extensions()) {
            const QString e = QString::fromStdString(ext);
            extensions.append(e.startsWith(QLatin1Char('.')) ? e.mid(1) : e);
        }
        if (!extensions.isEmpty())
            entries.emplace_back(QString::fromStdString(language->Name()), extensions);
    }
    return entries;
}

LanguageChoices CZephyrumApp::languageChoices() const
{
    LanguageChoices choices;
    choices.noneName = QStringLiteral("(none)");
    for (const auto &language : languages().Languages())
        choices.languages.emplace_back(QString::fromStdString(language->Name()), language.get());
    return choices;
}

void CZephyrumApp::openAssociatedFile(CTextDoc &doc)
{
    // The extension is taken from the file name only: a dot in a folder name is no extension. A
    // document from an FTP site has no local neighbours to look for. Names stay the system's bytes
    // throughout, so a file whose name is not UTF-8 finds its partner too.
    namespace fs = std::filesystem;
    const CLanguage *language = doc.language();
    const fs::path path = doc.pathName();
    const std::string name = path.filename().string();
    const std::size_t dot = name.rfind('.');
    if (!language || doc.hasFtpOrigin() || name.empty() || dot == std::string::npos) {
        QApplication::beep();
        return;
    }
    const std::string stem = (path.parent_path() / name.substr(0, dot)).string();
    for (const std::string &ext : associatedExtensions(name.substr(dot), language->Extensions())) {
        const std::string candidate = stem + ext;
        std::error_code ec;
        if (!fs::is_regular_file(candidate, ec))
            continue;
        if (!openDocumentFile(pathText(candidate)))
            m_prompts->ask(QStringLiteral("Surprisingly, I can't open file\n\"%1\".\nMaybe someone else has it open?")
                               .arg(displayPath(candidate)),
                           CShellPrompts::Icon::Exclamation, CShellPrompts::Ok);
        return;
    }
    QApplication::beep();
}

} // namespace zephyrum
