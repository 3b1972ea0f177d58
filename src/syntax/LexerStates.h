#pragma once
// What the two lexers share: the state numbers, the colour item each one shows, and the builder
// of colour runs.
#include "syntax/ColourItems.h"
#include "syntax/Language.h"
#include "syntax/Lexer.h"

#include <cstddef>
#include <iterator>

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

// The colour item each state is drawn in.
inline int ColourOf(int state)
{
    static constexpr ColourIndex items[] = {
        CI_NORMAL_TEXT,        // Normal
        CI_KEYWORD,            // Keyword
        CI_USER1,              // User1
        CI_USER2,              // User2
        CI_USER3,              // User3
        CI_FUNCTION,           // Function
        CI_VARIABLE,           // Word
        CI_STRINGS,            // String
        CI_STRINGS,            // CharLit
        CI_NUMBERS,            // Number
        CI_NORMAL_TEXT,        // (10: none)
        CI_OPERATOR,           // Operator
        CI_COMMENT,            // BlockComment
        CI_COMMENT,            // LineComment
        CI_PREPROCESSOR,       // Prep
        CI_PREPROCESSOR,       // PrepWord
        CI_STRINGS,            // PrepQuote
        CI_REGULAR_EXPRESSION, // Regex
        CI_REGULAR_EXPRESSION, // Replacement
        CI_REGEXP_DELIMITER,   // RegexOpen
        CI_REGEXP_SPECIAL,     // RegexSpecial
        CI_REGEXP_DELIMITER,   // RegexDelim
        CI_NORMAL_TEXT,        // (22: none)
        CI_ERROR,              // Error
        CI_TAG_DELIMITER,      // TagDelim
        CI_TAG_KEYWORD,        // TagKeyword
        CI_TAG_ATTRIBUTE,      // TagAttribute
    };
    static_assert(std::size(items) == TagAttribute + 1);
    return state >= 0 && state <= TagAttribute ? items[state] : CI_NORMAL_TEXT;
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
