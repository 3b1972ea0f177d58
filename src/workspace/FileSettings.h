#pragma once
// The settings remembered for a file, offered again when it is opened: the question that lists
// what differs, and applying them (tab size, language, bookmarks). A language the record names
// that no longer exists is left out of both; bookmark indexes outside the text are ignored.
#include <cstdint>
#include <functional>
#include <string>

namespace zephyrum {

class CFileHistory;
class CLanguage;
class CLanguageMgr;
class CPreferences;
class CTextDoc;
struct CHistoryRecord;

// The values of the "File open action" preference.
enum FileOpenAction : std::uint32_t { kFileOpenAsk = 0, kFileOpenNever = 1, kFileOpenAlways = 2 };

// The record's language among the loaded ones. `known` is false when the record names a language
// that is not loaded (the result is then null and must not be applied).
const CLanguage *recordLanguage(const CHistoryRecord &record, const CLanguageMgr &languages, bool &known);

// What differs between the record and the document, as the question lists it ("you had the
// language set to ... and the tab size set to ..."); empty when nothing does.
std::string fileSettingsDifferences(const CTextDoc &doc, const CHistoryRecord &record,
                                    const CLanguageMgr &languages);

// The whole question for the "File settings" prompt.
std::string fileSettingsQuestion(const std::string &path, const std::string &differences);

// Takes the record's tab size (when recorded) and its language (when still known, fixing it);
// the views hear of it.
void applyFileSettings(CTextDoc &doc, const CHistoryRecord &record, const CLanguageMgr &languages);

// The answer to the prompt: apply or not, and whether to stop asking.
struct FileSettingsAnswer {
    bool apply = false;
    bool dontAskAgain = false;
};
using FileSettingsPrompt = std::function<FileSettingsAnswer(const std::string &question)>;

// What happens after a file was opened by path: the record (if any) is offered or applied as the
// preference says (`ask` null: applied without asking, as a restored workspace does), its
// bookmarks are restored, and the document is remembered. A "Don't ask again" answer sets the
// preference and saves the preferences. Returns the document's record.
const CHistoryRecord *offerFileSettings(CTextDoc &doc, CFileHistory &history, const CLanguageMgr &languages,
                                        CPreferences &preferences, const FileSettingsPrompt &ask);

} // namespace zephyrum
