/*
 * Computes a line's colour spans by lexing forward from the nearest line whose start state is
 * stored, and stores each end state on the following line so that later requests reuse it.
 */
#include "view/ViewLexer.h"

#include "document/TextDoc.h"

#include <algorithm>

void CViewLexer::setLexer(LexLine lex)
{
    m_lex = std::move(lex);
    invalidateFrom(0);
}

void CViewLexer::invalidateFrom(int line)
{
    m_valid = std::clamp(line + 1, 1, std::max(m_valid, 1));
    if (line <= 0 && m_doc.lineCount() > 0)
        m_doc.lineRecord(0).state = CLineState();
}

const CLineState &CViewLexer::startState(int line)
{
    // Lex forwards from the last line whose start state is known.
    while (m_valid <= line) {
        const int from = m_valid - 1;
        m_scratch.clear();
        const CLineState end = m_lex(m_doc.lineText(from), m_doc.lineRecord(from).state, m_scratch);
        m_doc.lineRecord(from + 1).state = end;
        ++m_valid;
    }
    return m_doc.lineRecord(line).state;
}

std::vector<zephyrum::ColourSpan> CViewLexer::spans(int line)
{
    std::vector<zephyrum::ColourSpan> out;
    if (!m_lex || line < 0 || line >= m_doc.lineCount())
        return out;
    const CLineState start = startState(line);
    const CLineState end = m_lex(m_doc.lineText(line), start, out);
    if (line + 1 < m_doc.lineCount()) {
        CLineState &next = m_doc.lineRecord(line + 1).state;
        if (m_valid == line + 1) {
            next = end;
            m_valid = line + 2;
        }
    }
    return out;
}
