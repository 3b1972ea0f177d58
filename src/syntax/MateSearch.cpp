/*
 * Finds the partner of the token at the caret by trying the language's match entries in order and
 * taking the first whose middle, closing or opening token starts exactly at the caret. That entry
 * sets the direction, the tokens being sought (targets) and the tokens that open one more level
 * (nesters); entries without an opening that seek the same token add theirs. The scan then walks
 * byte by byte towards lastLine or firstLine, keeping a depth count, until it meets a target at
 * depth zero.
 */
#include "syntax/MateSearch.h"

#include "syntax/Language.h"
#include "syntax/SyntaxText.h"

#include <memory>
#include <string>
#include <vector>

namespace zephyrum {

namespace {

// One token of the search: literal text, or a regular expression tried at each position.
struct Token {
    std::string text;
    bool isRegex = false;
    std::shared_ptr<CRegexPattern> compiled;

    // Compares only kind and text, ignoring `compiled`, so equal tokens from different entries
    // count as one in addUnique.
    bool SameAs(const Token &other) const { return isRegex == other.isRegex && text == other.text; }
};

Token tokenFrom(const CSyntaxPattern &p)
{
    Token t;
    t.text = p.text;
    t.isRegex = p.isRegex;
    t.compiled = p.compiled;
    return t;
}

// A token with the groups of the opening match put in for $n and $&; in a regular expression the
// group texts stand for themselves.
Token substituted(const CSyntaxPattern &p, const SubMatchList &groups)
{
    Token t;
    t.isRegex = p.isRegex;
    SubMatchList quoted = groups;
    if (p.isRegex) {
        for (std::string &g : quoted)
            g = QuoteLiteral(g);
    }
    // Example: closing text "</$1>" with group 1 "div" gives "</div>". $& is group 0, the whole
    // opening match. A group number past the list, such as $9 with three groups, adds nothing.
    std::string text;
    for (std::size_t i = 0; i < p.text.size();) {
        char c = p.text[i];
        if (c == '$' && i + 1 < p.text.size() && p.text[i + 1] == '&') {
            if (!quoted.empty())
                text += quoted[0];
            i += 2;
        } else if (c == '$' && i + 1 < p.text.size() && syntaxtext::IsDigit(static_cast<unsigned char>(p.text[i + 1]))) {
            std::size_t j = i + 1, n = 0;
            // Digits stop adding once n reaches 1000, and the loop below skips the rest, so a long
            // run such as $123456 cannot overflow and names no group.
            while (j < p.text.size() && syntaxtext::IsDigit(static_cast<unsigned char>(p.text[j])) && n < 1000)
                n = n * 10 + static_cast<std::size_t>(p.text[j++] - '0');
            while (j < p.text.size() && syntaxtext::IsDigit(static_cast<unsigned char>(p.text[j])))
                ++j;
            if (n < quoted.size())
                text += quoted[n];
            i = j;
        } else {
            text += c;
            ++i;
        }
    }
    t.text = std::move(text);
    if (t.isRegex) {
        std::string_view body = t.text;
        // The leading ^ is dropped because PCRE_ANCHORED already ties the match to the position it
        // is tried at.
        if (!body.empty() && body.front() == '^')
            body.remove_prefix(1);
        t.compiled = std::make_shared<CRegexPattern>(body, p.options | PCRE_ANCHORED);
    }
    return t;
}

// Length of the token at `pos` of `text`, 0 when it is not there.
int tokenAt(const Token &t, const CLanguage &lang, std::string_view text, std::size_t pos,
            RegexText kind = RegexText::Detect)
{
    if (t.isRegex) {
        if (!t.compiled)
            return 0;
        // A zero or negative length counts as no token, so an empty regex match never becomes one.
        int length = t.compiled->MatchLengthAt(text, pos, kind);
        return length > 0 ? length : 0;
    }
    // An empty literal never matches, and neither does a literal that would run past the end of
    // the line.
    if (t.text.empty() || pos > text.size() || text.size() - pos < t.text.size())
        return 0;
    std::string_view here = text.substr(pos, t.text.size());
    bool same = lang.IgnoreCase() ? syntaxtext::EqualsNoCase(here, t.text) : here == t.text;
    return same ? static_cast<int>(t.text.size()) : 0;
}

void addUnique(std::vector<Token> &list, const Token &t)
{
    for (const Token &have : list) {
        if (have.SameAs(t))
            return;
    }
    list.push_back(t);
}

} // namespace

bool FindMate(const CLanguage &lang, const std::function<std::string_view(int)> &line, int firstLine, int lastLine,
              RegexPos caret, CMate &mate)
{
    // A caret on a line outside the range, or past its line's end, gives false before any entry is
    // tried.
    if (caret.line < firstLine || caret.line > lastLine || caret.col < 0)
        return false;
    const std::string_view caretText = line(caret.line);
    const auto caretCol = static_cast<std::size_t>(caret.col);
    if (caretCol > caretText.size())
        return false;

    std::vector<Token> targets, nesters;
    bool forwards = true;
    int tokenLength = 0;
    const std::vector<CMatchEntry> &entries = lang.MatchEntries();
    std::size_t first = entries.size();
    // The loop stops at the first entry that applies, so an earlier entry wins when several match
    // at the caret.
    for (std::size_t e = 0; e < entries.size() && first == entries.size(); ++e) {
        const CMatchEntry &entry = entries[e];
        // An entry with no opening pairs a middle token with a closing one. On the middle, the
        // search goes forwards for the closing; on the closing, it goes backwards for the middle.
        if (entry.opening.empty()) {
            Token middle = tokenFrom(entry.middle), closing = tokenFrom(entry.closing);
            if ((tokenLength = tokenAt(middle, lang, caretText, caretCol)) > 0) {
                forwards = true;
                targets.push_back(closing);
                nesters.push_back(middle);
                first = e;
            } else if ((tokenLength = tokenAt(closing, lang, caretText, caretCol)) > 0) {
                forwards = false;
                targets.push_back(middle);
                nesters.push_back(closing);
                first = e;
            }
        } else {
            SubMatchList groups;
            std::string_view body = entry.opening.text;
            if (!body.empty() && body.front() == '^')
                body.remove_prefix(1);
            // A literal opening is quoted whole into a regular expression, so that both kinds go
            // through Find and yield groups for substitution.
            std::string pattern = entry.opening.isRegex ? std::string(body) : QuoteLiteral(entry.opening.text);
            CRegexPattern opening(pattern, entry.opening.options | PCRE_ANCHORED);
            int s = 0, end = 0;
            // The match must start at the caret itself and be non-empty. A match found further
            // along the line does not count.
            if (opening.Find(caretText, caretCol, 0, RegexText::Detect, &groups, &s, &end) &&
                static_cast<std::size_t>(s) == caretCol && end > s) {
                tokenLength = end - s;
                forwards = !entry.backwards;
                Token middle = substituted(entry.middle, groups), closing = substituted(entry.closing, groups);
                targets.push_back(forwards ? closing : middle);
                nesters.push_back(forwards ? middle : closing);
                first = e;
            }
        }
    }
    if (first == entries.size())
        return false;
    // Related constructs that end in the same token nest together.
    for (std::size_t e = 0; e < entries.size(); ++e) {
        // Example: when two entries without an opening close with the same token, starting from
        // one's middle also lets the other's middle open a level. That level's closing is then not
        // taken as the mate.
        const CMatchEntry &entry = entries[e];
        if (e == first || !entry.opening.empty())
            continue;
        Token target = tokenFrom(forwards ? entry.closing : entry.middle);
        if (target.SameAs(tokenFrom(forwards ? entries[first].closing : entries[first].middle))) {
            addUnique(targets, target);
            addUnique(nesters, tokenFrom(forwards ? entry.middle : entry.closing));
        }
    }

    mate.tokenStart = caret;
    mate.tokenEnd = RegexPos{caret.line, caret.col + tokenLength};
    mate.forwards = forwards;
    // True for a UTF-8 continuation byte (10xxxxxx), which never starts a character.
    auto isContinuation = [](std::string_view text, std::size_t pos) {
        return pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80;
    };

    int depth = 0;
    // Tests one position: true when the mate is there.
    auto visit = [&](int lineNo, std::string_view text, std::size_t pos, RegexText kind) {
        // A target at depth zero is the mate; deeper, it closes one level. The nester test still
        // runs after a target has closed a level, so a position matching both leaves the depth
        // unchanged.
        for (const Token &t : targets) {
            if (int length = tokenAt(t, lang, text, pos, kind)) {
                if (depth == 0) {
                    mate.mateStart = RegexPos{lineNo, static_cast<int>(pos)};
                    mate.mateEnd = RegexPos{lineNo, static_cast<int>(pos) + length};
                    return true;
                }
                --depth;
                break;
            }
        }
        for (const Token &t : nesters) {
            if (tokenAt(t, lang, text, pos, kind)) {
                ++depth;
                break;
            }
        }
        return false;
    };

    if (forwards) {
        // The forward scan starts after the first character at the caret, skipping its
        // continuation bytes.
        std::size_t pos = caretCol + 1;
        while (isContinuation(caretText, pos))
            ++pos;
        for (int n = caret.line; n <= lastLine; ++n) {
            std::string_view text = n == caret.line ? caretText : line(n);
            // A line that is not valid UTF-8 is searched as bytes, where every byte is a candidate
            // start. In a UTF-8 line, continuation bytes are skipped.
            const RegexText kind = IsValidUtf8(text) ? RegexText::Utf8 : RegexText::Bytes;
            for (std::size_t p = n == caret.line ? pos : 0; p < text.size(); ++p) {
                if (!(kind == RegexText::Utf8 && isContinuation(text, p)) && visit(n, text, p, kind))
                    return true;
            }
        }
    } else {
        for (int n = caret.line; n >= firstLine; --n) {
            std::string_view text = n == caret.line ? caretText : line(n);
            const RegexText kind = IsValidUtf8(text) ? RegexText::Utf8 : RegexText::Bytes;
            // Backwards, the caret line is searched from the byte before the caret and every other
            // line from its end; the depth carries over from line to line.
            std::size_t p = n == caret.line ? caretCol : text.size();
            while (p > 0) {
                --p;
                if (!(kind == RegexText::Utf8 && isContinuation(text, p)) && visit(n, text, p, kind))
                    return true;
            }
        }
    }
    return false;
}

} // namespace zephyrum
