#pragma once
// Searching a text for a literal pattern, with or without regard to case, fast enough for a
// document of hundreds of megabytes: the scan looks for the rarest byte of the pattern with
// memchr-like loops and compares the pattern only where that byte occurs; nothing is lowered or
// copied. Text is read as UTF-8 where it is valid and byte by byte where it is not: a match never
// starts or ends inside a valid sequence, and without regard to case two characters are equal
// when their simple case folds are (so "É" finds "é", "K" finds the Kelvin sign); bytes that are
// not valid UTF-8 equal only themselves.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zephyrum {

class CPlainMatcher {
public:
    // `text`, when given, is the text to be searched: the anchor is then the pattern byte that is
    // rarest in a sample of it, rather than in text in general.
    CPlainMatcher(std::string_view pattern, bool ignoreCase, std::string_view text = {});

    // The first match that starts at or after `from` and ends at or before `to`.
    bool findForward(std::string_view text, std::size_t from, std::size_t to, std::size_t &start,
                     std::size_t &end) const;
    // The last match that starts between `from` and `lastStart` (both included) and ends at or
    // before `to`.
    bool findBackward(std::string_view text, std::size_t from, std::size_t lastStart, std::size_t to,
                      std::size_t &start, std::size_t &end) const;

private:
    // One character of the pattern: its folded code (or the stray byte, marked), its bytes.
    struct Unit {
        std::uint32_t key = 0;
        std::size_t offset = 0;
        std::size_t bytes = 1;
    };
    enum class Mode { Exact, AsciiFold, Fold };

    // Where the match around an anchor byte at `at` begins and ends; false when it does not.
    bool matchAround(std::string_view text, std::size_t at, std::size_t to, std::size_t &start,
                     std::size_t &end) const;
    bool matchExactAt(std::string_view text, std::size_t pos, std::size_t to) const;
    // The next / previous byte of the anchor's set in [from, to) (npos when none).
    std::size_t nextAnchor(std::string_view text, std::size_t from, std::size_t to) const;
    std::size_t prevAnchor(std::string_view text, std::size_t from, std::size_t to) const;

    std::string m_pattern;
    Mode m_mode = Mode::Exact;
    std::vector<Unit> m_units;
    std::size_t m_anchorUnit = 0;             // Fold: the unit the anchor bytes start
    std::size_t m_anchorOffset = 0;           // Exact and AsciiFold: the byte of the pattern used as anchor
    std::size_t m_pairOffset = 0;             // Exact: a second byte of the pattern checked with the anchor
    bool m_hasPair = false;
    std::vector<unsigned char> m_anchorBytes; // the bytes the anchor may be in the text
    std::array<bool, 256> m_isAnchor{};
};

// The fold used for comparing characters without regard to case.
char32_t foldCase(char32_t code);

} // namespace zephyrum
