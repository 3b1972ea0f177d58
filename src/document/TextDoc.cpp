#include "document/TextDoc.h"

#include "document/Hint.h"

namespace {

CTextDoc::LanguageChooser &languageChooser()
{
    static CTextDoc::LanguageChooser chooser;
    return chooser;
}

} // namespace

CTextDoc::CTextDoc(std::int32_t tabSize) : m_tabSize(tabSize) {}

CTextDoc::~CTextDoc() = default;

void CTextDoc::noteEdit()
{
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
    updateAllViews(CHint(CHint::LineChanged, line, col, 0));
    noteEdit();
}

void CTextDoc::overwriteChar(char ch, std::int32_t line, std::int32_t col)
{
    m_lines.overwriteChar(ch, line, col);
    updateAllViews(CHint(CHint::LineChanged, line, col, 0));
    noteEdit();
}

char CTextDoc::deleteChar(std::int32_t line, std::int32_t col)
{
    char removed = m_lines.deleteChar(line, col);
    updateAllViews(CHint(CHint::CharDeleted, line, col, m_lines.length(line)));
    noteEdit();
    return removed;
}

void CTextDoc::joinLines(std::int32_t line)
{
    m_lines.joinLine(line);
    updateAllViews(CHint(CHint::LinesChanged, line, 0, 0));
    noteEdit();
}

void CTextDoc::splitLine(std::int32_t line, std::int32_t col)
{
    if (m_lines.lineCount() == 0)
        line = col = 0;
    m_lines.splitLine(line, col);
    updateAllViews(CHint(CHint::LinesChanged, line, 0, 0));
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
        updateAllViews(CHint(pos.line == startLine ? CHint::LineChanged : CHint::LinesChanged, startLine, 0, 0));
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
        updateAllViews(CHint(oneLine ? CHint::DeletedInLine : CHint::MultiLineDeleted, range.start.line,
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
    const LanguageChooser &chooser = languageChooser();
    m_language = chooser ? chooser(path) : nullptr;
}

void CTextDoc::setLanguageChooser(LanguageChooser chooser)
{
    languageChooser() = std::move(chooser);
}

void CTextDoc::settingsChanged()
{
    if (!m_languageFixed)
        chooseLanguage(pathName());
    updateAllViews(CHint(CHint::SettingsChanged));
}

void CTextDoc::syntaxReloaded()
{
    updateAllViews(CHint(CHint::SyntaxReloaded));
}
