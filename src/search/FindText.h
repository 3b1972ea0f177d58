#pragma once
// Finding a pattern in a document's text: plain text or a regular expression, forward or
// backward, whole words only, with or without regard to case. The text is the document as one
// searchable subject (CRegexSubject: the lines joined by line feeds), so a line end reads as one
// line feed and a pattern may span lines.
#include "search/Regex.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zephyrum {

// The find flags.
inline constexpr std::uint32_t FIND_IGNORECASE = 0x01; // compare without regard to case
inline constexpr std::uint32_t FIND_WHOLEWORD = 0x02;  // the match must be a whole word (plain text)
inline constexpr std::uint32_t FIND_DOWN = 0x04;       // forward; without it backward
inline constexpr std::uint32_t FIND_REGEX = 0x08;      // the pattern is a regular expression

// A range of the text; an end line of -1 means the range runs to the end of the text.
struct FindRange {
    RegexPos start;
    RegexPos end{-1, 0};
};

// One search, prepared once and run as often as needed over the same or changing text: the
// pattern compiled, the plain-text matcher's anchor chosen. Offsets are bytes of the subject.
class CTextSearch {
public:
    // `text`, when given, is what will be searched (a plain-text search picks its anchor from it).
    CTextSearch(std::string_view pattern, std::uint32_t flags, const CRegexSubject *text = nullptr);
    ~CTextSearch();
    CTextSearch(const CTextSearch &) = delete;
    CTextSearch &operator=(const CTextSearch &) = delete;

    const std::string &pattern() const { return m_pattern; }
    std::uint32_t flags() const { return m_flags; }
    // Empty when the search can run; otherwise why not, in words for the user ("Invalid regular
    // expression: missing closing parenthesis at offset 4").
    std::string problem(const CRegexSubject &text) const;

    // The first match in [from, to) (FIND_DOWN), or the last one (without it; for a regular
    // expression the match that starts last). subMatches receives a regular expression's groups.
    RegexResult find(const CRegexSubject &text, std::size_t from, std::size_t to, std::size_t &start,
                     std::size_t &end, SubMatchList *subMatches = nullptr) const;
    // The same in one direction, whatever the flags say.
    RegexResult findForward(const CRegexSubject &text, std::size_t from, std::size_t to, std::size_t &start,
                            std::size_t &end, SubMatchList *subMatches = nullptr) const;
    RegexResult findBackward(const CRegexSubject &text, std::size_t from, std::size_t to, std::size_t &start,
                             std::size_t &end, SubMatchList *subMatches = nullptr) const;

private:
    RegexResult regexForward(const CRegexSubject &text, std::size_t from, std::size_t to, std::size_t &start,
                             std::size_t &end, SubMatchList *subMatches) const;
    bool wholeWordAt(std::string_view text, std::size_t start, std::size_t end) const;

    std::string m_pattern;
    std::uint32_t m_flags;
    std::uint32_t m_regexOptions = 0;
    std::optional<CRegexPattern> m_regex;
    struct Plain;
    std::unique_ptr<Plain> m_plain;
};

// FindText: the first match of `pattern` in `range` by the flags; false at once for an empty range
// or pattern. `problem`, when given, receives why a search could not run or was stopped (an
// invalid regular expression, a pattern too costly for this text); it stays empty when the text
// was simply not there.
bool FindText(const CRegexSubject &text, std::string_view pattern, FindRange range, FindRange &result,
              std::uint32_t flags, SubMatchList *subMatches, std::string *problem = nullptr);

// The message for a search stopped by the match budget.
std::string tooComplexMessage();

} // namespace zephyrum
