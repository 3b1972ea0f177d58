/*
 * Builds one language's lexing rules from keyword/value definition lines and then answers the
 * lexer's questions about text positions. Define is called once per definition line and fills raw
 * word sets, delimiters and patterns. Finish must run after all Define calls: it folds case, sorts
 * the lists, moves non-word entries into prefix lists and fills the byte lookup tables. The *At
 * query methods depend on that final state, for example on the longest-first order and on
 * m_simpleNumbers running parallel to m_numbers.
 */
#include "syntax/Language.h"

#include "syntax/SyntaxText.h"

#include <algorithm>

namespace zephyrum {

using namespace syntaxtext;

CLanguage::CLanguage(std::string name) : m_name(std::move(name))
{
    // Default word bytes: letters start a word, and letters or digits continue one. "startword"
    // and "inword" only add bytes to these tables; they never remove any.
    for (int c = 0; c < 256; ++c) {
        m_wordStart[c] = IsLetter(static_cast<unsigned char>(c));
        m_inWord[c] = m_wordStart[c] || (c >= '0' && c <= '9');
    }
}

// Define stores each extension with a leading dot, so the argument must have the dot too; the
// comparison ignores case.
bool CLanguage::HasExtension(std::string_view ext) const
{
    for (const std::string &e : m_extensions) {
        if (EqualsNoCase(e, ext))
            return true;
    }
    return false;
}

// When case is ignored, the returned view points into `buffer` and stays valid only until `buffer`
// next changes.
std::string_view CLanguage::Folded(std::string_view word, std::string &buffer) const
{
    if (!m_ignoreCase)
        return word;
    buffer.assign(word);
    ToLowerInPlace(buffer);
    return buffer;
}

// A keyword with no sub-word set (null pointer) has no sub-words.
bool CLanguage::IsSubWord(std::string_view keyword, std::string_view word) const
{
    auto it = m_keywords.find(keyword);
    return it != m_keywords.end() && it->second && it->second->count(word) != 0;
}

bool CLanguage::IsUser(int which, std::string_view word) const
{
    // Only 1, 2 and 3 name a user set; any other value is false.
    return which >= 1 && which <= 3 && m_user[static_cast<std::size_t>(which - 1)].count(word) != 0;
}

bool CLanguage::TextAt(std::string_view token, std::string_view text, std::size_t pos, bool foldCase) const
{
    // Checks room first, so a token running past the end of the text is false rather than out of
    // range.
    if (token.empty() || pos > text.size() || text.size() - pos < token.size())
        return false;
    // Comparing the first byte on its own rejects most positions before a substring comparison.
    if (!foldCase && text[pos] != token[0])
        return false;
    std::string_view here = text.substr(pos, token.size());
    return foldCase ? EqualsNoCase(here, token) : here == token;
}

// Finish sorts each prefix list longest first, so the returned length is the longest entry that
// matches here; 0 means none does.
int CLanguage::PrefixAt(int list, std::string_view text, std::size_t pos) const
{
    for (const std::string &entry : m_prefixes[static_cast<std::size_t>(list)]) {
        if (TextAt(entry, text, pos, m_ignoreCase))
            return static_cast<int>(entry.size());
    }
    return 0;
}

bool CLanguage::LineCommentAt(std::string_view text, std::size_t pos) const
{
    for (const std::string &s : m_lineComments) {
        if (TextAt(s, text, pos, m_ignoreCase))
            return true;
    }
    return false;
}

// A comment0 marker counts only at the very start of the text.
bool CLanguage::Comment0At(std::string_view text, std::size_t pos) const
{
    if (pos != 0)
        return false;
    for (const std::string &s : m_comment0) {
        if (TextAt(s, text, pos, m_ignoreCase))
            return true;
    }
    return false;
}

int CLanguage::BlockCommentAt(std::string_view text, std::size_t pos) const
{
    for (std::size_t i = 0; i < m_blockComments.size(); ++i) {
        if (TextAt(m_blockComments[i].start, text, pos, m_ignoreCase))
            return static_cast<int>(i);
    }
    return -1;
}

bool CLanguage::BlockCommentEndsAt(int index, std::string_view text, std::size_t pos) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_blockComments.size())
        return false;
    const std::string &end = m_blockComments[static_cast<std::size_t>(index)].end;
    if (end.empty() || pos + 1 < end.size() || pos >= text.size())
        return false;
    if (!m_ignoreCase && text[pos] != end.back())
        return false;
    return TextAt(end, text, pos + 1 - end.size(), m_ignoreCase);
}

// Tags are always compared exactly, even in an ignorecase language, and Finish leaves them
// unfolded.
int CLanguage::TagAt(std::string_view text, std::size_t pos) const
{
    for (std::size_t i = 0; i < m_tags.size(); ++i) {
        if (TextAt(m_tags[i].first, text, pos, false))
            return static_cast<int>(i);
    }
    return -1;
}

// The kind is a local copy, so any detected text kind is discarded once the call returns.
int CLanguage::NumberAt(std::string_view text, std::size_t pos, RegexText kind) const
{
    return NumberAt(text, pos, &kind);
}

// When kind is Detect, it is resolved once, on the first pattern that needs the full engine, and
// written back through the pointer so later patterns and the caller reuse it. A pattern is skipped
// when its first byte cannot match, and the first positive length wins.
int CLanguage::NumberAt(std::string_view text, std::size_t pos, RegexText *kind) const
{
    for (std::size_t k = 0; k < m_numbers.size(); ++k) {
        const CSyntaxPattern &p = m_numbers[k];
        if (!p.compiled || (pos < text.size() && !p.compiled->MayStartWith(static_cast<unsigned char>(text[pos]))))
            continue;
        int length = CSimpleNumberPattern::kUnsure;
        // The fast matcher answers when it can; kUnsure hands the case on to the
        // regular-expression engine.
        if (k < m_simpleNumbers.size() && m_simpleNumbers[k])
            length = m_simpleNumbers[k]->MatchAt(text, pos);
        if (length == CSimpleNumberPattern::kUnsure) {
            if (*kind == RegexText::Detect)
                *kind = IsValidUtf8(text) ? RegexText::Utf8 : RegexText::Bytes;
            length = p.compiled->MatchLengthAt(text, pos, *kind);
        }
        if (length > 0)
            return length;
    }
    return 0;
}

// Any byte that does not open a bracket maps to itself: MateOf('<') is '>' and MateOf(')') is ')'.
int CLanguage::MateOf(int c)
{
    static constexpr std::string_view open = "({[<", close = ")}]>";
    std::size_t i = open.find(static_cast<char>(c));
    return i == std::string_view::npos ? c : static_cast<unsigned char>(close[i]);
}

CSyntaxPattern CLanguage::ParsePattern(std::string_view param, bool number) const
{
    CSyntaxPattern p;
    std::size_t last = param.rfind('/');
    // "/abc/i" is a regular expression "abc" with CASELESS. A single leading slash leaves last at
    // 0, so "/abc" is taken as plain text.
    if (param.size() >= 2 && param.front() == '/' && last > 0) {
        p.isRegex = true;
        p.text.assign(param.substr(1, last - 1));
        for (char c : param.substr(last + 1)) {
            switch (ToLower(static_cast<unsigned char>(c))) {
            case 'i': p.options |= PCRE_CASELESS; break;
            case 'm': p.options |= PCRE_MULTILINE; break;
            // Option letters apply in order: "/x/sm" ends with DOTALL and MULTILINE, while "/x/ms"
            // ends with DOTALL only.
            case 's': p.options = (p.options & ~PCRE_MULTILINE) | PCRE_DOTALL; break;
            case 'x': p.options |= PCRE_EXTENDED; break;
            default: break; // other letters mean nothing here
            }
        }
    } else {
        p.isRegex = number; // a number pattern is a regular expression even without slashes
        p.text.assign(param);
    }
    if (p.isRegex) {
        // Tied to the position it is tried at: the anchored option holds every alternative there,
        // which a "^" put in front would not.
        std::string_view text = p.text;
        // p.text keeps the "^"; only the compiled form drops it.
        if (!text.empty() && text.front() == '^')
            text.remove_prefix(1);
        p.compiled = std::make_shared<CRegexPattern>(text, p.options | PCRE_ANCHORED);
    }
    return p;
}

void CLanguage::AddKeywords(std::string_view rest)
{
    std::size_t i = 0;
    auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (i < rest.size()) {
        while (i < rest.size() && isBlank(rest[i]))
            ++i;
        if (i >= rest.size())
            break;
        std::size_t start = i;
        // A word ends at white space or at a "{" that is not escaped (the backslash stays in it).
        while (i < rest.size() && !isBlank(rest[i]) && !(rest[i] == '{' && (i == start || rest[i - 1] != '\\')))
            ++i;
        std::string word(rest.substr(start, i - start));
        std::unique_ptr<SyntaxWordSet> *subs = nullptr;
        if (!word.empty()) {
            // try_emplace keeps an existing entry, so a keyword repeated on later lines adds to
            // its existing sub-words.
            auto it = m_keywords.try_emplace(word).first;
            subs = &it->second;
        }
        if (i < rest.size() && rest[i] == '{') {
            ++i;
            // Sub-words up to a "}" that is not escaped.
            while (i < rest.size()) {
                while (i < rest.size() && isBlank(rest[i]))
                    ++i;
                if (i >= rest.size())
                    break;
                if (rest[i] == '}') {
                    ++i;
                    break;
                }
                std::size_t s = i;
                // `rest[i - 1]` is safe here because a "}" at position s was already handled
                // above, so i > s whenever it is read. E.g. "if{then else} while" gives "if" the
                // sub-words then and else, and gives "while" none.
                while (i < rest.size() && !isBlank(rest[i]) && !(rest[i] == '}' && rest[i - 1] != '\\'))
                    ++i;
                if (subs && i > s) {
                    if (!*subs)
                        *subs = std::make_unique<SyntaxWordSet>();
                    (*subs)->emplace(rest.substr(s, i - s));
                }
            }
        }
    }
}

std::string CLanguage::Define(std::string_view keyword, std::string_view rest)
{
    // Returns "" on success, otherwise a message for the caller to report; the single-byte
    // settings below keep only their first definition.
    std::vector<std::string_view> tokens = SplitBlanks(rest);
    auto is = [&](std::string_view k) { return EqualsNoCase(keyword, k); };
    auto firstChar = [&](std::size_t n) { return static_cast<unsigned char>(tokens[n][0]); };
    auto addWords = [&](SyntaxWordSet &set) {
        for (std::string_view t : tokens)
            set.emplace(t);
    };

    if (is("extension")) {
        for (std::string_view t : tokens)
            m_extensions.push_back(t.front() == '.' ? std::string(t) : "." + std::string(t));
    } else if (is("keyword")) {
        AddKeywords(rest);
    } else if (is("user1") || is("user2") || is("user3")) {
        // keyword[4] is the digit, so "user2" goes to m_user[1].
        addWords(m_user[static_cast<std::size_t>(keyword[4] - '1')]);
    } else if (is("comment")) {
        if (tokens.size() == 1)
            m_lineComments.emplace_back(tokens[0]);
        else if (tokens.size() >= 2)
            m_blockComments.push_back({std::string(tokens[0]), std::string(tokens[1])});
    } else if (is("comment0")) {
        if (!tokens.empty())
            m_comment0.emplace_back(tokens[0]);
    } else if (is("preprocessor")) {
        if (!tokens.empty() && m_prep < 0)
            m_prep = firstChar(0);
    } else if (is("prepquote")) {
        if (!tokens.empty() && m_prepOpen < 0) {
            m_prepOpen = firstChar(0);
            // With one token the same byte both opens and closes; a third string token sets the
            // continuation byte.
            m_prepClose = tokens.size() > 1 ? firstChar(1) : m_prepOpen;
        }
    } else if (is("function")) {
        if (!tokens.empty() && m_function < 0)
            m_function = firstChar(0);
    } else if (is("string")) {
        if (!tokens.empty() && m_string1 < 0) {
            m_string1 = firstChar(0);
            m_string2 = tokens.size() > 1 ? firstChar(1) : m_string1;
            if (tokens.size() > 2)
                m_stringCont = firstChar(2);
        }
    } else if (is("character")) {
        if (!tokens.empty() && m_char1 < 0) {
            m_char1 = firstChar(0);
            m_char2 = tokens.size() > 1 ? firstChar(1) : m_char1;
        }
    } else if (is("escape")) {
        if (!tokens.empty() && m_escape < 0)
            m_escape = firstChar(0);
    } else if (is("startword")) {
        if (!tokens.empty() && !m_startWordSet) {
            m_startWordSet = true;
            for (char c : tokens[0])
                m_wordStart[static_cast<unsigned char>(c)] = true;
        }
    } else if (is("inword")) {
        if (!tokens.empty() && !m_inWordSet) {
            m_inWordSet = true;
            for (char c : tokens[0])
                m_inWord[static_cast<unsigned char>(c)] = true;
        }
    } else if (is("regexp")) {
        if (!tokens.empty() && !m_regexpSet) {
            m_regexpSet = true;
            m_regexDelims.assign(tokens[0]);
            if (tokens.size() > 1) {
                for (char c : tokens[1])
                    m_regexSpecial[static_cast<unsigned char>(c)] = true;
            }
        }
    } else if (is("regexpkeyword")) {
        addWords(m_regexpKeywords);
    } else if (is("regsubkeyword")) {
        addWords(m_regsubKeywords);
    } else if (is("expectregexp")) {
        addWords(m_expectRegexp);
    } else if (is("ignorecase")) {
        m_ignoreCase = true;
    } else if (is("normal")) {
        addWords(m_normal);
    } else if (is("tag")) {
        if (!tokens.empty())
            m_tags.push_back({std::string(tokens[0]), tokens.size() > 1 ? std::string(tokens[1]) : std::string()});
    } else if (is("match")) {
        if (tokens.empty())
            return std::string();
        CMatchEntry entry;
        std::size_t first = 0;
        if (EqualsNoCase(tokens[0], "backwards") || EqualsNoCase(tokens[0], "forwards")) {
            entry.backwards = EqualsNoCase(tokens[0], "backwards");
            first = 1;
        }
        // At most three patterns are read and extra tokens are ignored; a line holding only
        // "backwards" is an error.
        std::size_t count = std::min<std::size_t>(tokens.size() - first, 3);
        if (count == 0)
            return "'match' keyword has missing parameters";
        std::vector<CSyntaxPattern> p;
        for (std::size_t i = 0; i < count; ++i)
            p.push_back(ParsePattern(tokens[first + i], false));
        if (count == 3) {
            entry.opening = std::move(p[0]);
            entry.middle = std::move(p[1]);
            entry.closing = std::move(p[2]);
        } else if (count == 2) {
            entry.middle = std::move(p[0]);
            entry.closing = std::move(p[1]);
        } else {
            // With one pattern it serves as both middle and closing; it is copied before it is
            // moved, so both get it.
            entry.closing = p[0];
            entry.middle = std::move(p[0]);
        }
        m_matches.push_back(std::move(entry));
    } else if (is("number")) {
        std::string error;
        for (std::string_view t : tokens) {
            CSyntaxPattern pattern = ParsePattern(t, true);
            // Kept even when invalid (it never matches); the first fault is reported.
            if (error.empty() && pattern.compiled && !pattern.compiled->IsValid())
                error = "Invalid number pattern \"" + ClipForReport(t) +
                        "\": " + pattern.compiled->ErrorMessage();
            // Every number pattern is kept in order, even a faulty one, which keeps index k
            // aligned with m_simpleNumbers.
            m_numbers.push_back(std::move(pattern));
        }
        return error;
    } else {
        return "\"" + ClipForReport(keyword) + "\" doesn't look like a valid keyword";
    }
    return std::string();
}

void CLanguage::Finish()
{
    auto foldSet = [](SyntaxWordSet &set) {
        SyntaxWordSet folded;
        for (const std::string &w : set)
            folded.insert(ToLowerCopy(w));
        set.swap(folded);
    };
    // Lower-cases every word set and marker so that lookups can use Folded text. Keywords that
    // differ only in case merge: "If{a}" and "IF{B}" become "if" with {a, b}.
    if (m_ignoreCase) {
        SyntaxKeywordMap folded;
        for (auto &[word, subs] : m_keywords) {
            std::unique_ptr<SyntaxWordSet> &target = folded[ToLowerCopy(word)];
            if (subs) {
                if (!target)
                    target = std::make_unique<SyntaxWordSet>();
                for (const std::string &s : *subs)
                    target->insert(ToLowerCopy(s));
            }
        }
        m_keywords.swap(folded);
        for (SyntaxWordSet &set : m_user)
            foldSet(set);
        foldSet(m_regexpKeywords);
        foldSet(m_regsubKeywords);
        foldSet(m_expectRegexp);
        foldSet(m_normal);
        for (std::string &s : m_lineComments)
            ToLowerInPlace(s);
        for (std::string &s : m_comment0)
            ToLowerInPlace(s);
        for (CBlockComment &b : m_blockComments) {
            ToLowerInPlace(b.start);
            ToLowerInPlace(b.end);
        }
    }

    auto longestFirst = [](const auto &a, const auto &b) { return a.size() > b.size(); };
    // Longest first, so "<!--" is tried before "<"; the sort is stable, so markers of equal length
    // keep their definition order.
    std::stable_sort(m_blockComments.begin(), m_blockComments.end(),
                     [](const CBlockComment &a, const CBlockComment &b) { return a.start.size() > b.start.size(); });
    std::stable_sort(m_tags.begin(), m_tags.end(),
                     [](const CTagEntry &a, const CTagEntry &b) { return a.first.size() > b.first.size(); });

    // Entries that are not plain words cannot be found by looking a word up; they are tried as
    // prefixes of the text instead.
    auto isPlainWord = [this](std::string_view w) {
        if (w.empty() || !m_wordStart[static_cast<unsigned char>(w[0])])
            return false;
        return std::all_of(w.begin() + 1, w.end(), [this](char c) { return m_inWord[static_cast<unsigned char>(c)]; });
    };
    auto movePrefixes = [&](auto &map, std::vector<std::string> &prefixes) {
        for (auto it = map.begin(); it != map.end();) {
            std::string_view w = [&]() -> std::string_view {
                if constexpr (std::is_same_v<std::decay_t<decltype(*it)>, std::string>)
                    return *it;
                else
                    return it->first;
            }();
            if (isPlainWord(w)) {
                ++it;
            } else {
                prefixes.emplace_back(w);
                it = map.erase(it);
            }
        }
        // Sorted for the same result whatever the hash order: longest first, then by text.
        std::sort(prefixes.begin(), prefixes.end(), [&](const std::string &a, const std::string &b) {
            return a.size() != b.size() ? longestFirst(a, b) : a < b;
        });
    };
    // Prefix list 0 takes keywords and lists 1 to 3 take user1 to user3, which matches the list
    // index PrefixAt receives.
    movePrefixes(m_keywords, m_prefixes[0]);
    for (std::size_t i = 0; i < 3; ++i)
        movePrefixes(m_user[i], m_prefixes[i + 1]);

    // expectregexp entries that are keywords stay as words. Any other entry, such as "=(", is
    // broken into bytes after which a regular expression may follow, and then removed.
    for (auto it = m_expectRegexp.begin(); it != m_expectRegexp.end();) {
        if (m_keywords.count(*it)) {
            ++it;
            continue;
        }
        for (char c : *it)
            m_regexMayFollow[static_cast<unsigned char>(c)] = true;
        it = m_expectRegexp.erase(it);
    }

    // Each word sets its set's bit in m_wordFlags, and the bit for its length in the mask for its
    // first byte: "if" sets bit 2 of m_wordShapes['i']. Lengths of 63 or more share bit 63.
    auto flag = [this](const auto &words, std::uint16_t bit) {
        for (const auto &entry : words) {
            const std::string &w = [&]() -> const std::string & {
                if constexpr (std::is_same_v<std::decay_t<decltype(entry)>, std::string>)
                    return entry;
                else
                    return entry.first;
            }();
            if (w.empty())
                continue;
            m_wordFlags.Add(w, bit);
            m_wordShapes[static_cast<unsigned char>(w[0])] |= std::uint64_t(1) << std::min<std::size_t>(w.size(), 63);
        }
    };
    flag(m_keywords, InKeywords);
    flag(m_user[0], InUser1);
    flag(m_user[1], InUser2);
    flag(m_user[2], InUser3);
    flag(m_normal, InNormal);
    flag(m_regexpKeywords, InRegexpKeywords);
    flag(m_regsubKeywords, InRegsubKeywords);
    flag(m_expectRegexp, InExpectRegexp);

    // The bytes at which the lexer must look closer than at plain punctuation.
    auto markIn = [this](std::array<bool, 256> &table, int c) {
        if (c >= 0) {
            table[static_cast<unsigned char>(c)] = true;
            // In an ignorecase language both letter cases are marked, because the text is not
            // folded before these tables are read.
            if (m_ignoreCase) {
                table[static_cast<unsigned char>(ToLower(static_cast<unsigned char>(c)))] = true;
                table[static_cast<unsigned char>(ToUpper(static_cast<unsigned char>(c)))] = true;
            }
        }
    };
    auto mark = [&](int c) { markIn(m_tokenStart, c); };
    auto markFirst = [&](const std::string &s) {
        if (!s.empty())
            mark(static_cast<unsigned char>(s[0]));
    };
    // The narrower sets let the lexer skip the comment and prefix look-ups at most token starts.
    auto markFirstIn = [&](std::array<bool, 256> &table, const std::string &s) {
        if (!s.empty())
            markIn(table, static_cast<unsigned char>(s[0]));
    };
    for (const CBlockComment &b : m_blockComments)
        markFirstIn(m_commentStart, b.start);
    for (const std::string &s : m_lineComments)
        markFirstIn(m_commentStart, s);
    for (const std::string &s : m_comment0)
        markFirstIn(m_commentStart, s);
    for (const auto &list : m_prefixes)
        for (const std::string &s : list)
            markFirstIn(m_prefixStart, s);
    mark(m_prep);
    mark(m_prepOpen);
    mark(m_string1);
    mark(m_char1);
    for (char c : m_regexDelims)
        mark(static_cast<unsigned char>(c));
    for (const CBlockComment &b : m_blockComments)
        markFirst(b.start);
    for (const std::string &s : m_lineComments)
        markFirst(s);
    for (const std::string &s : m_comment0)
        markFirst(s);
    for (const CTagEntry &t : m_tags)
        markFirst(t.first);
    for (const auto &list : m_prefixes)
        for (const std::string &s : list)
            markFirst(s);
    // Every byte any number pattern may start with also starts a token.
    for (const CSyntaxPattern &p : m_numbers) {
        for (int c = 0; c < 256; ++c) {
            if (p.compiled && p.compiled->MayStartWith(static_cast<unsigned char>(c)))
                m_tokenStart[static_cast<std::size_t>(c)] = true;
        }
    }

    // Only patterns the engine takes (an invalid one never matches) and without options.
    m_simpleNumbers.clear();
    // m_simpleNumbers is filled index for index with m_numbers, with nullopt where the full engine
    // is needed; NumberAt relies on this alignment.
    for (const CSyntaxPattern &p : m_numbers) {
        const bool plain = p.compiled && p.compiled->IsValid(RegexText::Bytes) && p.options == 0;
        m_simpleNumbers.push_back(plain ? CSimpleNumberPattern::Parse(p.compiled->Pattern()) : std::nullopt);
    }

    for (int i = 0; i < 256; ++i) {
        const auto c = static_cast<unsigned char>(i);
        std::uint8_t cls = 0;
        // SimpleWord and PlainByte go only to bytes that start no token and are not control bytes;
        // the other bits are independent and may combine.
        if (!m_tokenStart[c] && !IsControl(c))
            cls |= m_wordStart[c] ? SimpleWord : PlainByte;
        if (IsPunct(c))
            cls |= PunctByte;
        if (IsSpace(c))
            cls |= SpaceByte;
        if (m_regexMayFollow[c])
            cls |= RegexpAfter;
        m_byteClass[c] = cls;
    }
}

} // namespace zephyrum
