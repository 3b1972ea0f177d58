/*
 * Encodes code points as UTF-8 and sorts them into word characters and white space, answering
 * ASCII by hand and leaving the rest of Unicode to QChar. changeCase brings the three together: it
 * walks the text with charAt, maps each whole character through QChar's case functions, re-encodes
 * it with appendUtf8 and uses isWhiteSpace to track where Capitalise should raise a letter.
 */
#include "base/Utf8.h"

#include "base/DisplayColumns.h"

#include <QChar>

namespace zephyrum {

void appendUtf8(std::string &out, char32_t c)
{
    if (c > 0x10FFFF)
        c = 0xFFFD;
    // Example: U+00E9 is below 0x800, so it takes two bytes: 0xC0 | (0xE9 >> 6) = 0xC3, then 0x80
    // | (0xE9 & 0x3F) = 0xA9.
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool isWordCharacter(char32_t code)
{
    if (code < 0x80)
        return (code >= '0' && code <= '9') || (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z') ||
               code == '_';
    // Outside ASCII, Qt's Unicode properties decide, so combining marks stay inside the word they
    // follow.
    return QChar::isLetterOrNumber(code) || QChar::isMark(code);
}

bool isWhiteSpace(char32_t code)
{
    return code == ' ' || code == '\t' || code == '\n' || code == '\r' || code == '\v' || code == '\f' ||
           (code >= 0x80 && QChar::isSpace(code));
}

std::string changeCase(std::string_view text, CaseChange change)
{
    std::string out;
    out.reserve(text.size());
    // Starting true lets Capitalise raise the first character of the text.
    bool afterWhite = true;
    const int size = static_cast<int>(text.size());
    for (int pos = 0; pos < size;) {
        const CharInfo info = charAt(text, pos);
        if (!info.valid) {
            // A stray byte is kept as it is: changing it could make it part of a sequence.
            out += text[static_cast<size_t>(pos)];
            afterWhite = false;
            ++pos;
            continue;
        }
        char32_t c = info.code;
        switch (change) {
        case CaseChange::Upper:
            c = QChar::toUpper(c);
            break;
        case CaseChange::Lower:
            c = QChar::toLower(c);
            break;
        case CaseChange::Capitalise:
            c = afterWhite ? QChar::toUpper(c) : QChar::toLower(c);
            break;
        case CaseChange::Toggle:
            if (QChar::isUpper(c))
                c = QChar::toLower(c);
            else if (QChar::isLower(c))
                c = QChar::toUpper(c);
            break;
        }
        appendUtf8(out, c);
        // The test uses the character as read, before its case changed; a stray byte above sets it
        // false, so a letter right after such a byte is lowered.
        afterWhite = isWhiteSpace(info.code);
        pos += info.bytes;
    }
    return out;
}

} // namespace zephyrum
