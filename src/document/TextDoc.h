#pragma once
// The text document: its lines, line-end format, tab size and language, and the edit operations
// through which every change of the text goes. Each operation changes the buffer, tells every view
// what changed with a CHint and marks the document modified.
#include "document/Document.h"
#include "document/DocumentFile.h"
#include "document/DocumentOrigin.h"
#include "document/LineArray.h"
#include "document/TextChange.h"
#include "document/TextFile.h"
#include "document/TextFormat.h"
#include "syntax/LineStateCache.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace zephyrum {

class CLanguage;
class CDocumentContext;
class CRegexSubject;
class CUserPrompts;

class CTextDoc : public CDocument {
public:
    // A new document: no lines, "DOS" format, no language, the given tab size (the TabSize
    // preference). The context chooses its languages and hears of it for the file history.
    explicit CTextDoc(std::int32_t tabSize = 5, CDocumentContext *context = nullptr);
    ~CTextDoc() override;

    // ---- The text -----------------------------------------------------------------------------
    const CLineArray &lines() const { return m_lines; }
    std::int32_t lineCount() const { return m_lines.lineCount(); }
    std::string_view lineText(std::int32_t line) const { return m_lines.text(line); }
    std::int32_t lineLength(std::int32_t line) const { return m_lines.length(line); }
    // The line's record, for its bookmark flag.
    CTextLine lineRecord(std::int32_t line) { return m_lines.line(line); }
    // The text of a range joined with the document's copy line ends (end line -1: to the end).
    std::string getText(const CTextRange &range) const { return m_lines.getText(range, m_format); }
    std::int64_t countChars(const CTextRange &range) const { return m_lines.countChars(range, m_format); }
    // The whole text as one searchable subject (the lines joined by line feeds), made on the first
    // search after a change and shared until the next change; its memory is kept for the next.
    std::shared_ptr<const CRegexSubject> searchText() const;

    // ---- Edit operations ----------------------------------------------------------------------
    void insertChar(char ch, std::int32_t line, std::int32_t col);
    void overwriteChar(char ch, std::int32_t line, std::int32_t col);
    char deleteChar(std::int32_t line, std::int32_t col);
    void joinLines(std::int32_t line);
    void splitLine(std::int32_t line, std::int32_t col);
    // Inserts the text (every byte, zero bytes included) at pos and moves pos after it; false for
    // an empty text. Views get HintLineChanged or HintLinesChanged only when updateViews is set.
    bool insertText(CTextPos &pos, std::string_view text, bool updateViews = true);
    // Removes the range (put in order first); views get HintDeletedInLine or HintMultiLineDeleted
    // only when updateViews is set.
    void deleteRange(CTextRange range, bool updateViews = true);
    // Empties the buffer (0 lines) and marks the document modified.
    void deleteContents();

    // ---- Document settings --------------------------------------------------------------------
    std::int32_t format() const { return m_format; }
    void setFormat(std::int32_t format) { m_format = format; }
    // A new format chosen for a loaded text: a save would now write other bytes, so the document
    // counts as modified.
    void changeFormat(std::int32_t format);
    std::int32_t tabSize() const { return m_tabSize; }
    void setTabSize(std::int32_t tabSize) { m_tabSize = tabSize; }
    const CLanguage *language() const { return m_language; }
    void setLanguage(const CLanguage *language) { m_language = language; }
    bool languageFixed() const { return m_languageFixed; }
    void setLanguageFixed(bool fixed) { m_languageFixed = fixed; }
    // Chooses the language from the file name through the context (none without one).
    void chooseLanguage(std::string_view path);

    // HintSettingsChanged: settings or preferences changed. A document whose language is not
    // fixed chooses it again from its path before the views hear of it.
    void settingsChanged();
    // HintSyntaxReloaded to every view.
    void syntaxReloaded();

    // ---- Colouring ----------------------------------------------------------------------------
    // The lexer's end states of the lines, one cache for every view of the document, set to the
    // document's language. It follows each hint once, before the views hear of it, re-colouring
    // down to the last line that any view shows.
    CLineStateCache &lineStates();
    // What that re-colouring found for the hint being delivered: the lines the views repaint.
    const CLineStateCache::Repaint &recoloured() const { return m_recoloured; }

    // ---- The file on disk (the work is CDocumentFile's) -----------------------------------------
    // Reads the file at path (offering to create it when it is missing) and takes its text, format
    // and time; the document becomes unmodified and its path is set. On failure the user is told
    // why and the document keeps its text.
    bool openDocument(const std::string &path, CUserPrompts &ui) { return m_file.open(path, ui); }
    // Writes the text to path safely. Saving to the document's own path makes it unmodified and
    // renews the remembered file time; views get HintSaved with the path. On failure the user gets a
    // message naming the file and the reason, and nothing is marked saved.
    bool saveDocument(const std::string &path, CUserPrompts &ui) { return m_file.save(path, ui); }
    // Saves in the given format under path; on success the FTP origin is dropped and, with
    // replace, the path becomes the new one (the file history hears of it).
    bool saveAs(const std::string &path, std::int32_t format, bool replace, CUserPrompts &ui)
    {
        return m_file.saveAs(path, format, replace, ui);
    }
    // The name Save as proposes: for an FTP document currentFolder + "/" + its file name; for an
    // untitled document (with replace) its title cut at the first of " #%;/\" plus ".txt"; else
    // the path.
    std::string proposedSaveAsName(bool replace, const std::string &currentFolder) const;
    // What the Save command does: ask for a name (untitled or read-only), write the file under its
    // path, or upload it (a document opened from an FTP server).
    enum class SaveAction { SaveAs, Save, Upload };
    SaveAction saveAction() const;
    // For "open associated file": the first existing regular file named like this one but with
    // another extension of its language, in the language's order; empty when there is none (and
    // for FTP documents, documents without a language, and names without an extension).
    std::string associatedFile() const;
    // Reads the file again from the path; views get HintReloaded. On failure the user is told and the
    // text stays as it was.
    bool reload(CUserPrompts &ui) { return m_file.reload(ui); }
    // Called when the program becomes active: when the file changed on disk (time or size) since it
    // was last read or written, reloads it at once (autoReload and unmodified) or asks. One change
    // is reported once; the check is not re-entered while a question is open.
    void checkForExternalChange(bool autoReload, CUserPrompts &ui)
    {
        m_file.checkForExternalChange(autoReload, ui);
    }
    // Whether the file's owner-write permission is off (false for FTP, untitled or unreadable).
    bool isReadOnly() const { return m_file.isReadOnly(); }
    // Flips the file's owner-write permission; false when there is no path or it fails.
    bool toggleReadOnly() { return m_file.toggleReadOnly(); }
    // "\"path\" (format file)\n"
    std::string description() const;
    // "\"path\" (format file) N lines\n"
    std::string statusText() const;
    // The figure the file-properties dialog shows after "modified to": the characters of the whole
    // text with the format's line ends, plus the line count plus one.
    std::int64_t modifiedCharsFigure() const;
    // The file's bytes as a save writes them (also what an upload sends).
    std::string fileBytes() const { return TextFile::bytes(m_lines, m_format); }
    const CFileStamp &fileStamp() const { return m_file.stamp(); }

    // Replaces the whole text by the bytes (split as a file is), unmodified, with the origin it
    // came from (a local one for none); chooses the language from the name unless it is fixed.
    void setText(const std::string &name, CDocumentOrigin origin, std::string_view text);
    // For a document from an FTP site: the remote path is kept, the path becomes "//" + the host +
    // the remote path and the title its file name.
    void setFtpName(const std::string &remotePath);
    // The document now lives on an FTP site (it was saved there): the origin and the name follow.
    void setFtpOrigin(CDocumentOrigin origin);
    const CDocumentOrigin &origin() const { return m_origin; }
    bool hasFtpOrigin() const { return m_origin.isFtp(); }

    // The bookmarked lines' indexes, "%d" each, separated by ",".
    std::string bookmarkList() const;
    // Sets the bookmark of every listed index that names a line; other entries are ignored.
    void applyBookmarks(std::string_view list);
    // When the document closes: the file history records it (its bookmark list included).
    void onCloseDocument();
    // Tells the file history (through the context) about the document now: when it is opened,
    // saved under a new name or closed, and after its settings changed.
    void tellHistory();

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

    // ---- Changes, for the undo histories of several views -----------------------------------
    // Every change of the text gets the next serial number. An undo history notes the serial it
    // has seen, and before it acts it adjusts its commands for the changes made since by others.
    using ChangeSerial = std::uint64_t;
    ChangeSerial changeSerial() const { return m_changeBase + m_changes.size(); }
    // The serial of the first change of the open edit (the changeSerial() when none is open).
    ChangeSerial openEditSerial() const { return m_editOpen ? m_openEditSerial : changeSerial(); }
    // The change with that serial; null when it is no longer kept (only the most recent ones are).
    const CTextChange *change(ChangeSerial serial) const;

protected:
    friend class CDocumentFile;
    // Called by every edit operation after the buffer changed.
    void noteEdit();
    void noteChange(const CTextChange &change);
    // Takes the loaded text as the document's new unmodified contents.
    void takeLoadedText(CLineArray &&lines, std::int32_t format);
    void beforeUpdate(const CHint &hint) override;
    CLineArray m_lines;

private:
    std::int32_t m_format = TextFormat::Dos;
    std::int32_t m_tabSize;
    CDocumentContext *m_context;
    const CLanguage *m_language = nullptr;
    bool m_languageFixed = false;
    CDocumentFile m_file{*this};
    CDocumentOrigin m_origin;
    CLineStateCache m_lineStates;
    CLineStateCache::Repaint m_recoloured;

    // Kept after a change for the next search to fill again without allocating.
    mutable std::shared_ptr<CRegexSubject> m_searchText;
    mutable bool m_searchTextStale = true;

    StateId m_stateId = 0;
    StateId m_savedStateId = 0;
    StateId m_stateBeforeEdit = 0;
    StateId m_nextStateId = 0;
    bool m_editOpen = false;

    std::deque<CTextChange> m_changes;
    ChangeSerial m_changeBase = 0;
    ChangeSerial m_openEditSerial = 0;
};

} // namespace zephyrum
