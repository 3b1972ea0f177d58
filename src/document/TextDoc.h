#pragma once
// The text document: its lines, line-end format, tab size and language, and the edit operations
// through which every change of the text goes. Each operation changes the buffer, tells every view
// what changed with a CHint and marks the document modified.
#include "document/Document.h"
#include "document/LineArray.h"
#include "document/TextFormat.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

class CLanguage;

class CTextDoc : public CDocument {
public:
    // A new document: no lines, "DOS" format, no language, the given tab size (the TabSize
    // preference).
    explicit CTextDoc(std::int32_t tabSize = 5);
    ~CTextDoc() override;

    // ---- The text -----------------------------------------------------------------------------
    const CLineArray &lines() const { return m_lines; }
    std::int32_t lineCount() const { return m_lines.lineCount(); }
    std::string_view lineText(std::int32_t line) const { return m_lines.text(line); }
    std::int32_t lineLength(std::int32_t line) const { return m_lines.length(line); }
    // The line's record, for its bookmark flag and lexer state.
    CTextLine &lineRecord(std::int32_t line) { return m_lines.line(line); }
    // The text of a range joined with the document's copy line ends (end line -1: to the end).
    std::string getText(const CTextRange &range) const { return m_lines.getText(range, m_format); }
    std::int64_t countChars(const CTextRange &range) const { return m_lines.countChars(range, m_format); }

    // ---- Edit operations ----------------------------------------------------------------------
    void insertChar(char ch, std::int32_t line, std::int32_t col);
    void overwriteChar(char ch, std::int32_t line, std::int32_t col);
    char deleteChar(std::int32_t line, std::int32_t col);
    void joinLines(std::int32_t line);
    void splitLine(std::int32_t line, std::int32_t col);
    // Inserts the text (every byte, zero bytes included) at pos and moves pos after it; false for
    // an empty text. Views get hint 2 or 4 only when updateViews is set.
    bool insertText(CTextPos &pos, std::string_view text, bool updateViews = true);
    // Removes the range (put in order first); views get hint 6 or 5 only when updateViews is set.
    void deleteRange(CTextRange range, bool updateViews = true);
    // Empties the buffer (0 lines) and marks the document modified.
    void deleteContents();

    // ---- Document settings --------------------------------------------------------------------
    std::int32_t format() const { return m_format; }
    void setFormat(std::int32_t format) { m_format = format; }
    std::int32_t tabSize() const { return m_tabSize; }
    void setTabSize(std::int32_t tabSize) { m_tabSize = tabSize; }
    const CLanguage *language() const { return m_language; }
    void setLanguage(const CLanguage *language) { m_language = language; }
    bool languageFixed() const { return m_languageFixed; }
    void setLanguageFixed(bool fixed) { m_languageFixed = fixed; }
    // Chooses the language from the file name through the installed chooser (none without one).
    void chooseLanguage(std::string_view path);
    // The application installs how a language is found for a file name (and whether languages
    // are used at all).
    using LanguageChooser = std::function<const CLanguage *(std::string_view path)>;
    static void setLanguageChooser(LanguageChooser chooser);

    // Hint 1: settings or preferences changed. A document whose language is not fixed chooses it
    // again from its path before the views hear of it.
    void settingsChanged();
    // Hint 11 to every view.
    void syntaxReloaded();

    // ---- Save point ---------------------------------------------------------------------------
    // The document is unmodified exactly when its text is the one last loaded or saved. Every
    // distinct text state an undo history can return to has an id: edits made between two calls
    // of closeEdit() form one new state.
    using StateId = std::uint64_t;
    StateId stateId() const { return m_stateId; }
    // Ends the current group of edits; returns the ids before and after it (equal when nothing
    // was edited since the last call).
    std::pair<StateId, StateId> closeEdit();
    // After undo or redo brought the text back to a known state.
    void restoreState(StateId id);
    // The current text is what is on disk now.
    void markSavePoint();
    // True while edits since the last closeEdit() are pending.
    bool editOpen() const { return m_editOpen; }

protected:
    // Called by every edit operation after the buffer changed.
    void noteEdit();
    CLineArray m_lines;

private:
    std::int32_t m_format = TextFormat::Dos;
    std::int32_t m_tabSize;
    const CLanguage *m_language = nullptr;
    bool m_languageFixed = false;

    StateId m_stateId = 0;
    StateId m_savedStateId = 0;
    StateId m_stateBeforeEdit = 0;
    StateId m_nextStateId = 0;
    bool m_editOpen = false;
};
