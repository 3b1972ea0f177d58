#pragma once
// One language of the *.syntax files: its words, comment and string tokens, character sets, tag
// and match entries and number patterns, with the queries the lexer, the view and the mate search
// ask. Built by CSyntaxReader, finished once all files are read, then only read.
#include "search/Regex.h"
#include "syntax/SimpleNumberPattern.h"
#include "syntax/SyntaxWordFlags.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace zephyrum {

// Hashing for maps looked up by string_view without building a string.
struct SyntaxWordHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};
using SyntaxWordSet = std::unordered_set<std::string, SyntaxWordHash, std::equal_to<>>;
using SyntaxKeywordMap = std::unordered_map<std::string, std::unique_ptr<SyntaxWordSet>, SyntaxWordHash, std::equal_to<>>;

// A parameter of a `match` or `number` line: literal text, or a regular expression with options.
struct CSyntaxPattern {
    std::string text;
    bool isRegex = false;
    std::uint32_t options = 0; // option word for the regular expression form
    std::shared_ptr<CRegexPattern> compiled; // the anchored form, for regular expressions

    bool empty() const { return text.empty() && !isRegex; }
};

struct CMatchEntry {
    CSyntaxPattern opening; // empty for entries of one or two parameters
    CSyntaxPattern middle;
    CSyntaxPattern closing;
    bool backwards = false;
};

struct CTagEntry {
    std::string first;
    std::string second; // empty: the tag closes right after its first token
};

struct CBlockComment {
    std::string start;
    std::string end;
};

class CLanguage {
public:
    explicit CLanguage(std::string name);
    CLanguage(const CLanguage &) = delete;
    CLanguage &operator=(const CLanguage &) = delete;

    const std::string &Name() const { return m_name; }

    // ---- Building (the reader) --------------------------------------------------------------
    // Applies one definition line (already split off its keyword); returns an error text or "".
    std::string Define(std::string_view keyword, std::string_view rest);
    // Lower-casing, sorting, prefix lists and the regexp-may-follow set, after all files are read.
    void Finish();

    // ---- Queries --------------------------------------------------------------------------------
    // Every word list a (folded) word is in, as a set of these bits; one lookup for the lexer.
    enum WordFlag : std::uint16_t {
        InKeywords = 1, InUser1 = 2, InUser2 = 4, InUser3 = 8, InNormal = 16,
        InRegexpKeywords = 32, InRegsubKeywords = 64, InExpectRegexp = 128,
    };
    std::uint16_t WordFlags(std::string_view word) const
    {
        if (word.empty())
            return 0;
        // Most words of a text are in no list: a table of (first byte, length) pairs answers
        // them without hashing.
        const std::size_t length = word.size() < 63 ? word.size() : 63;
        if (!((m_wordShapes[static_cast<unsigned char>(word[0])] >> length) & 1u))
            return 0;
        return m_wordFlags.Find(word);
    }

    const std::vector<std::string> &Extensions() const { return m_extensions; }
    bool HasExtension(std::string_view ext) const; // ext with its dot, any case

    bool IgnoreCase() const { return m_ignoreCase; }
    // The word as the word maps hold it (lower-cased in a language that ignores case).
    std::string_view Folded(std::string_view word, std::string &buffer) const;
    // Word lookups take the word already folded.
    bool IsKeyword(std::string_view word) const { return m_keywords.find(word) != m_keywords.end(); }
    bool IsSubWord(std::string_view keyword, std::string_view word) const;
    bool IsUser(int which, std::string_view word) const; // which: 1, 2 or 3
    bool IsRegexpKeyword(std::string_view word) const { return m_regexpKeywords.count(word) != 0; }
    bool IsRegsubKeyword(std::string_view word) const { return m_regsubKeywords.count(word) != 0; }
    bool IsExpectRegexp(std::string_view word) const { return m_expectRegexp.count(word) != 0; }
    bool IsNormal(std::string_view word) const { return m_normal.count(word) != 0; }

    // Length of the first (longest) entry of a prefix list found at `pos`, or 0.
    // list: 0 keywords, 1 to 3 the user words.
    int PrefixAt(int list, std::string_view text, std::size_t pos) const;
    bool LineCommentAt(std::string_view text, std::size_t pos) const;
    bool Comment0At(std::string_view text, std::size_t pos) const;
    // The block comment whose start token begins at `pos` (longest first), or -1.
    int BlockCommentAt(std::string_view text, std::size_t pos) const;
    // Whether the end token of block comment `index` ends with the character at `pos`.
    bool BlockCommentEndsAt(int index, std::string_view text, std::size_t pos) const;
    const std::vector<CBlockComment> &BlockComments() const { return m_blockComments; }
    // The tag entry whose first token begins at `pos` (longest first), or -1.
    int TagAt(std::string_view text, std::size_t pos) const;
    const std::vector<CTagEntry> &Tags() const { return m_tags; }
    bool HasTags() const { return !m_tags.empty(); }
    // Length of the first number pattern matching at `pos`, or 0.
    int NumberAt(std::string_view text, std::size_t pos, RegexText kind) const;
    // The same, with the text's kind found (and kept in *kind) only if the regular expression
    // engine is needed: patterns of the common simple form are matched without it.
    int NumberAt(std::string_view text, std::size_t pos, RegexText *kind) const;
    const std::vector<CMatchEntry> &MatchEntries() const { return m_matches; }

    // Single characters; -1 when the language defines none.
    int PreprocessorChar() const { return m_prep; }
    int PrepQuoteOpen() const { return m_prepOpen; }
    int PrepQuoteClose() const { return m_prepClose; }
    int FunctionChar() const { return m_function; }
    int StringOpen() const { return m_string1; }
    int StringClose() const { return m_string2; }
    int StringContinuation() const { return m_stringCont; }
    int CharOpen() const { return m_char1; }
    int CharClose() const { return m_char2; }
    int EscapeChar() const { return m_escape; }

    bool IsWordStart(unsigned char c) const { return m_wordStart[c]; }
    bool IsInWord(unsigned char c) const { return m_inWord[c]; }
    bool IsRegexDelimiter(unsigned char c) const { return m_regexDelims.find(static_cast<char>(c)) != std::string::npos; }
    int FirstRegexDelimiter() const { return m_regexDelims.empty() ? -1 : static_cast<unsigned char>(m_regexDelims[0]); }
    bool IsRegexSpecial(unsigned char c) const { return m_regexSpecial[c]; }
    bool RegexpMayFollow(unsigned char c) const { return m_regexMayFollow[c]; }
    // Whether any token (comment, string, number, preprocessor, regexp) can begin with the byte.
    bool MayStartToken(unsigned char c) const { return m_tokenStart[c]; }
    // Whether a comment token, or an entry of a prefix list, can begin with the byte.
    bool MayStartComment(unsigned char c) const { return m_commentStart[c]; }
    bool MayStartPrefix(unsigned char c) const { return m_prefixStart[c]; }

    // What the lexer's quick path needs of a byte met between tokens, in one look-up (0 until
    // Finish: every byte then takes the general path).
    enum ByteClass : std::uint8_t {
        PlainByte = 1,   // no token starts here and it is no control character: a blank or punctuation
        SimpleWord = 2,  // starts a word and nothing else (no comment, prefix, regexp or directive)
        PunctByte = 4,   // IsPunct
        SpaceByte = 8,   // IsSpace
        RegexpAfter = 16, // RegexpMayFollow
    };
    std::uint8_t ByteClassOf(unsigned char c) const { return m_byteClass[c]; }

    // ({[< give )}]>; any other character is its own mate.
    static int MateOf(int c);

private:
    bool TextAt(std::string_view token, std::string_view text, std::size_t pos, bool foldCase) const;
    void AddKeywords(std::string_view rest);
    CSyntaxPattern ParsePattern(std::string_view param, bool anchoredNumber) const;

    std::string m_name;
    std::vector<std::string> m_extensions;
    SyntaxKeywordMap m_keywords;
    std::array<SyntaxWordSet, 3> m_user;
    SyntaxWordSet m_regexpKeywords, m_regsubKeywords, m_expectRegexp, m_normal;
    std::array<std::vector<std::string>, 4> m_prefixes; // keywords, user1, user2, user3
    std::vector<std::string> m_lineComments, m_comment0;
    std::vector<CBlockComment> m_blockComments;
    int m_prep = -1, m_prepOpen = -1, m_prepClose = -1, m_function = -1;
    int m_string1 = -1, m_string2 = -1, m_stringCont = -1, m_char1 = -1, m_char2 = -1, m_escape = -1;
    bool m_startWordSet = false, m_inWordSet = false, m_regexpSet = false;
    std::string m_regexDelims;
    std::array<bool, 256> m_wordStart{}, m_inWord{}, m_regexSpecial{}, m_regexMayFollow{}, m_tokenStart{};
    std::array<bool, 256> m_commentStart{}, m_prefixStart{};
    std::array<std::uint8_t, 256> m_byteClass{};
    bool m_ignoreCase = false;
    std::vector<CTagEntry> m_tags;
    std::vector<CMatchEntry> m_matches;
    std::vector<CSyntaxPattern> m_numbers;
    std::vector<std::optional<CSimpleNumberPattern>> m_simpleNumbers; // by pattern, once finished
    CSyntaxWordFlags m_wordFlags;
    std::array<std::uint64_t, 256> m_wordShapes{};
};

} // namespace zephyrum
