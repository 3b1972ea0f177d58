/*
 * Parses a small subset of regular expression syntax (printable ASCII literals, bracket classes,
 * groups with alternatives, greedy quantifiers) into nodes, and matches it at a position with its
 * own backtracking matcher. Parse gives no value for anything outside the subset, so such patterns
 * are left to the full engine. Matcher tries the leftmost alternative first and the largest repeat
 * count first. It gives up with kUnsure once a small step budget is spent.
 */
#include "syntax/SimpleNumberPattern.h"

namespace zephyrum {

namespace {

// Steps (bytes taken and tries) a match may take before the engine is asked instead: numbers are
// short, and the engine's own step limits are far above this.
constexpr int kStepBudget = 200;
// Counts in {n,m} past this are left to the engine.
constexpr int kLargestCount = 1000;

bool isAsciiPunct(char c)
{
    // Printable ASCII other than letters and digits. Only these may follow a backslash, so escapes
    // such as \d or \n are refused.
    const auto b = static_cast<unsigned char>(c);
    return b > ' ' && b < 0x7F && !(b >= '0' && b <= '9') && !(b >= 'a' && b <= 'z') && !(b >= 'A' && b <= 'Z');
}

} // namespace

struct CSimpleNumberPattern::Parser {
    std::string_view text;
    std::size_t at = 0;

    bool done() const { return at >= text.size(); }
    char peek() const { return text[at]; }

    // One character of a literal or class: plain printable ASCII, or an escaped punctuation mark.
    bool literal(char &out)
    {
        if (done())
            return false;
        char c = text[at++];
        if (c == '\\') {
            if (done() || !isAsciiPunct(text[at]))
                return false;
            c = text[at++];
        }
        const auto b = static_cast<unsigned char>(c);
        // Control bytes and bytes of 0x7F or above are refused, so every bit set in a node lies
        // below 128.
        if (b < ' ' || b >= 0x7F)
            return false;
        out = c;
        return true;
    }

    static void add(Node &node, unsigned char lo, unsigned char hi)
    {
        // Sets bit c of a 128-bit set held in 64-bit words: word c >> 6, bit c & 63. For example,
        // '5' (0x35) is bit 53 of word 0.
        for (unsigned c = lo; c <= hi; ++c)
            node.set[c >> 6] |= std::uint64_t(1) << (c & 63);
    }

    bool charClass(Node &node)
    {
        ++at; // [
        // Negated classes ([^...]) and an empty class are refused, as is a '[' inside a class.
        if (done() || peek() == '^' || peek() == ']')
            return false;
        while (!done() && peek() != ']') {
            char lo = 0, hi = 0;
            if (peek() == '[' || !literal(lo))
                return false;
            hi = lo;
            // A '-' makes a range only when something other than ']' follows it, so [+-] holds '+'
            // and '-' as literals.
            if (at + 1 < text.size() && peek() == '-' && text[at + 1] != ']') {
                ++at;
                if (peek() == '[' || !literal(hi) || hi < lo)
                    return false;
            }
            add(node, static_cast<unsigned char>(lo), static_cast<unsigned char>(hi));
        }
        if (done())
            return false;
        ++at; // ]
        return true;
    }

    bool number(int &out)
    {
        const std::size_t start = at;
        out = 0;
        // Digits are taken only while the value is at most kLargestCount. For example, {5000}
        // reads 5, 50, 500 and 5000, and then fails.
        while (!done() && peek() >= '0' && peek() <= '9' && out <= kLargestCount)
            out = out * 10 + (text[at++] - '0');
        return at > start && out <= kLargestCount;
    }

    bool quantifier(Node &node)
    {
        if (done())
            return true;
        switch (peek()) {
        case '?': node.min = 0; node.max = 1; break;
        case '*': node.min = 0; node.max = -1; break;
        case '+': node.min = 1; node.max = -1; break;
        case '{': {
            ++at;
            if (!number(node.min))
                return false;
            node.max = node.min;
            if (!done() && peek() == ',') {
                ++at;
                node.max = -1;
                // {n,} leaves max at -1 (unbounded). {n,m} needs m >= n, so {3,2} is refused.
                if (!done() && peek() != '}' && (!number(node.max) || node.max < node.min))
                    return false;
            }
            if (done() || peek() != '}')
                return false;
            break;
        }
        default:
            return true;
        }
        ++at;
        // Lazy and possessive forms are not taken; a group may only be optional.
        if (!done() && (peek() == '?' || peek() == '+'))
            return false;
        return node.alternatives.empty() || (node.min == 0 && node.max == 1);
    }

    bool sequence(Sequence &out)
    {
        while (!done() && peek() != '|' && peek() != ')') {
            Node node;
            const char c = peek();
            if (c == '(') {
                ++at;
                // Any group starting with '?' (non-capturing, lookaround, named) is refused.
                if (!done() && peek() == '?')
                    return false;
                if (!alternatives(node.alternatives) || done() || peek() != ')')
                    return false;
                ++at;
            } else if (c == '[') {
                if (!charClass(node))
                    return false;
            } else if (c == '.' || c == '^' || c == '$' || c == '*' || c == '+' || c == '?' || c == '{' ||
                       c == '}' || c == ']') {
                // Dot, anchors, and quantifier or brace characters with nothing to apply to are
                // outside the subset.
                return false;
            } else {
                char lit = 0;
                if (!literal(lit))
                    return false;
                add(node, static_cast<unsigned char>(lit), static_cast<unsigned char>(lit));
            }
            if (!quantifier(node))
                return false;
            out.push_back(std::move(node));
        }
        return true;
    }

    bool alternatives(std::vector<Sequence> &out)
    {
        for (;;) {
            // Each '|' starts a new sequence. An empty alternative, as in (a|), is accepted and
            // matches nothing.
            out.emplace_back();
            if (!sequence(out.back()))
                return false;
            if (done() || peek() != '|')
                return true;
            ++at;
        }
    }
};

std::optional<CSimpleNumberPattern> CSimpleNumberPattern::Parse(std::string_view pattern)
{
    Parser parser{pattern};
    Node top;
    // The whole pattern must be consumed: a stray ')' ends alternatives early and leaves done()
    // false.
    if (pattern.empty() || !parser.alternatives(top.alternatives) || !parser.done())
        return std::nullopt;
    CSimpleNumberPattern out;
    // The top level is a one-node sequence whose alternatives are the pattern's, so matching
    // starts from m_top at index 0.
    out.m_top.push_back(std::move(top));
    return out;
}

// Backtracking in the engine's order. A group goes on, once one of its alternatives matched, with
// what follows it: that is the continuation handed down.
struct CSimpleNumberPattern::Matcher {
    // A chain of places to resume once nested groups have matched: the sequence and index after a
    // group, then the one outside it.
    struct Continuation {
        const Sequence *sequence;
        std::size_t index;
        const Continuation *next;
    };

    std::string_view text;
    int steps = 0;

    static bool inSet(const Node &node, char byte)
    {
        const auto c = static_cast<unsigned char>(byte);
        return c < 128 && ((node.set[c >> 6] >> (c & 63)) & 1);
    }

    // The end of the first match of sequence[index...] then the continuation from pos, -1 for
    // none, kUnsure when the steps ran out.
    long match(const Sequence &sequence, std::size_t index, std::size_t pos, const Continuation *then)
    {
        // Every call counts a step, which also bounds the recursion depth by kStepBudget.
        if (++steps > kStepBudget)
            return kUnsure;
        // Characters that must be there once each leave nothing to go back to: taken in a loop.
        for (; index < sequence.size(); ++index, ++pos) {
            const Node &node = sequence[index];
            if (node.min != 1 || node.max != 1 || !node.alternatives.empty())
                break;
            if (pos >= text.size() || !inSet(node, text[pos]))
                return -1;
        }
        if (index == sequence.size())
            return then ? match(*then->sequence, then->index, pos, then->next) : static_cast<long>(pos);
        const Node &node = sequence[index];
        if (!node.alternatives.empty()) {
            const Continuation after{&sequence, index + 1, then};
            // Alternatives are tried in order, each followed by the rest of the pattern, and the
            // first full match wins. An optional group is skipped only when no alternative leads
            // to a match.
            for (const Sequence &alternative : node.alternatives) {
                if (const long end = match(alternative, 0, pos, &after); end != -1)
                    return end;
            }
            return node.min == 0 ? match(sequence, index + 1, pos, then) : -1;
        }
        std::size_t count = 0;
        // An unbounded repeat may take up to the rest of the text.
        const std::size_t most = node.max < 0 ? text.size() - pos : static_cast<std::size_t>(node.max);
        while (count < most && pos + count < text.size() && inSet(node, text[pos + count]))
            ++count;
        // Each byte taken also counts as a step, so a run of about 200 or more matching bytes ends
        // in kUnsure.
        steps += static_cast<int>(count);
        // n goes from count down to min. For example, [0-9]+ on "123x" tries ends at 3, 2 and then
        // 1 bytes before returning -1.
        for (std::size_t n = count + 1; n-- > static_cast<std::size_t>(node.min);) {
            if (const long end = match(sequence, index + 1, pos + n, then); end != -1)
                return end;
        }
        return -1;
    }
};

int CSimpleNumberPattern::MatchAt(std::string_view text, std::size_t pos) const
{
    if (pos > text.size())
        return -1;
    Matcher matcher{text};
    const long end = matcher.match(m_top, 0, pos, nullptr);
    // A negative result from match is passed on as it is; otherwise the result is the length of
    // the match from pos.
    if (end < 0)
        return static_cast<int>(end);
    return static_cast<int>(static_cast<std::size_t>(end) - pos);
}

} // namespace zephyrum
