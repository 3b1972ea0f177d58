#include "syntax/Lexer.h"

#include "syntax/Language.h"
#include "syntax/LexerStates.h"
#include "syntax/SyntaxText.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace zephyrum {

using namespace syntaxtext;

CLineState LexLine(std::string_view text, const CLineState &start, const CLanguage *language,
                   std::vector<CColourRun> *runs)
{
    if (!language) {
        lexer::RunBuilder builder(runs);
        builder.Add(0, lexer::ColourOf(lexer::Normal));
        builder.Finish(static_cast<int>(text.size()));
        return CLineState();
    }
    return language->HasTags() ? lexer::LexTags(text, start, *language, runs)
                               : lexer::LexMain(text, start, *language, runs);
}

void LexLineRuns(std::string_view text, const CLineState &start, const CLanguage *language, std::size_t from,
                 std::size_t to, std::vector<CColourRun> &runs)
{
    const lexer::RunWindow window{from, to};
    if (!language) {
        lexer::RunBuilder builder(&runs, window);
        builder.Add(0, lexer::ColourOf(lexer::Normal));
        builder.Finish(static_cast<int>(text.size()));
    } else if (language->HasTags()) {
        lexer::LexTags(text, start, *language, &runs, window);
    } else {
        lexer::LexMain(text, start, *language, &runs, window);
    }
}

namespace {

constexpr char kPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                         "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                         "8081828384858687888990919293949596979899";

// writeNumber for values of three digits and more, and for negative ones.
char *writeLongNumber(char *p, int value)
{
    unsigned v = static_cast<unsigned>(value);
    if (value < 0) {
        *p++ = '-';
        v = 0u - v;
    }
    int digits = 1;
    for (unsigned rest = v / 10; rest != 0; rest /= 10)
        ++digits;
    char *end = p + digits;
    char *d = end;
    while (v >= 100) {
        d -= 2;
        std::memcpy(d, kPairs + 2 * (v % 100), 2);
        v /= 100;
    }
    if (v >= 10) {
        d -= 2;
        std::memcpy(d, kPairs + 2 * v, 2);
    } else {
        *--d = static_cast<char>('0' + v);
    }
    return end;
}

// Writes the number in decimal at p and gives the end. Most columns, lengths and items have one
// or two digits: those are written here in place, two digits at a time from a table, every copy
// of a known size (so no call to memcpy).
inline char *writeNumber(char *p, int value)
{
    const auto v = static_cast<unsigned>(value); // a negative value is large here
    if (v < 10) {
        *p = static_cast<char>('0' + v);
        return p + 1;
    }
    if (v < 100) {
        std::memcpy(p, kPairs + 2 * v, 2);
        return p + 2;
    }
    return writeLongNumber(p, value);
}

} // namespace

char *WriteRuns(char *p, const std::vector<CColourRun> &runs)
{
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (i > 0)
            *p++ = ' ';
        p = writeNumber(p, runs[i].start);
        *p++ = '+';
        p = writeNumber(p, runs[i].length);
        *p++ = ':';
        p = writeNumber(p, runs[i].colour);
    }
    return p;
}

void AppendRuns(std::string &out, const std::vector<CColourRun> &runs)
{
    // Room for the longest form is made once, the numbers are written into it by hand, and the
    // string is cut back to what was written.
    if (runs.empty())
        return;
    const std::size_t old = out.size();
    out.resize(old + runs.size() * kLongestRunText);
    char *const begin = out.data();
    out.resize(static_cast<std::size_t>(WriteRuns(begin + old, runs) - begin));
}

std::string FormatRuns(const std::vector<CColourRun> &runs)
{
    std::string out;
    AppendRuns(out, runs);
    return out;
}

namespace lexer {

namespace {

bool isWordLike(int state)
{
    return (state >= Keyword && state <= Word) || state == Number || state == PrepWord;
}

bool isRegexState(int state)
{
    return state == Regex || state == Replacement || state == RegexOpen || state == RegexDelim;
}

// The main lexer, for one line. Each byte either goes on with the token in hand (continueToken)
// or, where a token may start, starts the next one (startToken and its steps); closeToken then
// sees whether the byte ended a string, comment or literal.
class CMainLexer {
public:
    CMainLexer(std::string_view text, const CLineState &in, const CLanguage &lang,
               std::vector<CColourRun> *runs, RunWindow window, LexResume resume);
    // Colours the line and gives the state at its end.
    CLineState lex();

private:
    // The keyword before asked for a regular expression: a regexp or a substitution.
    bool afterRegexpKeyword() const
    {
        return m_expectation == RegexExpectation::RegexpKeyword ||
               m_expectation == RegexExpectation::SubstitutionKeyword;
    }
    int numberAt(std::size_t i);
    std::size_t skipUniform(std::size_t i);
    std::size_t quickTokens(std::size_t i);
    // How far a step over many bytes from i may go: the window's end or the next mark's place.
    std::size_t stepLimit(std::size_t i) const
    {
        return m_marks ? std::min(m_stop, (i / kMarkStride + 1) * kMarkStride) : m_stop;
    }
    std::size_t blockCommentCandidate(std::size_t i, std::size_t limit) const;

    // False when a line comment starts: it takes the rest of the line.
    bool continueToken(std::size_t i, unsigned char c, bool wasEscaped);
    void afterRegexDelimiter(unsigned char c);
    void startToken(std::size_t i, unsigned char c);
    bool startPreprocessor(std::size_t i, unsigned char c, bool wordStart, bool claimed, int &number);
    bool openRegex(unsigned char c);
    void openBlockComment(int block);
    void startNonWord(std::size_t i, unsigned char c, int number);
    std::size_t startWord(std::size_t i, unsigned char c);
    void punctuation(unsigned char c);
    void closeToken(std::size_t i, unsigned char c, bool wasEscaped);
    CLineState endState() const;
    void resumeFrom(const CLexerMark &mark);
    CLexerMark markAt(std::size_t i);
    CommonFields common() { return {m_state, m_commentIndex, m_skip, m_escaped, m_marked}; }

    const std::string_view m_text;
    const std::size_t m_n;
    const std::size_t m_stop; // where lexing ends: the line's end, or a window's
    std::size_t m_begin = 0;  // where it starts
    std::vector<CLexerMark> *m_marks;
    RegexText *m_lineKind;
    const CLanguage &m_lang;
    const int m_escapeChar;
    RunBuilder m_builder;

    int m_state = Normal;
    int m_commentIndex = 0;
    RegexExpectation m_expectation = RegexExpectation::None;
    int m_delim = 0; // the open regular expression's delimiter and its closing mate
    int m_mate = 0;
    int m_skip = 0; // bytes already classified with the token before
    bool m_escaped = false;
    bool m_prepQuoteMayFollow = false;
    bool m_lineHasPrep = false;
    std::ptrdiff_t m_marked = -1; // the opening character of a string, literal or quoted argument
    bool m_kindKnown = false;
    RegexText m_kind = RegexText::Bytes;
    std::string m_folding;
};

CMainLexer::CMainLexer(std::string_view text, const CLineState &in, const CLanguage &lang,
                       std::vector<CColourRun> *runs, RunWindow window, LexResume resume)
    : m_text(text), m_n(text.size()), m_stop(std::min(m_n, window.to)), m_marks(resume.marks),
      m_lineKind(resume.kind), m_lang(lang), m_escapeChar(lang.EscapeChar()), m_builder(runs, window)
{
    if (m_lineKind && *m_lineKind != RegexText::Detect) {
        m_kind = *m_lineKind;
        m_kindKnown = true;
    }
    if (resume.from) {
        resumeFrom(*resume.from);
        return;
    }
    if (in.inBlockComment && in.blockCommentIndex >= 0 &&
        static_cast<std::size_t>(in.blockCommentIndex) < lang.BlockComments().size()) {
        m_state = BlockComment;
        m_commentIndex = in.blockCommentIndex;
    } else if (in.stringContinues && lang.StringOpen() >= 0) {
        m_state = String;
    } else {
        m_state = isRegexState(in.continuingState) ? in.continuingState : static_cast<int>(Normal);
        m_expectation = in.regexExpectation <= RegexExpectation::RegexpContext ? in.regexExpectation
                                                                               : RegexExpectation::None;
        m_delim = in.regexDelimiter;
        m_mate = CLanguage::MateOf(m_delim);
    }
}

void CMainLexer::resumeFrom(const CLexerMark &mark)
{
    m_begin = std::min(mark.at, m_n);
    common().load(mark);
    m_expectation = mark.expectation;
    m_delim = mark.delim;
    m_mate = mark.mate;
    m_prepQuoteMayFollow = mark.prepQuoteMayFollow;
    m_lineHasPrep = mark.lineHasPrep;
}

CLexerMark CMainLexer::markAt(std::size_t i)
{
    CLexerMark mark = common().store(i);
    mark.expectation = m_expectation;
    mark.delim = m_delim;
    mark.mate = m_mate;
    mark.prepQuoteMayFollow = m_prepQuoteMayFollow;
    mark.lineHasPrep = m_lineHasPrep;
    return mark;
}

CLineState CMainLexer::lex()
{
    for (std::size_t i = m_begin; i < m_stop; ++i) {
        if (MarkDue(m_marks, i))
            m_marks->push_back(markAt(i));
        if (const std::size_t next = skipUniform(i); next != i) {
            i = next - 1; // the loop steps on to `next`, taking a mark there if one is due
            continue;
        }
        if (const std::size_t next = quickTokens(i); next != i) {
            i = next - 1;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(m_text[i]);
        const bool wasEscaped = m_escaped;
        m_escaped = false;
        if (m_skip > 0) {
            --m_skip;
        } else if (IsControl(c)) {
            if (isWordLike(m_state))
                m_state = Normal;
        } else if (!continueToken(i, c, wasEscaped)) {
            // Nothing ends a line comment but the line end.
            m_builder.Add(static_cast<int>(i), ColourOf(LineComment));
            break;
        }
        int item = ColourOf(m_state);
        if ((m_state == Regex || m_state == Replacement) && !wasEscaped && m_lang.IsRegexSpecial(c))
            item = ColourOf(RegexSpecial);
        m_builder.Add(static_cast<int>(i), item);
        closeToken(i, c, wasEscaped);
    }
    m_builder.Finish(static_cast<int>(m_n));
    return endState();
}

// Bytes from i on that the per-byte steps would only colour like the one before, without changing
// any state: the rest of a word or number already classified, the inside of a comment or string
// up to a byte that may close it or escape, blanks between tokens. Returns where the per-byte
// steps must take over again (i when there is nothing to skip). Never crosses a mark's place.
std::size_t CMainLexer::skipUniform(std::size_t i)
{
    if (m_escaped)
        return i;
    const std::size_t limit = stepLimit(i);
    const char *text = m_text.data();
    std::size_t j = i;
    if (m_skip > 0) {
        // The byte where the skip runs out is looked at as usual (it may end a comment).
        if (m_skip > 1 && m_state != Regex && m_state != Replacement) {
            j = std::min(limit, i + static_cast<std::size_t>(m_skip) - 1);
            m_skip -= static_cast<int>(j - i);
        }
    } else if (m_state == BlockComment) {
        j = blockCommentCandidate(i, limit);
    } else if (m_state == String || m_state == CharLit) {
        const int close = m_state == String ? m_lang.StringClose() : m_lang.CharClose();
        while (j < limit) {
            const int c = static_cast<unsigned char>(text[j]);
            if (c == close || c == m_escapeChar)
                break;
            ++j;
        }
    } else if (m_state == Normal) {
        while (j < limit) {
            const auto c = static_cast<unsigned char>(text[j]);
            if (!IsBlank(c) || m_lang.IsWordStart(c) || m_lang.MayStartToken(c))
                break;
            ++j;
        }
    }
    if (j > i)
        m_builder.Add(static_cast<int>(i), ColourOf(m_state));
    return j;
}

// Between tokens most bytes are blanks, punctuation that starts nothing, or the start of a word
// that can be nothing but a word: these are taken here in a tight loop, each with exactly the
// steps the per-byte path would take (startToken's punctuation and startWord), a whole word at a
// time. Returns the first byte the per-byte path must look at (i when it must look at i).
std::size_t CMainLexer::quickTokens(std::size_t i)
{
    if (m_skip > 0 || m_escaped)
        return i;
    const std::size_t limit = stepLimit(i);
    const char *text = m_text.data();
    std::size_t j = i;
    while (j < limit) {
        const auto c = static_cast<unsigned char>(text[j]);
        const std::uint8_t cls = m_lang.ByteClassOf(c);
        // A word or number ends at the first byte not in it; a word longer than the longest looked
        // up goes on in its colour, which the per-byte path does.
        const bool between = m_state == Normal || m_state == Operator || m_state == Number ||
                             (m_state >= Keyword && m_state <= Word && !m_lang.IsInWord(c));
        if (!between)
            break;
        if (cls & CLanguage::PlainByte) {
            m_state = (cls & CLanguage::PunctByte) ? Operator : Normal;
            if (!(cls & CLanguage::SpaceByte))
                m_expectation = (cls & CLanguage::RegexpAfter) ? RegexExpectation::RegexpContext
                                                                : RegexExpectation::None;
            m_builder.Add(static_cast<int>(j), ColourOf(m_state));
            ++j;
        } else if (cls & CLanguage::SimpleWord) {
            m_state = Normal;
            const std::size_t end = startWord(j, c);
            m_builder.Add(static_cast<int>(j), ColourOf(m_state));
            if (static_cast<std::size_t>(m_skip) + 1 != end - j || end > limit)
                return j + 1; // the rest of the word goes through the per-byte path
            m_skip = 0;
            j = end;
        } else {
            break;
        }
    }
    return j;
}

// The first byte from i on (before limit) that ends the open block comment.
std::size_t CMainLexer::blockCommentCandidate(std::size_t i, std::size_t limit) const
{
    const std::string &end = m_lang.BlockComments()[static_cast<std::size_t>(m_commentIndex)].end;
    if (end.empty())
        return limit;
    const auto last = static_cast<unsigned char>(end.back());
    const char lower = ToLower(last), upper = ToUpper(last);
    const bool anyCase = m_lang.IgnoreCase() && lower != upper;
    const char *text = m_text.data();
    for (std::size_t j = i; j < limit; ++j) {
        if (anyCase) {
            if (text[j] != lower && text[j] != upper)
                continue;
        } else {
            const void *hit = std::memchr(text + j, last, limit - j);
            if (!hit)
                return limit;
            j = static_cast<std::size_t>(static_cast<const char *>(hit) - text);
        }
        if (m_lang.BlockCommentEndsAt(m_commentIndex, m_text, j))
            return j;
    }
    return limit;
}

int CMainLexer::numberAt(std::size_t i)
{
    // The line's kind of text is found only when a number pattern needs the engine.
    RegexText kind = m_kindKnown ? m_kind : RegexText::Detect;
    const int length = m_lang.NumberAt(m_text, i, &kind);
    if (!m_kindKnown && kind != RegexText::Detect) {
        m_kind = kind;
        m_kindKnown = true;
        if (m_lineKind)
            *m_lineKind = m_kind;
    }
    return length;
}

bool CMainLexer::continueToken(std::size_t i, unsigned char c, bool wasEscaped)
{
    if (m_state == Number || (m_state >= Keyword && m_state <= Word && !m_lang.IsInWord(c)))
        m_state = Normal;
    switch (m_state) {
    case Normal:
    case Operator:
        startToken(i, c);
        return m_state != LineComment;
    case Prep:
        if (m_lang.IsWordStart(c))
            m_state = PrepWord;
        break;
    case PrepWord:
        if (!m_lang.IsInWord(c)) {
            m_prepQuoteMayFollow = true;
            m_state = IsPunct(c) ? Operator : Normal;
        }
        break;
    case Regex:
    case Replacement:
        if (static_cast<int>(c) == m_mate && !wasEscaped)
            m_state = RegexDelim;
        break;
    case RegexOpen:
        m_state = static_cast<int>(c) == m_mate ? RegexDelim : Regex;
        break;
    case RegexDelim:
        afterRegexDelimiter(c);
        break;
    default:
        break;
    }
    return true;
}

// The byte after a closing delimiter: a substitution goes on with its replacement, anything else
// is done.
void CMainLexer::afterRegexDelimiter(unsigned char c)
{
    if (m_expectation != RegexExpectation::SubstitutionKeyword) {
        m_state = IsPunct(c) ? Operator : Normal;
    } else if (m_mate != m_delim) {
        // Bracketing delimiters: the replacement has delimiters of its own ("s{a}{b}").
        if (static_cast<int>(c) != m_delim) {
            m_expectation = RegexExpectation::None;
            m_state = Replacement;
        }
    } else {
        m_expectation = RegexExpectation::None;
        m_state = static_cast<int>(c) == m_delim ? RegexDelim : Replacement;
    }
}

// A token may start at column i (after normal text or an operator).
void CMainLexer::startToken(std::size_t i, unsigned char c)
{
    m_state = Normal;
    const bool wordStart = m_lang.IsWordStart(c);
    if (!wordStart && !m_lang.MayStartToken(c)) {
        punctuation(c);
        return;
    }
    const bool mayComment = m_lang.MayStartComment(c);
    const int block = mayComment ? m_lang.BlockCommentAt(m_text, i) : -1;
    const bool lineComment = mayComment && !afterRegexpKeyword() &&
                             (m_lang.Comment0At(m_text, i) || m_lang.LineCommentAt(m_text, i));
    int number = -1;
    if (c == m_lang.PreprocessorChar() &&
        startPreprocessor(i, c, wordStart, block >= 0 || lineComment, number))
        return;
    if (m_prepQuoteMayFollow && c == m_lang.PrepQuoteOpen()) {
        m_prepQuoteMayFollow = false;
        m_state = PrepQuote;
        m_marked = static_cast<std::ptrdiff_t>(i);
        return;
    }
    if (openRegex(c))
        return;
    if (block >= 0) {
        openBlockComment(block);
        return;
    }
    if (lineComment) {
        m_state = LineComment;
        m_expectation = RegexExpectation::None;
        return;
    }
    if (wordStart)
        startWord(i, c);
    else
        startNonWord(i, c, number);
}

// The preprocessor character starts a directive unless a comment, number, string or character
// literal claims it; a number found on the way is kept for startNonWord.
bool CMainLexer::startPreprocessor(std::size_t i, unsigned char c, bool wordStart, bool claimed, int &number)
{
    if (!claimed && !wordStart) {
        number = numberAt(i);
        claimed = number > 0 || c == m_lang.StringOpen() || c == m_lang.CharOpen();
    }
    if (claimed)
        return false;
    m_lineHasPrep = true;
    m_state = Prep;
    return true;
}

// Where a regular expression is expected, its delimiter opens one.
bool CMainLexer::openRegex(unsigned char c)
{
    const bool opens = (afterRegexpKeyword() && m_lang.IsRegexDelimiter(c)) ||
                       (m_expectation == RegexExpectation::RegexpContext &&
                        static_cast<int>(c) == m_lang.FirstRegexDelimiter());
    if (!opens)
        return false;
    m_state = RegexOpen;
    m_delim = c;
    m_mate = CLanguage::MateOf(c);
    if (m_expectation == RegexExpectation::RegexpKeyword)
        m_expectation = RegexExpectation::None;
    return true;
}

void CMainLexer::openBlockComment(int block)
{
    const CBlockComment &pair = m_lang.BlockComments()[static_cast<std::size_t>(block)];
    m_state = BlockComment;
    m_commentIndex = block;
    m_expectation = RegexExpectation::None;
    // The end token may not overlap the start token: "/*/" stays a comment.
    m_skip = static_cast<int>(pair.start.size() + pair.end.size()) - 1;
}

// A token that does not begin like a word: a number, a string or character literal, or
// punctuation.
void CMainLexer::startNonWord(std::size_t i, unsigned char c, int number)
{
    if (number < 0)
        number = numberAt(i);
    if (number > 0) {
        m_state = Number;
        m_skip = number - 1;
        return;
    }
    if (c == m_lang.StringOpen()) {
        m_state = String;
        m_expectation = RegexExpectation::None;
        m_marked = static_cast<std::ptrdiff_t>(i);
        return;
    }
    if (c == m_lang.CharOpen()) {
        m_state = CharLit;
        m_expectation = RegexExpectation::None;
        m_marked = static_cast<std::ptrdiff_t>(i);
        return;
    }
    // Prefix lists are not tried here: a listed entry is found only where a word may start (make
    // its first character a `startword` character to colour "@end" as one token).
    punctuation(c);
}

// A word: this character and the in-word characters after it, classified as a whole. Gives where
// the word ends.
std::size_t CMainLexer::startWord(std::size_t i, unsigned char c)
{
    std::size_t end = i + 1;
    while (end < m_n && m_lang.IsInWord(static_cast<unsigned char>(m_text[end])))
        ++end;
    const std::size_t length = std::min(end - i, MaxWord);
    const std::string_view word = m_lang.Folded(m_text.substr(i, length), m_folding);
    const std::uint16_t flags = m_lang.WordFlags(word);
    m_expectation =
        (flags & CLanguage::InExpectRegexp) ? RegexExpectation::RegexpContext : RegexExpectation::None;
    int prefix = 0;
    const bool mayPrefix = m_lang.MayStartPrefix(c);
    if (flags & CLanguage::InKeywords) {
        m_state = Keyword;
        if (flags & CLanguage::InRegexpKeywords)
            m_expectation = RegexExpectation::RegexpKeyword;
        if (flags & CLanguage::InRegsubKeywords)
            m_expectation = RegexExpectation::SubstitutionKeyword;
    } else if (flags & CLanguage::InUser1) {
        m_state = User1;
    } else if (flags & CLanguage::InUser2) {
        m_state = User2;
    } else if (flags & CLanguage::InUser3) {
        m_state = User3;
    } else if (flags & CLanguage::InNormal) {
        m_state = Normal;
    } else if (mayPrefix && (prefix = m_lang.PrefixAt(0, m_text, i)) > 0) {
        m_state = Keyword;
    } else if (mayPrefix && (prefix = m_lang.PrefixAt(1, m_text, i)) > 0) {
        m_state = User1;
    } else if (mayPrefix && (prefix = m_lang.PrefixAt(2, m_text, i)) > 0) {
        m_state = User2;
    } else if (mayPrefix && (prefix = m_lang.PrefixAt(3, m_text, i)) > 0) {
        m_state = User3;
    } else if (m_lineHasPrep) {
        m_state = Word;
    } else {
        std::size_t next = end;
        while (next < m_n && IsBlank(static_cast<unsigned char>(m_text[next])))
            ++next;
        if (next < m_n && static_cast<unsigned char>(m_text[next]) == m_lang.FunctionChar()) {
            m_state = Function;
        } else if (length >= 2 || IsLetter(c) || IsDigit(c)) {
            m_state = Word;
        } else {
            m_state = IsPunct(c) ? Operator : Normal;
            return end;
        }
    }
    // The rest of the word (or listed prefix) is already classified.
    m_skip = prefix > 0 ? prefix - 1 : static_cast<int>(length) - 1;
    return end;
}

// Anything else: blanks leave the expectation alone; other characters may let a regular
// expression follow; punctuation is an operator. Inline: most bytes of a line pass through here.
inline void CMainLexer::punctuation(unsigned char c)
{
    if (IsSpace(c))
        return;
    m_expectation = m_lang.RegexpMayFollow(c) ? RegexExpectation::RegexpContext : RegexExpectation::None;
    if (IsPunct(c))
        m_state = Operator;
}

// After the byte is coloured: whether it closed the string, literal or comment in hand, and
// whether it escapes the next one.
void CMainLexer::closeToken(std::size_t i, unsigned char c, bool wasEscaped)
{
    const auto here = static_cast<std::ptrdiff_t>(i);
    switch (m_state) {
    case String:
        if (static_cast<int>(c) == m_lang.StringClose() && here != m_marked && !wasEscaped)
            m_state = Normal;
        break;
    case CharLit:
        if (static_cast<int>(c) == m_lang.CharClose() && here != m_marked && !wasEscaped)
            m_state = Normal;
        break;
    case BlockComment:
        if (m_skip == 0 && m_lang.BlockCommentEndsAt(m_commentIndex, m_text, i))
            m_state = Normal;
        break;
    case PrepQuote:
        if (static_cast<int>(c) == m_lang.PrepQuoteClose() && here != m_marked)
            m_state = Normal;
        break;
    default:
        break;
    }
    if ((m_state == String || m_state == CharLit || m_state == Regex || m_state == Replacement) &&
        static_cast<int>(c) == m_escapeChar && !wasEscaped)
        m_escaped = true;
}

// What the next line continues from: an open comment or string, else the regular expression
// expectation and an unfinished regular expression.
CLineState CMainLexer::endState() const
{
    CLineState out;
    if (!CarryCommentOrString(out, m_state, m_commentIndex, m_text, m_lang)) {
        out.regexExpectation = m_expectation;
        if (isRegexState(m_state)) {
            out.continuingState = static_cast<std::int16_t>(m_state);
            out.regexDelimiter = static_cast<std::uint8_t>(m_delim);
        }
    }
    return out;
}

} // namespace

CLineState LexMain(std::string_view text, const CLineState &in, const CLanguage &lang,
                   std::vector<CColourRun> *runs, RunWindow window, LexResume resume)
{
    return CMainLexer(text, in, lang, runs, window, resume).lex();
}

} // namespace lexer

} // namespace zephyrum
