#pragma once
// Number patterns of the common simple form, matched without the regular expression engine:
// literal ASCII characters and ASCII classes, with ?, *, +, {n}, {n,} and {n,m}, in groups with
// alternatives that may be optional. Such a pattern is matched by backtracking in the engine's
// own order (greedy repeats, alternatives left to right), so the length found is the engine's.
// Anything else (escapes for character types, negated classes, lookaround, anchors, options,
// repeated groups) is not taken: the caller keeps to the engine for it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace zephyrum {

class CSimpleNumberPattern {
public:
    // The pattern (as given, a leading "^" already taken off), or nothing when it is not of the
    // simple form.
    static std::optional<CSimpleNumberPattern> Parse(std::string_view pattern);

    // What MatchAt gives when the match took more steps than it may (the engine has limits of
    // its own that a long backtracking match can run into): ask the engine.
    static constexpr int kUnsure = -2;
    // Length of the match at `pos` (0 for an empty one), -1 when there is none, or kUnsure.
    int MatchAt(std::string_view text, std::size_t pos) const;

private:
    struct Node;
    using Sequence = std::vector<Node>;
    struct Node {
        std::array<std::uint64_t, 2> set{}; // a class of ASCII bytes; empty for a group
        std::vector<Sequence> alternatives; // a group's, tried left to right
        int min = 1;
        int max = 1; // -1: no limit
    };
    struct Parser;
    struct Matcher;

    Sequence m_top;
};

} // namespace zephyrum
