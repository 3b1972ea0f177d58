/*
 * Applies or offers a file's remembered tab size and language when the file is opened, restores
 * its bookmarks, and then refreshes its history record. offerFileSettings drives the rest: it
 * looks up the record, builds the difference text and the question only in Ask mode, applies the
 * settings through applyFileSettings, and finally calls remember.
 */
#include "workspace/FileSettings.h"

#include "base/Numbers.h"
#include "document/Hint.h"
#include "document/TextDoc.h"
#include "preferences/Preferences.h"
#include "syntax/Language.h"
#include "syntax/LanguageMgr.h"
#include "workspace/FileHistory.h"

namespace zephyrum {

namespace {

// What the program calls having no language.
const char *const kNoLanguage = "(none)";

std::string languageName(const CLanguage *language)
{
    return language ? language->Name() : std::string(kNoLanguage);
}

} // namespace

// An empty name means the file had no language, which counts as known; a non-empty name that is
// not among the loaded languages is unknown.
const CLanguage *recordLanguage(const CHistoryRecord &record, const CLanguageMgr &languages, bool &known)
{
    if (record.language.empty()) {
        known = true;
        return nullptr;
    }
    const CLanguage *language = languages.FindByName(record.language);
    known = language != nullptr;
    return language;
}

std::string fileSettingsDifferences(const CTextDoc &doc, const CHistoryRecord &record,
                                    const CLanguageMgr &languages)
{
    std::string text;
    bool known = false;
    const CLanguage *language = recordLanguage(record, languages, known);
    // With both differences the text reads "you had the language set to 'C++' (default is
    // (none))\nand the tab size set to 8 (default is 4)\n".
    if (known && language != doc.language())
        text = strprintf("you had the language set to '%s' (default is %s)\n", languageName(language).c_str(),
                         languageName(doc.language()).c_str());
    if (record.tabSize != 0 && record.tabSize != doc.tabSize()) {
        text += text.empty() ? "you had " : "and ";
        text += strprintf("the tab size set to %d (default is %d)\n", record.tabSize, doc.tabSize());
    }
    return text;
}

std::string fileSettingsQuestion(const std::string &path, const std::string &differences)
{
    return strprintf("The last time you edited '%s',\n%s\nShall I use these settings again?", path.c_str(),
                     differences.c_str());
}

void applyFileSettings(CTextDoc &doc, const CHistoryRecord &record, const CLanguageMgr &languages)
{
    // A tab size of 0 means not recorded and leaves the document's own tab size.
    if (record.tabSize > 0)
        doc.setTabSize(record.tabSize);
    bool known = false;
    const CLanguage *language = recordLanguage(record, languages, known);
    if (known) {
        doc.setLanguage(language);
        // The language is fixed even when it is none.
        doc.setLanguageFixed(true);
    }
    doc.updateAllViews(CPropsHint(doc.tabSize()));
}

const CHistoryRecord *offerFileSettings(CTextDoc &doc, CFileHistory &history, const CLanguageMgr &languages,
                                        CPreferences &preferences, const FileSettingsPrompt &ask)
{
    if (const CHistoryRecord *found = history.find(doc.pathName())) {
        const CHistoryRecord record = *found;
        // A null prompt means Always. Never applies nothing, and Ask with no differences neither
        // asks nor changes the preference.
        const std::uint32_t action = ask ? preferences.fileOpenAction : kFileOpenAlways;
        if (action == kFileOpenAlways) {
            applyFileSettings(doc, record, languages);
        } else if (action == kFileOpenAsk) {
            const std::string differences = fileSettingsDifferences(doc, record, languages);
            if (!differences.empty()) {
                const FileSettingsAnswer answer = ask(fileSettingsQuestion(doc.pathName(), differences));
                if (answer.apply)
                    applyFileSettings(doc, record, languages);
                if (answer.dontAskAgain) {
                    preferences.fileOpenAction = answer.apply ? kFileOpenAlways : kFileOpenNever;
                    preferences.Save();
                }
            }
        }
        // Bookmarks are restored whatever the action, even Never.
        doc.applyBookmarks(record.bookmarks);
        if (!record.bookmarks.empty())
            doc.updateAllViews(CHint(HintSettingsChanged));
    }
    // Remembering last stores the settings now in effect and makes a record when the file had
    // none; the pointer lasts until the history next changes.
    return &history.remember(doc);
}

} // namespace zephyrum
