#include "document/TextDoc.h"

#include "base/Numbers.h"
#include "document/DocumentContext.h"
#include "document/Hint.h"
#include "document/UserPrompts.h"
#include "document/View.h"
#include "search/Regex.h"
#include "syntax/Language.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace zephyrum {

using zephyrum::strprintf;

namespace {

// What a hint tells the lexer's cache.
LineChange lineChangeOf(HintCode code)
{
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

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Creates an empty file; false (errno set) when it cannot.
bool createEmptyFile(const std::string &path)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    return ::close(fd) == 0;
}

} // namespace

CTextDoc::CTextDoc(std::int32_t tabSize, CDocumentContext *context)
    : m_tabSize(tabSize), m_context(context),
      m_lineStates([this] { return lineCount(); }, [this](int line) { return lineText(line); })
{
}

CTextDoc::~CTextDoc() = default;

std::shared_ptr<const CRegexSubject> CTextDoc::searchText() const
{
    if (!m_searchText)
        m_searchText =
            std::make_shared<const CRegexSubject>(lineCount(), [this](int line) { return lineText(line); });
    return m_searchText;
}

void CTextDoc::noteEdit()
{
    m_searchText.reset();
    if (!m_editOpen) {
        m_stateBeforeEdit = m_stateId;
        m_stateId = ++m_nextStateId;
        m_editOpen = true;
    }
    setModified(m_stateId != m_savedStateId);
}

std::pair<CTextDoc::StateId, CTextDoc::StateId> CTextDoc::closeEdit()
{
    if (!m_editOpen)
        return {m_stateId, m_stateId};
    m_editOpen = false;
    return {m_stateBeforeEdit, m_stateId};
}

void CTextDoc::restoreState(StateId id)
{
    m_editOpen = false;
    m_stateId = id;
    setModified(m_stateId != m_savedStateId);
}

void CTextDoc::markSavePoint()
{
    m_editOpen = false;
    m_savedStateId = m_stateId;
    setModified(false);
}

void CTextDoc::insertChar(char ch, std::int32_t line, std::int32_t col)
{
    m_lines.insertChar(ch, line, col);
    updateAllViews(CHint(HintLineChanged, line, col, 0));
    noteEdit();
}

void CTextDoc::overwriteChar(char ch, std::int32_t line, std::int32_t col)
{
    m_lines.overwriteChar(ch, line, col);
    updateAllViews(CHint(HintLineChanged, line, col, 0));
    noteEdit();
}

char CTextDoc::deleteChar(std::int32_t line, std::int32_t col)
{
    char removed = m_lines.deleteChar(line, col);
    updateAllViews(CHint(HintCharDeleted, line, col, m_lines.length(line)));
    noteEdit();
    return removed;
}

void CTextDoc::joinLines(std::int32_t line)
{
    m_lines.joinLine(line);
    updateAllViews(CHint(HintLinesChanged, line, 0, 0));
    noteEdit();
}

void CTextDoc::splitLine(std::int32_t line, std::int32_t col)
{
    if (m_lines.lineCount() == 0)
        line = col = 0;
    m_lines.splitLine(line, col);
    updateAllViews(CHint(HintLinesChanged, line, 0, 0));
    noteEdit();
}

bool CTextDoc::insertText(CTextPos &pos, std::string_view text, bool updateViews)
{
    if (m_lines.lineCount() == 0)
        pos = {0, 0};
    const std::int32_t startLine = pos.line;
    if (!m_lines.insertText(pos, text))
        return false;
    if (updateViews)
        updateAllViews(CHint(pos.line == startLine ? HintLineChanged : HintLinesChanged, startLine, 0, 0));
    noteEdit();
    return true;
}

void CTextDoc::deleteRange(CTextRange range, bool updateViews)
{
    range = range.normalised();
    if (range.empty())
        return;
    m_lines.deleteRange(range);
    if (updateViews) {
        const bool oneLine = range.start.line == range.end.line;
        updateAllViews(CHint(oneLine ? HintDeletedInLine : HintMultiLineDeleted, range.start.line,
                             range.start.col, m_lines.length(range.start.line)));
    }
    noteEdit();
}

void CTextDoc::deleteContents()
{
    m_lines.clear();
    noteEdit();
}

void CTextDoc::chooseLanguage(std::string_view path)
{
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
    if (m_lineStates.Language() != m_language)
        m_lineStates.SetLanguage(m_language);
    return m_lineStates;
}

void CTextDoc::beforeUpdate(const CHint &hint)
{
    // The cache is shared: lexing down to the lowest line shown covers every view at once.
    int lastVisible = -1;
    for (const CView *view : views())
        lastVisible = std::max(lastVisible, view->lastVisibleLine());
    m_recoloured = lineStates().OnChange(lineChangeOf(hint.code), hint.line, hint.col, lastVisible);
}

// ---- The file on disk -------------------------------------------------------------------------

void CTextDoc::takeLoadedText(CLineArray &&lines, std::int32_t format)
{
    m_lines = std::move(lines);
    m_searchText.reset();
    m_format = format;
    // A text no undo history knows: a fresh state, which is the save point.
    m_editOpen = false;
    m_stateId = ++m_nextStateId;
    markSavePoint();
}

bool CTextDoc::openDocument(const std::string &path, CUserPrompts &ui)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) {
        if (!ui.askYesNo(strprintf("The file \"%s\" does not exist.\nShall I create it for you?", path.c_str())))
            return false;
        if (!createEmptyFile(path)) {
            ui.message(strprintf("Could not create \"%s\"", path.c_str()) + "\n" + std::strerror(errno),
                       CUserPrompts::Icon::Exclamation);
            return false;
        }
    }
    const auto start = std::chrono::steady_clock::now();
    CLineArray loaded;
    std::int32_t format = TextFormat::Unix;
    std::string reason;
    const CFileStamp stamp = CFileStamp::of(path);
    if (!TextFile::read(path, loaded, format, reason)) {
        ui.message(strprintf("Cannot open \"%s\".\n%s", path.c_str(), reason.c_str()), CUserPrompts::Icon::Exclamation);
        return false;
    }
    takeLoadedText(std::move(loaded), format);
    m_fileStamp = stamp;
    m_ftpOrigin.reset();
    m_ftpHost.clear();
    setPathName(path);
    if (!m_languageFixed)
        chooseLanguage(path);
    ui.status(strprintf("Read \"%s\" as a %s file (%d lines) in %s secs\n", path.c_str(),
                        std::string(TextFormat::name(m_format)).c_str(), lineCount(),
                        zephyrum::formatG(secondsSince(start)).c_str()));
    return true;
}

bool CTextDoc::saveDocument(const std::string &path, CUserPrompts &ui)
{
    const auto start = std::chrono::steady_clock::now();
    std::string reason;
    if (!TextFile::write(path, m_lines, m_format, reason)) {
        ui.message(strprintf("Could not save \"%s\".\n%s", path.c_str(), reason.c_str()), CUserPrompts::Icon::Exclamation);
        return false;
    }
    if (path == pathName()) {
        markSavePoint();
        m_fileStamp = CFileStamp::of(path);
    }
    if (!m_languageFixed)
        chooseLanguage(path);
    ui.status(strprintf("\"%s\" (%s format) saved (%d lines) in %s secs\n", path.c_str(),
                        std::string(TextFormat::name(m_format)).c_str(), lineCount(),
                        zephyrum::formatG(secondsSince(start)).c_str()));
    updateAllViews(CHint(HintSaved, 0, 0, 0, path));
    return true;
}

bool CTextDoc::saveAs(const std::string &path, std::int32_t format, bool replace, CUserPrompts &ui)
{
    const std::int32_t oldFormat = m_format;
    const std::string oldPath = pathName();
    m_format = format;
    if (replace && path != oldPath)
        setPathName(path);
    if (!saveDocument(path, ui)) {
        // Nothing was written: the document stays what it was.
        m_format = oldFormat;
        if (pathName() != oldPath)
            setPathName(oldPath);
        return false;
    }
    m_ftpOrigin.reset();
    m_ftpHost.clear();
    if (replace)
        tellHistory();
    return true;
}

std::string CTextDoc::proposedSaveAsName(bool replace, const std::string &currentFolder) const
{
    namespace fs = std::filesystem;
    if (m_ftpOrigin) {
        // The remote path's file name: after the last "/".
        std::string_view path = pathName();
        std::size_t slash = path.find_last_of('/');
        return currentFolder + "/" + std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
    }
    if (pathName().empty() && replace) {
        std::string name = this->name();
        std::size_t cut = name.find_first_of(" #%;/\\");
        if (cut != std::string::npos)
            name.erase(cut);
        return name + ".txt";
    }
    return pathName();
}

bool CTextDoc::reload(CUserPrompts &ui)
{
    const std::string path = pathName();
    CLineArray loaded;
    std::int32_t format = TextFormat::Unix;
    std::string reason;
    const CFileStamp stamp = CFileStamp::of(path);
    if (path.empty() || m_ftpOrigin || !TextFile::read(path, loaded, format, reason)) {
        ui.message(strprintf("Could not reload \"%s\"!", path.c_str()) + (reason.empty() ? "" : "\n" + reason),
                   CUserPrompts::Icon::Exclamation);
        return false;
    }
    takeLoadedText(std::move(loaded), format);
    m_fileStamp = stamp;
    if (!m_languageFixed)
        chooseLanguage(path);
    updateAllViews(CHint(HintReloaded));
    return true;
}

void CTextDoc::checkForExternalChange(bool autoReload, CUserPrompts &ui)
{
    // A question box runs its own event loop, in which the program may become active again.
    static bool running = false;
    if (running || pathName().empty() || m_ftpOrigin)
        return;
    const CFileStamp now = CFileStamp::of(pathName());
    if (!now.known || now == m_fileStamp)
        return;
    running = true;
    m_fileStamp = now; // one change is reported once, whatever the answer
    if (autoReload && !isModified()) {
        reload(ui);
    } else {
        std::string question = strprintf("\"%s\"\n\nThis file was changed by another program.\nDo you want to reload it?",
                                          pathName().c_str());
        if (isModified())
            question += "\n(If you do, you will lose the unsaved changes)";
        if (ui.askYesNo(question, isModified()))
            reload(ui);
    }
    running = false;
}

bool CTextDoc::isReadOnly() const
{
    struct stat st;
    if (m_ftpOrigin || pathName().empty() || ::stat(pathName().c_str(), &st) != 0)
        return false;
    return (st.st_mode & S_IWUSR) == 0;
}

bool CTextDoc::toggleReadOnly()
{
    struct stat st;
    if (m_ftpOrigin || pathName().empty() || ::stat(pathName().c_str(), &st) != 0)
        return false;
    const mode_t mode = (st.st_mode & S_IWUSR) ? (st.st_mode & ~S_IWUSR) : (st.st_mode | S_IWUSR);
    return ::chmod(pathName().c_str(), mode & 07777) == 0;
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
    return m_lines.countChars({{0, 0}, {-1, 0}}, m_format) + lineCount() + 1;
}

void CTextDoc::setText(const std::string &name, std::shared_ptr<const CFtpProfile> origin, std::string host,
                       std::string_view text)
{
    CLineArray loaded;
    const std::int32_t format = TextFile::split(text, loaded);
    takeLoadedText(std::move(loaded), format);
    m_ftpOrigin = std::move(origin);
    m_ftpHost = m_ftpOrigin ? std::move(host) : std::string();
    m_fileStamp = {};
    if (!m_languageFixed)
        chooseLanguage(name);
    updateAllViews(CHint(HintReloaded));
}

void CTextDoc::setFtpName(const std::string &remotePath)
{
    setPathName("//" + m_ftpHost + remotePath);
    std::size_t slash = remotePath.find_last_of('/');
    setTitle(slash == std::string::npos ? remotePath : remotePath.substr(slash + 1));
}

std::string CTextDoc::bookmarkList() const
{
    std::string list;
    for (std::int32_t i = 0; i < lineCount(); ++i) {
        if (m_lines.line(i).bookmarked()) {
            if (!list.empty())
                list += ',';
            list += std::to_string(i);
        }
    }
    return list;
}

void CTextDoc::applyBookmarks(std::string_view list)
{
    while (!list.empty()) {
        std::size_t comma = list.find(',');
        std::string_view item = list.substr(0, comma);
        if (auto index = zephyrum::parseInteger(item); index && *index >= 0 && *index < lineCount())
            m_lines.line(static_cast<std::int32_t>(*index)).setBookmarked(true);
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
    if (format == m_format)
        return;
    m_format = format;
    noteEdit();
    closeEdit();
}

CTextDoc::SaveAction CTextDoc::saveAction() const
{
    if (m_ftpOrigin)
        return SaveAction::Upload;
    if (pathName().empty() || isReadOnly())
        return SaveAction::SaveAs;
    return SaveAction::Save;
}

std::string CTextDoc::associatedFile() const
{
    namespace fs = std::filesystem;
    if (!m_language || m_ftpOrigin || pathName().empty())
        return {};
    // The extension belongs to the file name: a dot in a folder name is not one.
    const fs::path path = pathName();
    const std::string own = path.extension().string();
    if (own.empty())
        return {};
    auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        return s;
    };
    const std::string ownLower = lower(own);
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
