#pragma once
// Writing code points as UTF-8: the one encoder every reader and writer of text shares; and which
// characters make up words.
#include <string>
#include <string_view>

namespace zephyrum {

// Appends the UTF-8 form of `c` (one to four bytes); a value past U+10FFFF is written as U+FFFD.
void appendUtf8(std::string &out, char32_t c);

// Letters, digits and marks of any script, and '_': the characters words are made of.
bool isWordCharacter(char32_t code);

// Blanks, line ends and the white space of other scripts.
bool isWhiteSpace(char32_t code);

enum class CaseChange { Upper, Lower, Capitalise, Toggle };

// The text with its letters changed; Capitalise raises the first character and each one after
// white space and lowers the rest. Whole characters change only; a byte that is not valid UTF-8
// passes through untouched.
std::string changeCase(std::string_view text, CaseChange change);

} // namespace zephyrum
