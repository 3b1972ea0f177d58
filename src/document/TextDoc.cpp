/*
 * Implements CTextDoc's edit operations: each changes m_lines, appends a CTextChange to a bounded
 * deque that views' undo histories read by serial, and calls noteEdit, which opens a group of
 * edits under a new state id and sets the modified flag by comparing it with the saved id.
 * closeEdit ends the group; restoreState and markSavePoint set the current or saved id. Before
 * each hint reaches the views, beforeUpdate lets the shared line-state cache re-lex down to the
 * lowest line any view shows. The rest builds the search subject, takes loaded text, and works out
 * save names, bookmarks and associated files.
 */
#include "document/TextDoc.h"

#include "base/Numbers.h"
#include "document/DocumentContext.h"
#include "document/Hint.h"
#include "document/UserPrompts.h"
#include "document/View.h"
#include "search/Regex.h"
#include "syntax/Language.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace zephyrum {

using zephyrum::strprintf;

namespace {

// What a hint tells the lexer's cache.
LineChange lineChangeOf(HintCode code)
{
    // Hints about one line map to WithinLine, hints that add or remove lines to LinesFrom, every
    // other code to Everything.
    switch (code) {
    case HintLineChanged:
    case HintCharDeleted:
    case HintDeletedInLine:
        return LineChange::WithinLine;
    case HintLinesChanged:
    case HintMultiLineDeleted:
        return LineChange::LinesFrom;
    default: // settings, properties, reload, save, language files read again
        return LineChange::Everything;
    }
}

} // namespace

// The cache reads the lines through these callbacks, so it always sees the current buffer.
CTextDoc::CTextDoc(std::int32_t tabSize, CDocumentContext *context)
    : m_tabSize(tabSize), m_context(context),
      m_lineStates([this] { return lineCount(); }, [this](int line) { return lineText(line); })
{
}

CTextDoc::~CTextDoc() = default;

std::shared_ptr<const CRegexSubject> CTextDoc::searchText() const
{
    // The subject is built again only after an edit or a load has marked it stale.
    if (m_searchText && !m_searchTextStale)
        return m_searchText;
    // When a caller still holds the subject (use count above one), a new one is made, so that
    // holder's text does not change under it.
    const auto line = [this](int n) { return lineText(n); };
    // Filled again in place unless a search still holds the old text.
    if (!m_searchText || m_searchText.use_count() != 1)
        m_searchText = std::make_shared<CRegexSubject>();
    // A file as read (LF line ends, not edited inside) is searched where it lies; otherwise the
    // lines are joined into one string.
    if (auto whole = m_lines.contiguousText())
        m_searchText->assignView(whole->text, std::move(whole->owner), lineCount(), line);
    else
        m_searchText->assign(lineCount(), line);
    m_searchTextStale = false;
    return m_searchText;
}

namespace {

// Enough for any gap between two actions of an undo history; a history that falls further behind
// forgets what it recorded.
constexpr std::size_t kKeptChanges = 1 << 16;

} // namespace

const CTextChange *CTextDoc::change(ChangeSerial serial) const
{
    // Serials below m_changeBase were dropped from the deque's front; serials from changeSerial()
    // on have not happened yet. The index is the serial minus the base.
    if (serial < m_changeBase || serial >= changeSerial())
        return nullptr;
    return &m_changes[serial - m_changeBase];
}

void CTextDoc::noteChange(const CTextChange &change)
{
    // The first change of a new group records its serial before the push raises changeSerial();
    // noteChange runs before noteEdit opens the group.
    if (!m_editOpen)
        m_openEditSerial = changeSerial();
    m_changes.push_back(change);
    // The deque holds at most kKeptChanges entries; dropping the oldest raises the base so that
    // serials keep their meaning, and the open edit's serial is clamped to the oldest change still
    // kept.
    if (m_changes.size() > kKeptChanges) {
        m_changes.pop_front();
        ++m_changeBase;
        if (m_openEditSerial < m_changeBase)
            m_openEditSerial = m_changeBase;
    }
}

void CTextDoc::noteEdit()
{
    // Any edit makes the search subject stale.
    m_searchTextStale = true;
    // Only the first edit of a group takes a new id; later edits join it. Example: saved id 3, an
    // edit takes id 4 and the document is modified; restoreState(3) makes it unmodified again.
    if (!m_editOpen) {
        m_stateBeforeEdit = m_stateId;
        m_stateId = ++m_nextStateId;
        m_editOpen = true;
    }
    setModified(m_stateId != m_savedStateId);
}

std::pair<CTextDoc::StateId, CTextDoc::StateId> CTextDoc::closeEdit()
{
    // Equal ids tell the caller that nothing was edited in this group.
    if (!m_editOpen)
        return {m_stateId, m_stateId};
    m_editOpen = false;
    return {m_stateBeforeEdit, m_stateId};
}

void CTextDoc::restoreState(StateId id)
{
    // Closing the group here makes the next edit take a fresh id rather than extend the restored
    // state.
    m_editOpen = false;
    m_stateId = id;
    setModified(m_stateId != m_savedStateId);
}

void CTextDoc::markSavePoint()
{
    // The group is closed, so a later edit takes an id that differs from the saved one.
    m_editOpen = false;
    m_savedStateId = m_stateId;
    setModified(false);
}

void CTextDoc::insertChar(char ch, std::int32_t line, std::int32_t col)
{
    m_lines.insertChar(ch, line, col);
    noteChange({{line, col}, {line, col}, {line, col + 1}});
    updateAllViews(CHint(HintLineChanged, line, col, 0));
    noteEdit();
}

void CTextDoc::overwriteChar(char ch, std::int32_t line, std::int32_t col)
{
    // At or past the line end nothing is overwritten, so the removed end equals the start.
    const std::int32_t replaced = col < m_lines.length(line) ? 1 : 0;
    m_lines.overwriteChar(ch, line, col);
    noteChange({{line, col}, {line, col + replaced}, {line, col + 1}});
    updateAllViews(CHint(HintLineChanged, line, col, 0));
    noteEdit();
}

char CTextDoc::deleteChar(std::int32_t line, std::int32_t col)
{
    // With col at or past the line end no change is recorded, but the hint and noteEdit still
    // follow.
    const bool inLine = col < m_lines.length(line);
    char removed = m_lines.deleteChar(line, col);
    if (inLine)
        noteChange({{line, col}, {line, col + 1}, {line, col}});
    updateAllViews(CHint(HintCharDeleted, line, col, m_lines.length(line)));
    noteEdit();
    return removed;
}

void CTextDoc::joinLines(std::int32_t line)
{
    // The removed range runs from this line's end to the start of the next line; the length is
    // read before the join changes it.
    const CTextPos end{line, m_lines.length(line)};
    m_lines.joinLine(line);
    noteChange({end, {line + 1, 0}, end});
    updateAllViews(CHint(HintLinesChanged, line, 0, 0));
    noteEdit();
}

void CTextDoc::splitLine(std::int32_t line, std::int32_t col)
{
    // An empty buffer takes the split at (0,0), whatever position was asked for.
    if (m_lines.lineCount() == 0)
        line = col = 0;
    m_lines.splitLine(line, col);
    noteChange({{line, col}, {line, col}, {line + 1, 0}});
    updateAllViews(CHint(HintLinesChanged, line, 0, 0));
    noteEdit();
}

bool CTextDoc::insertText(CTextPos &pos, std::string_view text, bool updateViews)
{
    // An empty buffer takes the insertion at (0,0) and pos reports it there.
    if (m_lines.lineCount() == 0)
        pos = {0, 0};
    const CTextPos start = pos;
    // A failed insert records no change and leaves the modified state alone.
    if (!m_lines.insertText(pos, text))
        return false;
    noteChange({start, start, pos});
    // Within one line, the text before the insertion is untouched: views keep what they know of it.
    if (updateViews)
        updateAllViews(pos.line == start.line ? CHint(HintLineChanged, start.line, start.col, 0)
                                              : CHint(HintLinesChanged, start.line, 0, 0));
    noteEdit();
    return true;
}

void CTextDoc::deleteRange(CTextRange range, bool updateViews)
{
    // An empty range does nothing: no change, no hint, not even the modified flag.
    range = range.normalised();
    if (range.empty())
        return;
    m_lines.deleteRange(range);
    noteChange({range.start, range.end, range.start});
    if (updateViews) {
        const bool oneLine = range.start.line == range.end.line;
        updateAllViews(CHint(oneLine ? HintDeletedInLine : HintMultiLineDeleted, range.start.line,
                             range.start.col, m_lines.length(range.start.line)));
    }
    noteEdit();
}

void CTextDoc::deleteContents()
{
    // A reset change tells the histories that the whole text was replaced; no hint is sent to the
    // views here.
    m_lines.clear();
    noteChange({{}, {}, {}, true});
    noteEdit();
}

void CTextDoc::chooseLanguage(std::string_view path)
{
    // Without a context the document has no language.
    m_language = m_context ? m_context->languageFor(path) : nullptr;
}

void CTextDoc::settingsChanged()
{
    if (!m_languageFixed)
        chooseLanguage(pathName());
    updateAllViews(CHint(HintSettingsChanged));
}

void CTextDoc::syntaxReloaded()
{
    updateAllViews(CHint(HintSyntaxReloaded));
}

CLineStateCache &CTextDoc::lineStates()
{
    // The cache takes the document's language only when asked for, so a language change applies on
    // its next use.
    if (m_lineStates.Language() != m_language)
        m_lineStates.SetLanguage(m_language);
    return m_lineStates;
}

void CTextDoc::beforeUpdate(const CHint &hint)
{
    // The cache is shared: lexing down to the lowest line shown covers every view at once.
    int lastVisible = -1;
    // With no views lastVisible stays -1.
    for (const CView *view : views())
        lastVisible = std::max(lastVisible, view->lastVisibleLine());
    // The result is kept for recoloured() while this hint is delivered.
    m_recoloured = lineStates().OnChange(lineChangeOf(hint.code), hint.line, hint.col, lastVisible);
}

// ---- The file on disk -------------------------------------------------------------------------

void CTextDoc::takeLoadedText(CLineArray &&lines, std::int32_t format)
{
    // The reset change and the dropped search subject make histories and the next search treat the
    // text as new.
    m_lines = std::move(lines);
    m_editOpen = false;
    noteChange({{}, {}, {}, true});
    m_searchText.reset();
    m_searchTextStale = true;
    m_format = format;
    // A text no undo history knows: a fresh state, which is the save point.
    m_editOpen = false;
    // A fresh id from the counter cannot match any state an undo history recorded; markSavePoint
    // makes it the saved, unmodified state.
    m_stateId = ++m_nextStateId;
    markSavePoint();
}

std::string CTextDoc::proposedSaveAsName(bool replace, const std::string &currentFolder) const
{
    namespace fs = std::filesystem;
    if (m_origin.isFtp()) {
        // The remote path's file name: after the last "/".
        std::string_view path = pathName();
        // Without a "/" the whole remote path is the file name.
        std::size_t slash = path.find_last_of('/');
        return currentFolder + "/" + std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
    }
    if (pathName().empty() && replace) {
        std::string name = this->name();
        // Example: a title "notes #2" is cut at the space and becomes "notes.txt".
        std::size_t cut = name.find_first_of(" #%;/\\");
        if (cut != std::string::npos)
            name.erase(cut);
        return name + ".txt";
    }
    return pathName();
}

std::string CTextDoc::description() const
{
    return strprintf("\"%s\" (%s file)\n", pathName().c_str(), std::string(TextFormat::name(m_format)).c_str());
}

std::string CTextDoc::statusText() const
{
    return strprintf("\"%s\" (%s file) %d lines\n", pathName().c_str(), std::string(TextFormat::name(m_format)).c_str(),
                     lineCount());
}

std::int64_t CTextDoc::modifiedCharsFigure() const
{
    // End line -1 counts to the end of the text.
    return m_lines.countChars({{0, 0}, {-1, 0}}, m_format) + lineCount() + 1;
}

void CTextDoc::setText(const std::string &name, CDocumentOrigin origin, std::string_view text)
{
    CLineArray loaded;
    // Split returns the line-end format found in the bytes.
    const std::int32_t format = TextFile::split(text, loaded);
    takeLoadedText(std::move(loaded), format);
    // Any origin that is not FTP becomes the default local origin.
    m_origin = origin.isFtp() ? std::move(origin) : CDocumentOrigin{};
    m_file.forget();
    if (!m_languageFixed)
        chooseLanguage(name);
    updateAllViews(CHint(HintReloaded));
}

void CTextDoc::setFtpName(const std::string &remotePath)
{
    m_origin.remotePath = remotePath;
    // Example: host h and remote path /a/b.txt give the path //h/a/b.txt and the title b.txt.
    setPathName("//" + m_origin.ftpHost + remotePath);
    std::size_t slash = remotePath.find_last_of('/');
    setTitle(slash == std::string::npos ? remotePath : remotePath.substr(slash + 1));
}

void CTextDoc::setFtpOrigin(CDocumentOrigin origin)
{
    m_origin = std::move(origin);
    m_file.forget();
    setFtpName(m_origin.remotePath);
}

std::string CTextDoc::bookmarkList() const
{
    std::string list;
    for (std::int32_t line : m_lines.bookmarks()) {
        if (!list.empty())
            list += ',';
        list += std::to_string(line);
    }
    return list;
}

void CTextDoc::applyBookmarks(std::string_view list)
{
    while (!list.empty()) {
        std::size_t comma = list.find(',');
        std::string_view item = list.substr(0, comma);
        // Entries that do not parse or name no existing line are skipped.
        if (auto index = zephyrum::parseInteger(item); index && *index >= 0 && *index < lineCount())
            m_lines.setBookmarked(static_cast<std::int32_t>(*index), true);
        // The item after the last comma is the last one; a trailing comma leaves an empty list and
        // ends the loop.
        if (comma == std::string_view::npos)
            break;
        list.remove_prefix(comma + 1);
    }
}

void CTextDoc::onCloseDocument()
{
    tellHistory();
}

void CTextDoc::tellHistory()
{
    if (m_context)
        m_context->tellHistory(*this);
}

void CTextDoc::changeFormat(std::int32_t format)
{
    // Choosing the current format again changes nothing and leaves the document unmodified.
    if (format == m_format)
        return;
    m_format = format;
    // noteEdit marks the document modified, with a new state unless a group is open; closeEdit
    // then ends the group, so the next edit starts another.
    noteEdit();
    closeEdit();
}

CTextDoc::SaveAction CTextDoc::saveAction() const
{
    // An FTP document uploads whatever its path or read-only state.
    if (m_origin.isFtp())
        return SaveAction::Upload;
    if (pathName().empty() || isReadOnly())
        return SaveAction::SaveAs;
    return SaveAction::Save;
}

std::string CTextDoc::associatedFile() const
{
    namespace fs = std::filesystem;
    if (!m_language || m_origin.isFtp() || pathName().empty())
        return {};
    // The extension belongs to the file name: a dot in a folder name is not one.
    const fs::path path = pathName();
    // extension() keeps the dot; the comparison ignores case, so the file's own extension is
    // skipped in any spelling.
    const std::string own = path.extension().string();
    if (own.empty())
        return {};
    auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        return s;
    };
    const std::string ownLower = lower(own);
    // The first candidate that exists as a regular file wins; the error_code form makes a failed
    // check count as missing.
    for (const std::string &ext : m_language->Extensions()) {
        if (lower(ext) == ownLower)
            continue;
        fs::path candidate = path;
        candidate.replace_extension(ext);
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec))
            return candidate.string();
    }
    return {};
}

} // namespace zephyrum
