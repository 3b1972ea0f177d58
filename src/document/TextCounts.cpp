/*
 * Counts characters and words of a text in one pass over its bytes, and formats the counts with
 * grouped digits.
 */
#include "document/TextCounts.h"

#include "base/Numbers.h"

namespace zephyrum {

namespace {

bool isBlank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

} // namespace

TextCounts countText(std::string_view text)
{
    TextCounts counts;
    bool inWord = false;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // Bytes of the form 10xxxxxx continue a UTF-8 sequence and are not counted.
        if ((c & 0xC0) != 0x80)
            ++counts.chars;
        const bool blank = isBlank(c);
        // A word starts at each non-blank byte that follows a blank byte or begins the text.
        if (!blank && !inWord)
            ++counts.words;
        inWord = !blank;
    }
    return counts;
}

std::string countsText(const TextCounts &counts, std::int64_t lines)
{
    return groupDigits(counts.chars) + " Chars / " + groupDigits(counts.words) + " Words / " + groupDigits(lines) +
           " Lines";
}

} // namespace zephyrum
