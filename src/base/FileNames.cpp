/*
 * Converts file-name bytes to UTF-16 text and back without losing any byte, using charAt to split
 * the bytes into characters. It also builds a UTF-8 display form from the same split.
 */
#include "base/FileNames.h"

#include "base/DisplayColumns.h"
#include "base/Utf8.h"

namespace zephyrum {

namespace {

constexpr char16_t kStrayByteBase = 0xDC00; // + the byte, 0x80..0xFF

// Code points above 0xFFFF become a surrogate pair: 0x1F600 minus 0x10000 is 0xF600, giving 0xD83D
// and 0xDE00.
void appendUtf16(std::u16string &out, char32_t c)
{
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
}

// Calls f(info, first byte) for each character of the bytes.
template <typename F>
void forEachChar(std::string_view bytes, F f)
{
    const int size = static_cast<int>(bytes.size());
    for (int pos = 0; pos < size;) {
        const CharInfo info = charAt(bytes, pos);
        f(info, static_cast<unsigned char>(bytes[static_cast<std::size_t>(pos)]));
        // charAt reports at least one byte, so the loop always advances; a stray byte counts as
        // one character.
        pos += info.bytes;
    }
}

} // namespace

std::u16string fileNameToText(std::string_view bytes)
{
    std::u16string out;
    out.reserve(bytes.size());
    forEachChar(bytes, [&out](const CharInfo &info, unsigned char first) {
        if (info.valid)
            appendUtf16(out, info.code);
        else
            out += static_cast<char16_t>(kStrayByteBase + first);
    });
    return out;
}

std::string fileNameFromText(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        // Pairs are checked before the stray range, so a high surrogate followed by any low unit,
        // including U+DC80..U+DCFF, is read as one character.
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            appendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
            ++i;
        } else if (u >= kStrayByteBase + 0x80 && u <= kStrayByteBase + 0xFF) {
            out += static_cast<char>(u - kStrayByteBase);
        } else if (u >= 0xD800 && u < 0xE000) {
            appendUtf8(out, 0xFFFD); // a lone surrogate names no byte
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

std::string fileNameForDisplay(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    // For a stray byte info.code already holds its Windows-1252 value, so both kinds of character
    // go through appendUtf8.
    forEachChar(bytes, [&out](const CharInfo &info, unsigned char) { appendUtf8(out, info.code); });
    return out;
}

} // namespace zephyrum
