#pragma once
// The regular expression service: every pattern match of the program goes through here.
// Offsets are byte offsets. Text is UTF-8 or legacy 8-bit: a subject that is valid UTF-8 is
// matched character by character (a "." is one whole character, caseless matching folds
// non-ASCII letters, no match starts or ends inside a sequence); any other subject is matched
// byte by byte. An invalid pattern is never an error: it simply matches nothing.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zephyrum {

// The option word: each bit asks for the engine option of the same name.
inline constexpr std::uint32_t PCRE_CASELESS = 0x001;
inline constexpr std::uint32_t PCRE_EXTENDED = 0x002;
inline constexpr std::uint32_t PCRE_ANCHORED = 0x004;
inline constexpr std::uint32_t PCRE_MULTILINE = 0x008;
inline constexpr std::uint32_t PCRE_DOTALL = 0x010;
inline constexpr std::uint32_t PCRE_DOLLAR_ENDONLY = 0x020;
inline constexpr std::uint32_t PCRE_EXTRA = 0x040; // strict escapes: the engine's default anyway
inline constexpr std::uint32_t PCRE_NOTBOL = 0x080;
inline constexpr std::uint32_t PCRE_NOTEOL = 0x100;
inline constexpr std::uint32_t PCRE_UNGREEDY = 0x200;
// The bits that shape the compiled pattern, and the bits that only steer one match.
inline constexpr std::uint32_t REGEX_COMPILE_MASK = 0x27F;
inline constexpr std::uint32_t REGEX_MATCH_MASK = PCRE_NOTBOL | PCRE_NOTEOL;

// Entry 0 is the whole match, entry n the text of group n (empty when the group took no part).
using SubMatchList = std::vector<std::string>;
inline constexpr int MAX_SUB_MATCHES = 15;

// Whether the bytes form valid UTF-8 (and so are matched as characters).
bool IsValidUtf8(std::string_view text);

// How a subject's bytes are to be read; Detect checks the subject on every call.
enum class RegexText { Detect, Utf8, Bytes };

// The outcome of one search: TooComplex when the pattern needed more than the match budget (a
// pattern that backtracks without end on this subject), which a caller reports rather than
// taking for "not found".
enum class RegexResult { Match, NoMatch, TooComplex };

// The work one search may do before it gives up with TooComplex.
inline constexpr std::uint32_t kRegexMatchBudget = 10'000'000;

// One pattern compiled once (on first use for each kind of text) and matched many times.
// Matching keeps no state in the object, so one pattern may be used from several threads.
class CRegexPattern {
public:
    CRegexPattern();
    CRegexPattern(std::string_view pattern, std::uint32_t options);
    ~CRegexPattern();
    CRegexPattern(CRegexPattern &&) noexcept;
    CRegexPattern &operator=(CRegexPattern &&) noexcept;
    CRegexPattern(const CRegexPattern &) = delete;
    CRegexPattern &operator=(const CRegexPattern &) = delete;

    const std::string &Pattern() const;
    std::uint32_t Options() const;
    // False when the pattern does not compile (for the given kind of text).
    bool IsValid(RegexText text = RegexText::Bytes) const;
    // Why the pattern does not compile: the engine's words and the offset of the fault, e.g.
    // "missing closing parenthesis at offset 4"; empty when it compiles.
    std::string ErrorMessage(RegexText text = RegexText::Bytes) const;

    // The first match at or after byte `start` of `subject`; only the match-time bits of
    // `matchOptions` count. With PCRE_ANCHORED in the pattern's options the match must begin at
    // `start`. Text before `start` is still seen by look-behind, \b and ^.
    bool Find(std::string_view subject, std::size_t start, std::uint32_t matchOptions, RegexText text,
              SubMatchList *subMatches, int *matchStart, int *matchEnd) const;
    // The same, telling a search that ran out of its budget from one that found nothing.
    RegexResult Search(std::string_view subject, std::size_t start, std::uint32_t matchOptions,
                       RegexText text, SubMatchList *subMatches, int *matchStart, int *matchEnd) const;

    // Length of an anchored match at `start` (a cheap first-byte test first), or -1 when none.
    // Meant to be tried at many positions (the lexer): the work of one try is bounded, so a
    // pattern that backtracks without end counts as not matching there instead of hanging.
    int MatchLengthAt(std::string_view subject, std::size_t start, RegexText text) const;
    // Whether a match could begin with this byte (false only when it certainly cannot).
    bool MayStartWith(unsigned char byte) const;

private:
    RegexResult Run(std::string_view subject, std::size_t start, std::uint32_t matchOptions, RegexText text,
                    SubMatchList *subMatches, int *matchStart, int *matchEnd, bool bounded) const;

    struct Impl;
    std::unique_ptr<Impl> d;
};

// The compiled form of a pattern, from a small per-thread cache of the patterns used last, so that
// a caller matching the same pattern again and again compiles it once.
const CRegexPattern &CachedRegexPattern(std::string_view pattern, std::uint32_t options);

// Matches `pattern` against the whole of `subject` with the option word; fills the sub-match list
// (at most 15 entries) and the whole match's offsets, each out-parameter optional.
bool RegexMatch(std::string_view pattern, std::string_view subject, std::uint32_t options,
                SubMatchList *subMatches = nullptr, int *matchStart = nullptr, int *matchEnd = nullptr);
// The same from byte `start` on, the text before it still visible to look-behind and \b.
bool RegexMatchFrom(std::string_view pattern, std::string_view subject, std::size_t start,
                    std::uint32_t options, SubMatchList *subMatches = nullptr, int *matchStart = nullptr,
                    int *matchEnd = nullptr);

// One match object: its option word, and the groups and offsets of its last successful match.
class CRegex {
public:
    explicit CRegex(int options = -1); // -1 means no options
    bool Match(std::string_view pattern, std::string_view subject);
    std::string SubMatch(int n) const;
    // $& and $n replaced by the groups of the last match; no backslash processing.
    std::string Expand(std::string_view templ) const;

    std::uint32_t Options() const { return m_options; }
    const SubMatchList &SubMatches() const { return m_subMatches; }
    int MatchStart() const { return m_matchStart; }
    int MatchEnd() const { return m_matchEnd; }

private:
    std::uint32_t m_options;
    SubMatchList m_subMatches;
    int m_matchStart = 0;
    int m_matchEnd = 0;
};

// A replacement for Replace in regular-expression mode: $& and $n as CRegex::Expand, and the
// backslash escapes \0ooo (up to three octal digits), \xhh (up to two hex digits), \a \b \e \f \n
// \r \t \v, and \c for any other character c. A backslash ending the template stays as it is.
std::string ExpandReplacement(std::string_view templ, const SubMatchList &subMatches);

// A pattern that matches `text` literally.
std::string QuoteLiteral(std::string_view text);

// `pattern` restricted to whole words.
std::string WholeWordPattern(std::string_view pattern);

// A document position: line and byte column, both from 0.
struct RegexPos {
    int line = 0;
    int col = 0;
    friend bool operator==(const RegexPos &, const RegexPos &) = default;
};

// A document's text as one searchable subject: the lines joined by single line feeds, whatever the
// file's line ends. Build it once and search it many times while the document does not change.
class CRegexSubject {
public:
    // `line(n)` gives the text of line n (anything a string_view can be made of).
    template <typename LineText>
    CRegexSubject(int lineCount, const LineText &line)
    {
        assign(lineCount, line);
    }
    // Makes the subject afresh from the lines, reusing the memory it already has.
    template <typename LineText>
    void assign(int lineCount, const LineText &line)
    {
        m_owner.reset();
        m_copy.clear();
        m_lineStarts.clear();
        m_kind = RegexText::Detect;
        std::size_t total = 0;
        for (int n = 0; n < lineCount; ++n)
            total += std::string_view(line(n)).size() + 1;
        m_copy.reserve(total);
        m_lineStarts.reserve(static_cast<std::size_t>(lineCount > 0 ? lineCount : 1));
        for (int n = 0; n < lineCount; ++n) {
            if (n > 0)
                m_copy += '\n';
            m_lineStarts.push_back(m_copy.size());
            m_copy.append(std::string_view(line(n)));
        }
        if (m_lineStarts.empty())
            m_lineStarts.push_back(0);
        m_text = m_copy;
    }
    // Makes the subject a view of `joined`, which already holds the lines joined by line feeds
    // (`line(n)` lies inside it); `owner` keeps those bytes alive as long as the subject. Nothing
    // is copied: a huge document's first search costs only its line starts.
    template <typename LineText>
    void assignView(std::string_view joined, std::shared_ptr<const void> owner, int lineCount, const LineText &line)
    {
        m_copy.clear();
        m_copy.shrink_to_fit();
        m_lineStarts.clear();
        m_kind = RegexText::Detect;
        m_lineStarts.reserve(static_cast<std::size_t>(lineCount > 0 ? lineCount : 1));
        for (int n = 0; n < lineCount; ++n)
            m_lineStarts.push_back(static_cast<std::size_t>(std::string_view(line(n)).data() - joined.data()));
        if (m_lineStarts.empty())
            m_lineStarts.push_back(0);
        m_owner = std::move(owner);
        m_text = joined;
    }
    explicit CRegexSubject(const std::vector<std::string> &lines);
    // An empty text, to be filled by assign or assignView.
    CRegexSubject() { m_lineStarts.push_back(0); }
    CRegexSubject(const CRegexSubject &) = delete;
    CRegexSubject &operator=(const CRegexSubject &) = delete;

    std::string_view Text() const { return m_text; }
    int LineCount() const { return static_cast<int>(m_lineStarts.size()); }
    // Utf8 when the whole text is valid UTF-8, else Bytes (worked out on first use).
    RegexText Kind() const;
    // Byte offset of a position (clamped to the text), and the position of a byte offset.
    std::size_t Offset(RegexPos pos) const;
    RegexPos Position(std::size_t offset) const;

private:
    std::string m_copy;                  // the joined lines, unless the subject is a view
    std::shared_ptr<const void> m_owner; // keeps a view's bytes alive
    std::string_view m_text;
    std::vector<std::size_t> m_lineStarts;
    mutable RegexText m_kind = RegexText::Detect;
};

// The first match of `pattern` in the range [from, to) of a document (to.line == -1: to the end).
// `^`, `$`, `\b` and look-behind see the text around the range as it is. `result`, when given,
// tells a search that ran out of its budget from one that found nothing.
bool RegexSearchRange(const CRegexSubject &doc, std::string_view pattern, RegexPos from, RegexPos to,
                      bool matchCase, RegexPos &resultStart, RegexPos &resultEnd,
                      SubMatchList *subMatches = nullptr, RegexResult *result = nullptr);

// Whether `pattern` matches starting exactly at byte `column` of `line`; `endColumn` gets the end.
bool RegexMatchAt(std::string_view line, int column, std::string_view pattern, bool matchCase,
                  int *endColumn);

} // namespace zephyrum
