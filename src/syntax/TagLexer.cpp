// The lexer of markup languages: text outside tags is plain (apart from comments); inside a tag
// the tag name, its attributes and quoted values are coloured.
#include "syntax/Language.h"
#include "syntax/LexerStates.h"
#include "syntax/SyntaxText.h"

#include <algorithm>
#include <string>

namespace zephyrum {

using namespace syntaxtext;

namespace lexer {

namespace {

bool isTagWordLike(int state)
{
    return (state >= User1 && state <= Word) || state == Number || state == PrepWord || state == TagKeyword;
}

bool endsAtNonWord(int state)
{
    return state == Function || state == Word || state == Error || state == TagDelim || state == TagKeyword ||
           state == TagAttribute;
}

// The tag lexer, for one line. Outside a tag a byte may start a comment or a tag; inside one it
// may close the tag or start an attribute, a value or a string; right after the opening delimiter
// comes the tag's name.
class CTagLexer {
public:
    CTagLexer(std::string_view text, const CLineState &in, const CLanguage &lang,
              std::vector<CColourRun> *runs, RunWindow window, LexResume resume);
    // Colours the line and gives the state at its end.
    CLineState lex();

private:
    void step(std::size_t i, unsigned char c);
    void startOutsideTag(std::size_t i);
    void startInsideTag(std::size_t i, unsigned char c);
    void tagName(std::size_t i, unsigned char c);
    std::string_view wordAt(std::size_t i, std::size_t &length);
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
    const CLanguage &m_lang;
    const std::vector<CTagEntry> &m_tags;
    RunBuilder m_builder;

    int m_state = Normal;
    int m_commentIndex = 0;
    int m_tag = 0; // 0 outside a tag, else 1 + the open tag entry
    std::string m_tagName;
    int m_skip = 0; // bytes already classified with the token before
    bool m_escaped = false;
    std::ptrdiff_t m_marked = -1; // the opening quote of a string or character literal
    std::string m_folding;
};

CTagLexer::CTagLexer(std::string_view text, const CLineState &in, const CLanguage &lang,
                     std::vector<CColourRun> *runs, RunWindow window, LexResume resume)
    : m_text(text), m_n(text.size()), m_stop(std::min(m_n, window.to)), m_marks(resume.marks), m_lang(lang),
      m_tags(lang.Tags()), m_builder(runs, window)
{
    if (resume.from) {
        resumeFrom(*resume.from);
        return;
    }
    m_tag = in.tagIndexPlusOne <= m_tags.size() ? in.tagIndexPlusOne : 0;
    if (m_tag > 0)
        m_tagName.assign(in.tagName());
    if (in.inBlockComment && in.blockCommentIndex >= 0 &&
        static_cast<std::size_t>(in.blockCommentIndex) < lang.BlockComments().size()) {
        m_state = BlockComment;
        m_commentIndex = in.blockCommentIndex;
    } else if (in.stringContinues && lang.StringOpen() >= 0) {
        m_state = String;
    }
}

void CTagLexer::resumeFrom(const CLexerMark &mark)
{
    m_begin = std::min(mark.at, m_n);
    common().load(mark);
    m_tag = mark.tag;
    m_tagName = mark.tagName;
}

CLexerMark CTagLexer::markAt(std::size_t i)
{
    CLexerMark mark = common().store(i);
    mark.tag = m_tag;
    mark.tagName = m_tagName;
    return mark;
}

CLineState CTagLexer::lex()
{
    for (std::size_t i = m_begin; i < m_stop; ++i) {
        if (MarkDue(m_marks, i))
            m_marks->push_back(markAt(i));
        const unsigned char c = static_cast<unsigned char>(m_text[i]);
        const bool wasEscaped = m_escaped;
        m_escaped = false;
        if (m_skip > 0) {
            --m_skip;
        } else if (IsControl(c)) {
            if (isTagWordLike(m_state))
                m_state = Normal;
        } else {
            step(i, c);
        }
        m_builder.Add(static_cast<int>(i), ColourOf(m_state));
        closeToken(i, c, wasEscaped);
    }
    m_builder.Finish(static_cast<int>(m_n));
    return endState();
}

void CTagLexer::step(std::size_t i, unsigned char c)
{
    if (endsAtNonWord(m_state) && !m_lang.IsInWord(c))
        m_state = Normal;
    if (m_state == TagDelim && m_tag == 0)
        m_state = Normal; // after a closing delimiter
    const bool tokenState = m_state == Normal || m_state == Operator || m_state == Error;
    if (tokenState && m_tag == 0)
        startOutsideTag(i);
    else if (tokenState)
        startInsideTag(i, c);
    else if (m_state == TagDelim)
        tagName(i, c);
}

// Outside a tag: a comment or a tag's opening delimiter.
void CTagLexer::startOutsideTag(std::size_t i)
{
    int block = m_lang.BlockCommentAt(m_text, i);
    int entry = -1;
    if (block >= 0) {
        const CBlockComment &pair = m_lang.BlockComments()[static_cast<std::size_t>(block)];
        m_state = BlockComment;
        m_commentIndex = block;
        m_skip = static_cast<int>(pair.start.size() + pair.end.size()) - 1;
    } else if (m_lang.Comment0At(m_text, i) || m_lang.LineCommentAt(m_text, i)) {
        m_state = LineComment;
    } else if ((entry = m_lang.TagAt(m_text, i)) >= 0) {
        const CTagEntry &t = m_tags[static_cast<std::size_t>(entry)];
        m_state = TagDelim;
        // An entry without a closing token is a delimiter on its own.
        m_tag = t.second.empty() ? 0 : entry + 1;
        m_tagName.clear();
        m_skip = static_cast<int>(t.first.size()) - 1;
    }
}

// Inside a tag: its closing delimiter, an attribute or value word, or a quoted value.
void CTagLexer::startInsideTag(std::size_t i, unsigned char c)
{
    const std::string &close = m_tags[static_cast<std::size_t>(m_tag - 1)].second;
    if (i + 1 >= close.size() && m_text.substr(i + 1 - close.size(), close.size()) == close) {
        m_state = TagDelim;
        m_tag = 0;
        m_tagName.clear();
    } else if (m_lang.IsWordStart(c)) {
        std::size_t length = 0;
        std::string_view word = wordAt(i, length);
        int prefix = 0;
        if (m_lang.IsSubWord(m_tagName, word))
            m_state = TagAttribute;
        else if (m_lang.IsNormal(word))
            m_state = Normal;
        else if ((prefix = m_lang.PrefixAt(1, m_text, i)) > 0)
            m_state = TagKeyword;
        m_skip = prefix > 0 ? prefix - 1 : static_cast<int>(length) - 1;
    } else if (static_cast<int>(c) == m_lang.StringOpen()) {
        // Only the string delimiter opens a value inside a tag; the character delimiter does not.
        m_state = String;
        m_marked = static_cast<std::ptrdiff_t>(i);
    }
}

// The tag name right after the opening delimiter.
void CTagLexer::tagName(std::size_t i, unsigned char c)
{
    if (!m_lang.IsWordStart(c)) {
        m_state = Error;
        return;
    }
    std::size_t length = 0;
    std::string_view word = wordAt(i, length);
    int prefix = 0;
    if (m_lang.IsKeyword(word)) {
        m_state = TagKeyword;
        m_tagName.assign(word);
    } else if (m_lang.IsNormal(word)) {
        m_state = Normal;
    } else if ((prefix = m_lang.PrefixAt(0, m_text, i)) > 0) {
        m_state = TagKeyword;
    } else {
        m_state = Error;
    }
    m_skip = prefix > 0 ? prefix - 1 : static_cast<int>(length) - 1;
}

// The word at i, at most MaxWord characters of it, as the word maps hold it.
std::string_view CTagLexer::wordAt(std::size_t i, std::size_t &length)
{
    std::size_t end = i + 1;
    while (end < m_n && m_lang.IsInWord(static_cast<unsigned char>(m_text[end])))
        ++end;
    length = std::min(end - i, MaxWord);
    return m_lang.Folded(m_text.substr(i, length), m_folding);
}

// After the byte is coloured: whether it closed the string, literal or comment in hand, and
// whether it escapes the next one.
void CTagLexer::closeToken(std::size_t i, unsigned char c, bool wasEscaped)
{
    const auto here = static_cast<std::ptrdiff_t>(i);
    if (m_state == String && static_cast<int>(c) == m_lang.StringClose() && here != m_marked && !wasEscaped)
        m_state = Normal;
    else if (m_state == CharLit && static_cast<int>(c) == m_lang.CharClose() && here != m_marked &&
             !wasEscaped)
        m_state = Normal;
    else if (m_state == BlockComment && m_skip == 0 && m_lang.BlockCommentEndsAt(m_commentIndex, m_text, i))
        m_state = Normal;
    if ((m_state == String || m_state == CharLit) && c == '\\' && !wasEscaped)
        m_escaped = true;
}

// What the next line continues from: an open comment or string, and the open tag.
CLineState CTagLexer::endState() const
{
    CLineState out;
    CarryCommentOrString(out, m_state, m_commentIndex, m_text, m_lang);
    if (m_tag > 0) {
        out.tagIndexPlusOne = static_cast<std::uint16_t>(m_tag);
        out.setTagName(m_tagName);
    }
    return out;
}

} // namespace

CLineState LexTags(std::string_view text, const CLineState &in, const CLanguage &lang,
                   std::vector<CColourRun> *runs, RunWindow window, LexResume resume)
{
    return CTagLexer(text, in, lang, runs, window, resume).lex();
}

} // namespace lexer

} // namespace zephyrum
