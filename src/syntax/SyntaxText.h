#pragma once
// Small byte-text helpers of the language files and the lexer. Case folding is ASCII only: bytes
// of UTF-8 sequences and legacy letters are left as they are, so no sequence is ever split.
#include <string>
#include <string_view>
#include <vector>

namespace zephyrum {

namespace syntaxtext {

// Letters for word purposes: ASCII letters and every byte of a non-ASCII character.
inline bool IsLetter(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80;
}
inline bool IsDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}
inline bool IsBlank(unsigned char c)
{
    return c == ' ' || c == '\t';
}
inline bool IsSpace(unsigned char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}
// Printable ASCII that is neither a letter, a digit nor a blank.
inline bool IsPunct(unsigned char c)
{
    return c > ' ' && c < 0x7F && !IsLetter(c) && !IsDigit(c);
}
inline bool IsControl(unsigned char c)
{
    return (c < ' ' && c != '\t') || c == 0x7F;
}
inline char ToLower(unsigned char c)
{
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
}
inline char ToUpper(unsigned char c)
{
    return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
}
inline void ToLowerInPlace(std::string &s)
{
    for (char &c : s)
        c = ToLower(static_cast<unsigned char>(c));
}
inline std::string ToLowerCopy(std::string_view s)
{
    std::string out(s);
    ToLowerInPlace(out);
    return out;
}
inline bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ToLower(static_cast<unsigned char>(a[i])) != ToLower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}
// The pieces of the text between blanks and tabs.
inline std::vector<std::string_view> SplitBlanks(std::string_view text)
{
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsBlank(static_cast<unsigned char>(text[i])))
            ++i;
        std::size_t start = i;
        while (i < text.size() && !IsBlank(static_cast<unsigned char>(text[i])))
            ++i;
        if (i > start)
            out.push_back(text.substr(start, i - start));
    }
    return out;
}

// Text of a language file quoted in an error line: long pieces are cut (with "...") so that a
// binary or runaway file cannot flood the report.
inline std::string ClipForReport(std::string_view text)
{
    constexpr std::size_t kMaxQuoted = 80;
    if (text.size() <= kMaxQuoted)
        return std::string(text);
    return std::string(text.substr(0, kMaxQuoted)) + "...";
}

} // namespace syntaxtext

} // namespace zephyrum
