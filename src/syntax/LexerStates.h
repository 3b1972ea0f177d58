#pragma once
// What the two lexers share: the state numbers, the colour item each one shows, and the builder
// of colour runs.
#include "syntax/Language.h"
#include "syntax/Lexer.h"

#include <cstddef>

namespace zephyrum {

namespace lexer {

enum State : int {
    Normal = 0,
    Keyword = 1,
    User1 = 2,
    User2 = 3,
    User3 = 4,
    Function = 5,
    Word = 6,
    String = 7,
    CharLit = 8,
    Number = 9,
    Operator = 11,
    BlockComment = 12,
    LineComment = 13,
    Prep = 14,
    PrepWord = 15,
    PrepQuote = 16,
    Regex = 17,
    Replacement = 18,
    RegexOpen = 19,
    RegexSpecial = 20,
    RegexDelim = 21,
    Error = 23,
    TagDelim = 24,
    TagKeyword = 25,
    TagAttribute = 26,
};

// The longest word looked up; longer words are looked up by their start and coloured whole.
constexpr std::size_t MaxWord = 39;

inline int ColourOf(int state)
{
    static constexpr int items[27] = {0, 2, 7, 8, 9, 15, 16, 5, 5, 4, 0, 6, 3, 3, 10, 10, 5, 13, 13, 12, 14, 12, 0, 20, 17, 18, 19};
    return state >= 0 && state < 27 ? items[state] : 0;
}

// Appends coloured bytes, joining neighbours of the same item.
class RunBuilder {
public:
    explicit RunBuilder(std::vector<CColourRun> *out) : m_out(out)
    {
        if (m_out)
            m_out->clear();
    }
    void Add(int col, int item)
    {
        if (item == m_item)
            return;
        Flush(col);
        m_start = col;
        m_item = item;
    }
    void Finish(int end) { Flush(end); }

private:
    void Flush(int end)
    {
        if (m_out && m_item >= 0 && end > m_start)
            m_out->push_back(CColourRun{m_start, end - m_start, m_item});
    }
    std::vector<CColourRun> *m_out;
    int m_start = 0;
    int m_item = -1;
};

// What both lexers carry into the next line from a block comment or a string: an open comment
// with its pair, or a string that runs on (always when the language has no continuation
// character, else only when the line ends with it). False when the line ends in neither.
inline bool CarryCommentOrString(CLineState &out, int state, int commentIndex, std::string_view text,
                                 const CLanguage &lang)
{
    if (state == BlockComment) {
        out.inBlockComment = 1;
        out.blockCommentIndex = static_cast<std::int16_t>(commentIndex);
        return true;
    }
    if (state == String && (lang.StringContinuation() < 0 ||
                            (!text.empty() && static_cast<unsigned char>(text.back()) == lang.StringContinuation()))) {
        out.stringContinues = 1;
        return true;
    }
    return false;
}

CLineState LexMain(std::string_view text, const CLineState &start, const CLanguage &language,
                   std::vector<CColourRun> *runs);
CLineState LexTags(std::string_view text, const CLineState &start, const CLanguage &language,
                   std::vector<CColourRun> *runs);

} // namespace lexer

} // namespace zephyrum
