#pragma once
// The colouring lexer's state at a line boundary, kept for every 64th line (and the lines drawn
// last) in the document's cache. It is a small value: the tag name is interned, so a kept state
// costs 16 bytes whatever the name.
#include <cstdint>
#include <string_view>

namespace zephyrum {

// Whether a regular expression may open at the next token.
enum class RegexExpectation : std::uint16_t {
    None = 0,
    RegexpKeyword = 1,       // after a regexp keyword: any regexp delimiter opens one
    SubstitutionKeyword = 2, // after a substitution keyword: a pattern and its replacement follow
    RegexpContext = 3,       // after what a regexp may follow: only the first regexp delimiter opens one
};

class CLineState {
public:
    std::uint8_t inBlockComment = 0;    // inside a block comment
    std::uint8_t stringContinues = 0;   // a string runs on past the line end
    RegexExpectation regexExpectation = RegexExpectation::None;
    std::int16_t continuingState = 0;   // the lexer state carried over when a line ends inside a regular expression
    std::uint8_t regexDelimiter = 0;    // the delimiter of the open regular expression
    std::int16_t blockCommentIndex = 0; // which comment pair of the language is open
    std::uint16_t tagIndexPlusOne = 0;  // 0 outside a tag, else 1 + the open tag entry

    // The tag keyword of the open tag ("" when none).
    std::string_view tagName() const;
    void setTagName(std::string_view name);

    // Equal exactly when the lexer would continue identically from both states.
    friend bool operator==(const CLineState &, const CLineState &) = default;

private:
    std::uint32_t m_tagNameId = 0; // index into a process-wide table of names; 0 is ""
};

static_assert(sizeof(CLineState) <= 16, "a line state must stay compact: many are kept");

} // namespace zephyrum
