#pragma once
// The view's side of colouring: hands a line's text and the lexer state at its start to the
// document's language and keeps the start states on the lines, valid up to a known line, so that
// colouring line n lexes only the lines after the last valid state.
#include "document/DisplayRuns.h"
#include "document/LineState.h"

#include <functional>
#include <string_view>
#include <vector>

class CTextDoc;

class CViewLexer {
public:
    // Colours one line from its start state; returns the state at its end.
    using LexLine = std::function<CLineState(std::string_view text, const CLineState &start,
                                             std::vector<zephyrum::ColourSpan> &spans)>;

    explicit CViewLexer(CTextDoc &doc) : m_doc(doc) {}

    // The language's lexer, or none (everything in Normal text).
    void setLexer(LexLine lex);
    bool hasLanguage() const { return static_cast<bool>(m_lex); }

    // The colour spans of a line (empty without a language).
    std::vector<zephyrum::ColourSpan> spans(int line);
    // The text changed from this line on: the stored states after it are stale.
    void invalidateFrom(int line);
    // Lines whose start state is known (for measuring).
    int validLines() const { return m_valid; }

private:
    const CLineState &startState(int line);

    CTextDoc &m_doc;
    LexLine m_lex;
    int m_valid = 1; // line 0 always starts in the initial state
    std::vector<zephyrum::ColourSpan> m_scratch;
};
