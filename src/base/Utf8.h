#pragma once
// Writing code points as UTF-8: the one encoder every reader and writer of text shares.
#include <string>

namespace zephyrum {

// Appends the UTF-8 form of `c` (one to four bytes); a value past U+10FFFF is written as U+FFFD.
void appendUtf8(std::string &out, char32_t c);

} // namespace zephyrum
