#include "document/EditHistory.h"

#include "document/TextDoc.h"
#include "document/ViewState.h"

#include <algorithm>

CEditHistory::CEditHistory(CTextDoc &doc, CViewState &state) : m_doc(doc), m_state(state) {}

void CEditHistory::push(Entry entry)
{
    const auto [before, after] = m_doc.closeEdit();
    entry.stateBefore = before;
    entry.stateAfter = after;
    while (static_cast<int>(m_undo.size()) >= m_limit && !m_undo.empty())
        m_undo.pop_front();
    m_undo.push_back(std::move(entry));
}

void CEditHistory::recordInsert(CTextRange range, std::string inserted, CTextPos before, CTextPos after)
{
    push({Kind::Insert, before, after, range, {}, {}, std::move(inserted), {}});
}

void CEditHistory::recordDelete(CTextRange range, std::string removed, CTextPos before, CTextPos after)
{
    push({Kind::Delete, before, after, range, {}, std::move(removed), {}, {}});
}

void CEditHistory::recordReplace(CTextPos start, std::string removed, std::string inserted, CTextPos before, CTextPos after)
{
    push({Kind::Replace, before, after, {start, start}, {}, std::move(removed), std::move(inserted), {}});
}

void CEditHistory::recordSplit(CTextPos pos, CTextPos after)
{
    push({Kind::Split, pos, after, {pos, pos}, {}, {}, {}, {}});
}

void CEditHistory::recordJoin(CTextPos pos, CTextPos before, CTextPos after)
{
    push({Kind::Join, before, after, {pos, pos}, {}, {}, {}, {}});
}

void CEditHistory::recordBlock(std::int32_t firstLine, std::vector<std::string> prefixes, bool indent, CTextPos before, CTextPos after)
{
    const CTextPos first{firstLine, 0};
    push({indent ? Kind::Indent : Kind::Unindent, before, after, {first, first}, {}, {}, {}, std::move(prefixes)});
}

CTextRange CEditHistory::moveText(CTextRange source, CTextPos dest, const std::string &text)
{
    source = source.normalised();
    CTextPos at = dest;
    if (!(dest < source.start)) {
        // The removal shifts a destination after the source: up by the removed line breaks, and
        // on the source's end line left by the part of that line that goes.
        const int breaks = source.end.line - source.start.line;
        if (dest.line == source.end.line)
            at.col = source.start.col + (dest.col - source.end.col);
        at.line -= breaks;
    }
    m_doc.deleteRange(source);
    CTextPos end = at;
    m_doc.insertText(end, text);
    return {at, end};
}

CTextRange CEditHistory::move(CTextRange source, CTextPos dest, const std::string &text, CTextPos before)
{
    const CTextRange landed = moveText(source, dest, text);
    Entry e{Kind::Move, before, landed.end, landed, source.normalised(), {}, text, {}};
    e.dest = dest;
    push(std::move(e));
    return landed;
}

namespace {

// Where text inserted at start ends: each CR, LF or CR LF starts a new line, as insertion does.
CTextPos extentEnd(CTextPos start, const std::string &text)
{
    CTextPos end = start;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            ++end.line;
            end.col = 0;
        } else {
            ++end.col;
        }
    }
    return end;
}

} // namespace

void CEditHistory::apply(const Entry &e, bool forward)
{
    auto remove = [&](CTextPos start, const std::string &text) {
        if (!text.empty())
            m_doc.deleteRange({start, extentEnd(start, text)});
    };
    auto insert = [&](CTextPos start, const std::string &text) {
        CTextPos pos = start;
        m_doc.insertText(pos, text);
    };
    m_state.clearSelection();
    switch (e.kind) {
    case Kind::Insert:
        if (forward)
            insert(e.range.start, e.inserted);
        else
            remove(e.range.start, e.inserted);
        break;
    case Kind::Delete:
        if (forward)
            remove(e.range.start, e.removed);
        else
            insert(e.range.start, e.removed);
        break;
    case Kind::Replace:
        remove(e.range.start, forward ? e.removed : e.inserted);
        insert(e.range.start, forward ? e.inserted : e.removed);
        break;
    case Kind::Split:
        if (forward)
            m_doc.splitLine(e.range.start.line, e.range.start.col);
        else
            m_doc.joinLines(e.range.start.line);
        break;
    case Kind::Join:
        if (forward)
            m_doc.joinLines(e.range.start.line);
        else
            m_doc.splitLine(e.range.start.line, e.range.start.col);
        break;
    case Kind::Indent:
    case Kind::Unindent: {
        const bool add = (e.kind == Kind::Indent) == forward;
        for (size_t i = 0; i < e.prefixes.size(); ++i) {
            const int line = e.range.start.line + static_cast<int>(i);
            const std::string &prefix = e.prefixes[i];
            if (prefix.empty())
                continue;
            if (add)
                insert({line, 0}, prefix);
            else
                m_doc.deleteRange({{line, 0}, {line, static_cast<int>(prefix.size())}});
        }
        const int last = e.range.start.line + static_cast<int>(e.prefixes.size()) - 1;
        const CTextPos end = last + 1 < m_doc.lineCount() ? CTextPos{last + 1, 0} : CTextPos{last, m_doc.lineLength(last)};
        m_state.setCaret(forward ? e.after : e.before);
        m_state.setSelection({{e.range.start.line, 0}, end});
        m_state.scrollCaretIntoView();
        return;
    }
    case Kind::Move:
        if (forward) {
            moveText(e.source, e.dest, e.inserted);
        } else {
            m_doc.deleteRange(e.range);
            insert(e.source.start, e.inserted);
        }
        break;
    }
    m_state.setCaret(forward ? e.after : e.before);
    m_state.scrollCaretIntoView();
}

bool CEditHistory::undo()
{
    if (m_undo.empty())
        return false;
    Entry e = std::move(m_undo.back());
    m_undo.pop_back();
    apply(e, false);
    m_doc.restoreState(e.stateBefore);
    m_redo.push_back(std::move(e));
    while (static_cast<int>(m_redo.size()) > m_limit)
        m_redo.pop_front();
    return true;
}

bool CEditHistory::redo()
{
    if (m_redo.empty())
        return false;
    Entry e = std::move(m_redo.back());
    m_redo.pop_back();
    apply(e, true);
    m_doc.restoreState(e.stateAfter);
    m_undo.push_back(std::move(e));
    while (static_cast<int>(m_undo.size()) > m_limit)
        m_undo.pop_front();
    return true;
}

void CEditHistory::clear()
{
    m_undo.clear();
    m_redo.clear();
}

void CEditHistory::setLimit(int limit)
{
    m_limit = std::max(limit, 1);
    while (static_cast<int>(m_undo.size()) > m_limit)
        m_undo.pop_front();
    while (static_cast<int>(m_redo.size()) > m_limit)
        m_redo.pop_front();
}
