#pragma once
// What the two lexers share: the state numbers, the colour item each one shows, and the builder
// of colour runs.
#include "syntax/ColourItems.h"
#include "syntax/Language.h"
#include "syntax/Lexer.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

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
// The bytes whose runs are wanted; lexing stops at `to`.
struct RunWindow {
    std::size_t from = 0;
    std::size_t to = SIZE_MAX;
};

class RunBuilder {
public:
    explicit RunBuilder(std::vector<CColourRun> *out, RunWindow window = {})
        : m_out(out), m_from(static_cast<int>(std::min<std::size_t>(window.from, INT_MAX))),
          m_to(static_cast<int>(std::min<std::size_t>(window.to, INT_MAX)))
    {
        if (m_out)
            m_out->clear();
    }
    // Called for every byte the lexer colours one at a time: kept inline with the common case.
    [[gnu::always_inline]] void Add(int col, int item)
    {
        if (item == m_item)
            return;
        if (m_out) // lexing for the end state only keeps no runs
            Flush(col);
        m_start = col;
        m_item = item;
    }
    void Finish(int end)
    {
        if (m_out)
            Flush(end);
    }

private:
    [[gnu::always_inline]] void Flush(int end)
    {
        const int start = std::max(m_start, m_from);
        end = std::min(end, m_to);
        if (m_item >= 0 && end > start)
            m_out->push_back(CColourRun{start, end - start, m_item});
    }
    std::vector<CColourRun> *m_out;
    int m_from;
    int m_to;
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

// Where a lexer stood inside a long line, so that lexing can go on from there rather than from
// the line's start. Each lexer keeps the fields it has.
struct CLexerMark {
    std::size_t at = 0; // the next byte to read
    int state = Normal;
    int commentIndex = 0;
    int skip = 0;
    bool escaped = false;
    std::ptrdiff_t marked = -1;
    RegexExpectation expectation = RegexExpectation::None; // the main lexer's
    int delim = 0;
    int mate = 0;
    bool prepQuoteMayFollow = false;
    bool lineHasPrep = false;
    int tag = 0; // the tag lexer's
    std::string tagName;
};

// A mark is taken every this many bytes.
inline constexpr std::size_t kMarkStride = 4096;

// True when a mark is due before byte i: one every kMarkStride bytes, past the last one kept.
inline bool MarkDue(const std::vector<CLexerMark> *marks, std::size_t i)
{
    return marks && i > 0 && i % kMarkStride == 0 && (marks->empty() || marks->back().at < i);
}

// The fields both lexers have, as they go into and come out of a mark.
struct CommonFields {
    int &state;
    int &commentIndex;
    int &skip;
    bool &escaped;
    std::ptrdiff_t &marked;

    void load(const CLexerMark &m) const
    {
        state = m.state;
        commentIndex = m.commentIndex;
        skip = m.skip;
        escaped = m.escaped;
        marked = m.marked;
    }
    CLexerMark store(std::size_t at) const
    {
        CLexerMark m;
        m.at = at;
        m.state = state;
        m.commentIndex = commentIndex;
        m.skip = skip;
        m.escaped = escaped;
        m.marked = marked;
        return m;
    }
};

struct LexResume {
    // Go on from here (not after the window's start) instead of from the line's start state.
    const CLexerMark *from = nullptr;
    // Gets a mark every kMarkStride bytes past its last one.
    std::vector<CLexerMark> *marks = nullptr;
    // The line's kind of text for number patterns: given when known, else (Detect) found and kept.
    RegexText *kind = nullptr;
};

// With a window the end state is not the line's (lexing stopped at the window's end).
CLineState LexMain(std::string_view text, const CLineState &start, const CLanguage &language,
                   std::vector<CColourRun> *runs, RunWindow window = {}, LexResume resume = {});
CLineState LexTags(std::string_view text, const CLineState &start, const CLanguage &language,
                   std::vector<CColourRun> *runs, RunWindow window = {}, LexResume resume = {});
// The lexer the language asks for.
inline CLineState LexWith(std::string_view text, const CLineState &start, const CLanguage &language,
                          std::vector<CColourRun> *runs, RunWindow window, LexResume resume)
{
    return language.HasTags() ? LexTags(text, start, language, runs, window, resume)
                              : LexMain(text, start, language, runs, window, resume);
}

} // namespace lexer

} // namespace zephyrum
