#pragma once
// The counts the Properties dialog shows: characters, words and lines of a document's text.
#include <cstdint>
#include <string>
#include <string_view>

namespace zephyrum {

struct TextCounts {
    std::int64_t chars = 0; // characters, a line end counting as one
    std::int64_t words = 0; // runs of characters between white space, as `wc -w` counts them
};

// Counts `text`: lines joined by single line feeds. A UTF-8 sequence is one character; so is a
// stray byte that cannot start one only when it does not continue another (counting bytes that
// are not continuation bytes is exact for valid text and never more than the bytes for any text).
TextCounts countText(std::string_view text);

// "1,234 Chars / 210 Words / 12 Lines".
std::string countsText(const TextCounts &counts, std::int64_t lines);

} // namespace zephyrum
