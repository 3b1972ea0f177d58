/*
 * Implements CTextSearch over the bytes of a CRegexSubject. The constructor compiles a regular
 * expression when FIND_REGEX is set and otherwise builds a CPlainMatcher. find passes control to
 * findForward or findBackward according to FIND_DOWN. A plain search loops on the matcher and
 * skips candidates that fail the whole-word test. A backward regular-expression search reruns
 * regexForward over windows that grow towards the range's start. FindText turns positions into
 * offsets, runs one search and turns the match back into positions.
 */
#include "search/FindText.h"

#include "base/DisplayColumns.h"
#include "base/Utf8.h"
#include "search/PlainSearch.h"

#include <algorithm>

namespace zephyrum {

namespace {

// The code of the character that starts at `pos` (a stray byte read as Windows-1252, as shown).
char32_t codeAt(std::string_view text, std::size_t pos)
{
    return charAt(text.substr(pos, 4), 0).code;
}

// Past the end of the text this returns pos + 1, so a scan loop still advances.
std::size_t nextBoundary(std::string_view text, std::size_t pos)
{
    if (pos >= text.size())
        return pos + 1;
    return pos + static_cast<std::size_t>(charAt(text.substr(pos, 4), 0).bytes);
}

// Steps back at most three bytes before pos - 1 and never before 0. Example: pos 2 gives back 1
// and a window starting at offset 0.
std::size_t prevBoundary(std::string_view text, std::size_t pos)
{
    if (pos == 0)
        return 0;
    const std::size_t back = std::min<std::size_t>(pos - 1, 3);
    return pos - 1 - back +
           static_cast<std::size_t>(
               snapColumn(text.substr(pos - 1 - back, back + 4), static_cast<int>(back)));
}

// The first window a backward regular-expression search tries, before doubling it.
constexpr std::size_t kBackwardWindow = 64 * 1024;

} // namespace

struct CTextSearch::Plain {
    CPlainMatcher matcher;
};

std::string tooComplexMessage()
{
    return "The regular expression is too complex for this text: the search was stopped";
}

CTextSearch::CTextSearch(std::string_view pattern, std::uint32_t flags, const CRegexSubject *text)
    : m_pattern(pattern), m_flags(flags)
{
    if (flags & FIND_REGEX) {
        // PCRE_MULTILINE lets ^ and $ match at each line feed of the joined lines.
        m_regexOptions = PCRE_MULTILINE | ((flags & FIND_IGNORECASE) ? PCRE_CASELESS : 0);
        m_regex.emplace(pattern, m_regexOptions);
    } else {
        // The text is passed only so the matcher can choose its anchor. Without a text it gets an
        // empty view.
        m_plain = std::make_unique<Plain>(
            Plain{CPlainMatcher(pattern, (flags & FIND_IGNORECASE) != 0, text ? text->Text() : std::string_view())});
    }
}

CTextSearch::~CTextSearch() = default;

std::string CTextSearch::problem(const CRegexSubject &text) const
{
    // Empty for a plain search, and for a regular expression that is valid for this text's kind.
    if (!m_regex || m_regex->IsValid(text.Kind()))
        return std::string();
    return "Invalid regular expression: " + m_regex->ErrorMessage(text.Kind());
}

bool CTextSearch::wholeWordAt(std::string_view text, std::size_t start, std::size_t end) const
{
    // Before the text and at a line end count as separators.
    if (start > 0 && isWordCharacter(codeAt(text, prevBoundary(text, start))))
        return false;
    return end >= text.size() || !isWordCharacter(codeAt(text, end));
}

RegexResult CTextSearch::find(const CRegexSubject &text, std::size_t from, std::size_t to, std::size_t &start,
                              std::size_t &end, SubMatchList *subMatches) const
{
    return (m_flags & FIND_DOWN) ? findForward(text, from, to, start, end, subMatches)
                                 : findBackward(text, from, to, start, end, subMatches);
}

RegexResult CTextSearch::regexForward(const CRegexSubject &text, std::size_t from, std::size_t to,
                                      std::size_t &start, std::size_t &end, SubMatchList *subMatches) const
{
    std::string_view subject = text.Text();
    std::uint32_t options = 0;
    // `$` may match at the range's end only when a line end really follows there.
    if (to < subject.size() && subject[to] != '\n')
        options |= PCRE_NOTEOL;
    // Only the tail is cut off, so the text before `from` stays visible to the expression.
    subject = subject.substr(0, to);
    int ms = 0, me = 0;
    const RegexResult r = m_regex->Search(subject, from, options, text.Kind(), subMatches, &ms, &me);
    if (r == RegexResult::Match) {
        start = static_cast<std::size_t>(ms);
        end = static_cast<std::size_t>(me);
    }
    return r;
}

RegexResult CTextSearch::findForward(const CRegexSubject &text, std::size_t from, std::size_t to,
                                     std::size_t &start, std::size_t &end, SubMatchList *subMatches) const
{
    const std::string_view subject = text.Text();
    to = std::min(to, subject.size());
    // A regular expression may find an empty match at the very end of the range.
    if (m_pattern.empty() || from > to || (from == to && !m_regex))
        return RegexResult::NoMatch;
    if (m_regex)
        return regexForward(text, from, to, start, end, subMatches);
    for (std::size_t pos = from; pos < to;) {
        std::size_t s, e;
        if (!m_plain->matcher.findForward(subject, pos, to, s, e))
            return RegexResult::NoMatch;
        if (!(m_flags & FIND_WHOLEWORD) || wholeWordAt(subject, s, e)) {
            start = s;
            end = e;
            return RegexResult::Match;
        }
        // Resumes one character after the rejected start, so overlapping candidates are still
        // tried.
        pos = nextBoundary(subject, s);
    }
    return RegexResult::NoMatch;
}

RegexResult CTextSearch::findBackward(const CRegexSubject &text, std::size_t from, std::size_t to,
                                      std::size_t &start, std::size_t &end, SubMatchList *subMatches) const
{
    const std::string_view subject = text.Text();
    to = std::min(to, subject.size());
    if (m_pattern.empty() || from >= to)
        return RegexResult::NoMatch;
    if (!m_regex) {
        // The latest start a match may have.
        std::size_t lastStart = to - 1;
        while (true) {
            std::size_t s, e;
            if (!m_plain->matcher.findBackward(subject, from, lastStart, to, s, e))
                return RegexResult::NoMatch;
            if (!(m_flags & FIND_WHOLEWORD) || wholeWordAt(subject, s, e)) {
                start = s;
                end = e;
                return RegexResult::Match;
            }
            // No earlier start is left to try. This also keeps s - 1 from wrapping when s is 0.
            if (s == from)
                return RegexResult::NoMatch;
            lastStart = s - 1;
        }
    }
    // The match that starts last before `to`: the matches starting in a window before `to`, the
    // window doubling towards `from` until it holds one. Each try sees the whole range, so a match
    // is exactly one a forward search from its start would find.
    std::size_t window = kBackwardWindow;
    // Example: with from 0 and to 200000, the first window starts at 134464. The next starts at
    // 3392 (window 131072), and the one after that at 0.
    std::size_t windowStart = to - std::min(to - from, window);
    std::size_t windowEnd = to; // matches starting at or after this were looked for already
    while (true) {
        // Moves the window's start onto the start of a character, never before from.
        windowStart = std::max(prevBoundary(subject, windowStart + 1), from);
        bool found = false;
        SubMatchList groups;
        for (std::size_t pos = windowStart; pos < windowEnd;) {
            std::size_t s = 0, e = 0;
            // Groups are gathered into a local list, so subMatches receives only those of the last
            // accepted match.
            const RegexResult r = regexForward(text, pos, to, s, e, subMatches ? &groups : nullptr);
            if (r == RegexResult::TooComplex)
                return r;
            // A match starting at or after windowEnd was already covered by an earlier,
            // later-lying window.
            if (r != RegexResult::Match || s >= windowEnd)
                break;
            found = true;
            start = s;
            end = e;
            if (subMatches)
                *subMatches = groups;
            // Keeps searching for a later start inside the same window.
            pos = nextBoundary(subject, s);
        }
        if (found)
            return RegexResult::Match;
        // The whole range has been tried without a match.
        if (windowStart == from)
            return RegexResult::NoMatch;
        windowEnd = windowStart;
        window *= 2;
        windowStart = windowStart - std::min(windowStart - from, window);
    }
}

bool FindText(const CRegexSubject &text, std::string_view pattern, FindRange range, FindRange &result,
              std::uint32_t flags, SubMatchList *subMatches, std::string *problem)
{
    if (problem)
        problem->clear();
    if (pattern.empty() || range.start == range.end)
        return false;
    const std::size_t from = text.Offset(range.start);
    // An end line of -1 stands for the end of the text.
    const std::size_t to = range.end.line == -1 ? text.Text().size() : text.Offset(range.end);
    if (from >= to)
        return false;
    const CTextSearch search(pattern, flags, &text);
    // Set before the search so that an invalid expression is reported. A TooComplex result
    // replaces this message below.
    if (problem)
        *problem = search.problem(text);
    std::size_t s = 0, e = 0;
    const RegexResult r = search.find(text, from, to, s, e, subMatches);
    if (r == RegexResult::TooComplex && problem)
        *problem = tooComplexMessage();
    // A missing match, a stopped search and an invalid pattern all return false; only `problem`
    // tells them apart.
    if (r != RegexResult::Match)
        return false;
    result.start = text.Position(s);
    result.end = text.Position(e);
    return true;
}

} // namespace zephyrum
