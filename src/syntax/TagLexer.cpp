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

} // namespace

CLineState LexTags(std::string_view text, const CLineState &in, const CLanguage &lang, std::vector<CColourRun> *runs)
{
    const std::vector<CTagEntry> &tags = lang.Tags();
    int state = Normal;
    int commentIndex = 0;
    int tag = in.tagIndexPlusOne <= tags.size() ? in.tagIndexPlusOne : 0; // 0: outside a tag
    std::string tagName;
    if (tag > 0)
        tagName.assign(in.tagName());
    if (in.inBlockComment && in.blockCommentIndex >= 0 &&
        static_cast<std::size_t>(in.blockCommentIndex) < lang.BlockComments().size()) {
        state = BlockComment;
        commentIndex = in.blockCommentIndex;
    } else if (in.stringContinues && lang.StringOpen() >= 0) {
        state = String;
    }

    const std::size_t n = text.size();
    int skip = 0;
    bool escaped = false;
    std::ptrdiff_t marked = -1;
    std::string folding;
    RunBuilder builder(runs);

    // The word at i, at most MaxWord characters of it, as the word maps hold it.
    auto wordAt = [&](std::size_t i, std::size_t &length) {
        std::size_t end = i + 1;
        while (end < n && lang.IsInWord(static_cast<unsigned char>(text[end])))
            ++end;
        length = std::min(end - i, MaxWord);
        return lang.Folded(text.substr(i, length), folding);
    };

    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const bool wasEscaped = escaped;
        escaped = false;
        if (skip > 0) {
            --skip;
        } else if (IsControl(c)) {
            if (isTagWordLike(state))
                state = Normal;
        } else {
            if (endsAtNonWord(state) && !lang.IsInWord(c))
                state = Normal;
            if (state == TagDelim && tag == 0)
                state = Normal; // after a closing delimiter
            const bool tokenState = state == Normal || state == Operator || state == Error;
            if (tokenState && tag == 0) {
                int block = lang.BlockCommentAt(text, i);
                int entry = -1;
                if (block >= 0) {
                    const CBlockComment &pair = lang.BlockComments()[static_cast<std::size_t>(block)];
                    state = BlockComment;
                    commentIndex = block;
                    skip = static_cast<int>(pair.start.size() + pair.end.size()) - 1;
                } else if (lang.Comment0At(text, i) || lang.LineCommentAt(text, i)) {
                    state = LineComment;
                } else if ((entry = lang.TagAt(text, i)) >= 0) {
                    const CTagEntry &t = tags[static_cast<std::size_t>(entry)];
                    state = TagDelim;
                    // An entry without a closing token is a delimiter on its own.
                    tag = t.second.empty() ? 0 : entry + 1;
                    tagName.clear();
                    skip = static_cast<int>(t.first.size()) - 1;
                }
            } else if (tokenState) {
                const std::string &close = tags[static_cast<std::size_t>(tag - 1)].second;
                if (i + 1 >= close.size() && text.substr(i + 1 - close.size(), close.size()) == close) {
                    state = TagDelim;
                    tag = 0;
                    tagName.clear();
                } else if (lang.IsWordStart(c)) {
                    std::size_t length = 0;
                    std::string_view word = wordAt(i, length);
                    int prefix = 0;
                    if (lang.IsSubWord(tagName, word))
                        state = TagAttribute;
                    else if (lang.IsNormal(word))
                        state = Normal;
                    else if ((prefix = lang.PrefixAt(1, text, i)) > 0)
                        state = TagKeyword;
                    skip = prefix > 0 ? prefix - 1 : static_cast<int>(length) - 1;
                } else if (static_cast<int>(c) == lang.StringOpen()) {
                    state = String;
                    marked = static_cast<std::ptrdiff_t>(i);
                } else if (static_cast<int>(c) == lang.CharOpen()) {
                    state = CharLit;
                    marked = static_cast<std::ptrdiff_t>(i);
                }
            } else if (state == TagDelim) {
                // The tag name right after the opening delimiter.
                if (lang.IsWordStart(c)) {
                    std::size_t length = 0;
                    std::string_view word = wordAt(i, length);
                    int prefix = 0;
                    if (lang.IsKeyword(word)) {
                        state = TagKeyword;
                        tagName.assign(word);
                    } else if (lang.IsNormal(word)) {
                        state = Normal;
                    } else if ((prefix = lang.PrefixAt(0, text, i)) > 0) {
                        state = TagKeyword;
                    } else {
                        state = Error;
                    }
                    skip = prefix > 0 ? prefix - 1 : static_cast<int>(length) - 1;
                } else {
                    state = Error;
                }
            }
        }

        builder.Add(static_cast<int>(i), ColourOf(state));

        const auto here = static_cast<std::ptrdiff_t>(i);
        if (state == String && static_cast<int>(c) == lang.StringClose() && here != marked && !wasEscaped)
            state = Normal;
        else if (state == CharLit && static_cast<int>(c) == lang.CharClose() && here != marked && !wasEscaped)
            state = Normal;
        else if (state == BlockComment && skip == 0 && lang.BlockCommentEndsAt(commentIndex, text, i))
            state = Normal;
        if ((state == String || state == CharLit) && c == '\\' && !wasEscaped)
            escaped = true;
    }
    builder.Finish(static_cast<int>(n));

    CLineState out;
    CarryCommentOrString(out, state, commentIndex, text, lang);
    if (tag > 0) {
        out.tagIndexPlusOne = static_cast<std::uint16_t>(tag);
        out.setTagName(tagName);
    }
    return out;
}

} // namespace lexer

} // namespace zephyrum
