#include "syntax/Lexer.h"

#include "syntax/Language.h"
#include "syntax/LexerStates.h"
#include "syntax/SyntaxText.h"

#include <algorithm>
#include <charconv>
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

void AppendRuns(std::string &out, const std::vector<CColourRun> &runs)
{
    // Runs are formatted by hand: this is the hot path of "zephyrum-tool highlight".
    const auto number = [&out](auto value) {
        char buf[24];
        const auto res = std::to_chars(buf, buf + sizeof buf, value);
        out.append(buf, res.ptr);
    };
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (i > 0)
            out.push_back(' ');
        number(runs[i].start);
        out.push_back('+');
        number(runs[i].length);
        out.push_back(':');
        number(runs[i].colour);
    }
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

} // namespace

CLineState LexMain(std::string_view text, const CLineState &in, const CLanguage &lang, std::vector<CColourRun> *runs)
{
    int state = Normal;
    int commentIndex = 0;
    int expectation = 0;
    int delim = 0, mate = 0;
    if (in.inBlockComment && in.blockCommentIndex >= 0 &&
        static_cast<std::size_t>(in.blockCommentIndex) < lang.BlockComments().size()) {
        state = BlockComment;
        commentIndex = in.blockCommentIndex;
    } else if (in.stringContinues && lang.StringOpen() >= 0) {
        state = String;
    } else {
        state = isRegexState(in.continuingState) ? in.continuingState : static_cast<int>(Normal);
        expectation = in.regexExpectation <= 3 ? in.regexExpectation : 0;
        delim = in.regexDelimiter;
        mate = CLanguage::MateOf(delim);
    }

    const std::size_t n = text.size();
    const int escapeChar = lang.EscapeChar();
    int skip = 0;
    bool escaped = false;
    bool prepQuoteMayFollow = false;
    bool lineHasPrep = false;
    std::ptrdiff_t marked = -1; // the opening character of a string, literal or quoted argument
    bool kindKnown = false;
    RegexText kind = RegexText::Bytes;
    std::string folding;
    RunBuilder builder(runs);

    auto numberAt = [&](std::size_t i) {
        if (!kindKnown) {
            kind = IsValidUtf8(text) ? RegexText::Utf8 : RegexText::Bytes;
            kindKnown = true;
        }
        return lang.NumberAt(text, i, kind);
    };

    // A token begins at column i (state 0 or operator).
    auto tokenStart = [&](std::size_t i, unsigned char c) {
        state = Normal;
        const bool wordStart = lang.IsWordStart(c);
        if (!wordStart && !lang.MayStartToken(c)) {
            if (!IsSpace(c)) {
                expectation = lang.RegexpMayFollow(c) ? 3 : 0;
                if (IsPunct(c))
                    state = Operator;
            }
            return;
        }
        const int block = lang.BlockCommentAt(text, i);
        const bool lineComment =
            expectation != 1 && expectation != 2 && (lang.Comment0At(text, i) || lang.LineCommentAt(text, i));
        int number = -1;
        if (c == lang.PreprocessorChar()) {
            bool claimed = block >= 0 || lineComment;
            if (!claimed && !wordStart) {
                number = numberAt(i);
                claimed = number > 0 || c == lang.StringOpen() || c == lang.CharOpen();
            }
            if (!claimed) {
                lineHasPrep = true;
                state = Prep;
                return;
            }
        }
        if (prepQuoteMayFollow && c == lang.PrepQuoteOpen()) {
            prepQuoteMayFollow = false;
            state = PrepQuote;
            marked = static_cast<std::ptrdiff_t>(i);
            return;
        }
        if (((expectation == 1 || expectation == 2) && lang.IsRegexDelimiter(c)) ||
            (expectation == 3 && static_cast<int>(c) == lang.FirstRegexDelimiter())) {
            state = RegexOpen;
            delim = c;
            mate = CLanguage::MateOf(c);
            if (expectation == 1)
                expectation = 0;
            return;
        }
        if (block >= 0) {
            const CBlockComment &pair = lang.BlockComments()[static_cast<std::size_t>(block)];
            state = BlockComment;
            commentIndex = block;
            expectation = 0;
            // The end token may not overlap the start token: "/*/" stays a comment.
            skip = static_cast<int>(pair.start.size() + pair.end.size()) - 1;
            return;
        }
        if (lineComment) {
            state = LineComment;
            expectation = 0;
            return;
        }
        if (!wordStart) {
            if (number < 0)
                number = numberAt(i);
            if (number > 0) {
                state = Number;
                skip = number - 1;
                return;
            }
            if (c == lang.StringOpen()) {
                state = String;
                expectation = 0;
                marked = static_cast<std::ptrdiff_t>(i);
                return;
            }
            if (c == lang.CharOpen()) {
                state = CharLit;
                expectation = 0;
                marked = static_cast<std::ptrdiff_t>(i);
                return;
            }
            // Listed words that do not begin like a word ("@end", "<?php") are found as prefixes.
            for (int list = 0; list < 4; ++list) {
                if (int length = lang.PrefixAt(list, text, i)) {
                    state = Keyword + list;
                    skip = length - 1;
                    expectation = 0;
                    return;
                }
            }
            if (!IsSpace(c)) {
                expectation = lang.RegexpMayFollow(c) ? 3 : 0;
                if (IsPunct(c))
                    state = Operator;
            }
            return;
        }
        // A word: this character and the in-word characters after it.
        std::size_t end = i + 1;
        while (end < n && lang.IsInWord(static_cast<unsigned char>(text[end])))
            ++end;
        const std::size_t length = std::min(end - i, MaxWord);
        const std::string_view word = lang.Folded(text.substr(i, length), folding);
        const std::uint16_t flags = lang.WordFlags(word);
        expectation = (flags & CLanguage::InExpectRegexp) ? 3 : 0;
        int prefix = 0;
        if (flags & CLanguage::InKeywords) {
            state = Keyword;
            if (flags & CLanguage::InRegexpKeywords)
                expectation = 1;
            if (flags & CLanguage::InRegsubKeywords)
                expectation = 2;
        } else if (flags & CLanguage::InUser1) {
            state = User1;
        } else if (flags & CLanguage::InUser2) {
            state = User2;
        } else if (flags & CLanguage::InUser3) {
            state = User3;
        } else if (flags & CLanguage::InNormal) {
            state = Normal;
        } else if ((prefix = lang.PrefixAt(0, text, i)) > 0) {
            state = Keyword;
        } else if ((prefix = lang.PrefixAt(1, text, i)) > 0) {
            state = User1;
        } else if ((prefix = lang.PrefixAt(2, text, i)) > 0) {
            state = User2;
        } else if ((prefix = lang.PrefixAt(3, text, i)) > 0) {
            state = User3;
        } else if (lineHasPrep) {
            state = Word;
        } else {
            std::size_t next = end;
            while (next < n && IsBlank(static_cast<unsigned char>(text[next])))
                ++next;
            if (next < n && static_cast<unsigned char>(text[next]) == lang.FunctionChar()) {
                state = Function;
            } else if (length >= 2 || IsLetter(c) || IsDigit(c)) {
                state = Word;
            } else {
                state = IsPunct(c) ? Operator : Normal;
                return;
            }
        }
        // The rest of the word (or listed prefix) is already classified.
        skip = prefix > 0 ? prefix - 1 : static_cast<int>(length) - 1;
    };

    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const bool wasEscaped = escaped;
        escaped = false;
        if (skip > 0) {
            --skip;
        } else if (IsControl(c)) {
            if (isWordLike(state))
                state = Normal;
        } else {
            if (state == Number || (state >= Keyword && state <= Word && !lang.IsInWord(c)))
                state = Normal;
            switch (state) {
            case Normal:
            case Operator:
                tokenStart(i, c);
                if (state == LineComment) {
                    // Nothing ends a line comment but the line end.
                    builder.Add(static_cast<int>(i), ColourOf(LineComment));
                    i = n;
                    continue;
                }
                break;
            case Prep:
                if (lang.IsWordStart(c))
                    state = PrepWord;
                break;
            case PrepWord:
                if (!lang.IsInWord(c)) {
                    prepQuoteMayFollow = true;
                    state = IsPunct(c) ? Operator : Normal;
                }
                break;
            case Regex:
            case Replacement:
                if (static_cast<int>(c) == mate && !wasEscaped)
                    state = RegexDelim;
                break;
            case RegexOpen:
                state = static_cast<int>(c) == mate ? RegexDelim : Regex;
                break;
            case RegexDelim:
                if (expectation == 2) {
                    // A substitution goes on with its replacement.
                    if (mate != delim) {
                        if (static_cast<int>(c) != delim) {
                            expectation = 0;
                            state = Replacement;
                        }
                    } else {
                        expectation = 0;
                        state = static_cast<int>(c) == delim ? RegexDelim : Replacement;
                    }
                } else {
                    state = IsPunct(c) ? Operator : Normal;
                }
                break;
            default:
                break;
            }
        }

        int item = ColourOf(state);
        if ((state == Regex || state == Replacement) && !wasEscaped && lang.IsRegexSpecial(c))
            item = ColourOf(RegexSpecial);
        builder.Add(static_cast<int>(i), item);

        const auto here = static_cast<std::ptrdiff_t>(i);
        switch (state) {
        case String:
            if (static_cast<int>(c) == lang.StringClose() && here != marked && !wasEscaped)
                state = Normal;
            break;
        case CharLit:
            if (static_cast<int>(c) == lang.CharClose() && here != marked && !wasEscaped)
                state = Normal;
            break;
        case BlockComment:
            if (skip == 0 && lang.BlockCommentEndsAt(commentIndex, text, i))
                state = Normal;
            break;
        case PrepQuote:
            if (static_cast<int>(c) == lang.PrepQuoteClose() && here != marked)
                state = Normal;
            break;
        default:
            break;
        }
        if ((state == String || state == CharLit || state == Regex || state == Replacement) &&
            static_cast<int>(c) == escapeChar && !wasEscaped)
            escaped = true;
    }
    builder.Finish(static_cast<int>(n));

    CLineState out;
    if (!CarryCommentOrString(out, state, commentIndex, text, lang)) {
        out.regexExpectation = static_cast<std::uint16_t>(expectation);
        if (isRegexState(state)) {
            out.continuingState = static_cast<std::int16_t>(state);
            out.regexDelimiter = static_cast<std::uint8_t>(delim);
        }
    }
    return out;
}

} // namespace lexer

} // namespace zephyrum
