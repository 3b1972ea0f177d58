#pragma once
// The editor context: what documents, views and commands share. The application makes one and
// hands it to the document manager, to each document and to each view as they are made; a test
// makes its own. It holds the preferences, the languages, the keystroke macros, the groups of
// the last regular-expression search, the prompts that no window of their own asks, and the seam
// through which the file history hears of documents.
#include "document/DocumentContext.h"
#include "document/MacroStore.h"
#include "preferences/Preferences.h"
#include "search/Regex.h"
#include "syntax/LanguageMgr.h"

#include <functional>
#include <string>

namespace zephyrum {

class CUserPrompts;

class CEditorContext : public CDocumentContext {
public:
    // The preferences belong under preferencesKey; nothing is read until the owner loads them.
    explicit CEditorContext(std::string preferencesKey = std::string(RegistryBase) + "\\Preferences");
    CEditorContext(const CEditorContext &) = delete;
    CEditorContext &operator=(const CEditorContext &) = delete;

    CPreferences &preferences() { return m_preferences; }
    const CPreferences &preferences() const { return m_preferences; }
    CLanguageMgr &languages() { return m_languages; }
    const CLanguageMgr &languages() const { return m_languages; }
    CMacroStore &macros() { return m_macros; }
    // The groups of the last document search in regular-expression mode, read by Replace.
    SubMatchList &lastSubMatches() { return m_lastSubMatches; }

    // The application's prompts; null until it sets them.
    CUserPrompts *prompts() const { return m_prompts; }
    void setPrompts(CUserPrompts *prompts) { m_prompts = prompts; }

    // The file history's part, installed with that subsystem; nothing is told without it.
    using HistoryHook = std::function<void(CTextDoc &)>;
    void setHistoryHook(HistoryHook hook) { m_historyHook = std::move(hook); }

    // The first language claiming the file name's extension; none while UseSyntax is off.
    const CLanguage *languageFor(std::string_view path) const override;
    void tellHistory(CTextDoc &doc) override;

private:
    CPreferences m_preferences;
    CLanguageMgr m_languages;
    CMacroStore m_macros;
    SubMatchList m_lastSubMatches;
    CUserPrompts *m_prompts = nullptr;
    HistoryHook m_historyHook;
};

} // namespace zephyrum
