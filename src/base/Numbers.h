#pragma once
// Locale-independent number formatting and parsing, and printf-style message formatting.
// Stored settings and the program's status texts always use the C conventions ("1.5", not "1,5"),
// whatever the user's locale; numbers shown to the user are grouped in threes with commas.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zephyrum {

// printf-style formatting into a std::string ("%d", "%s", "%g" ... with their C meanings).
std::string strprintf(const char *format, ...) __attribute__((format(printf, 1, 2)));

// The value as "%g" writes it in the C locale ("0.25", "1e+06").
std::string formatG(double value);

// The value of a hexadecimal digit (either case), or -1 for any other character.
int hexDigitValue(char c);

// "1,234,567"; negative numbers keep their sign in front.
std::string groupDigits(std::int64_t value);

// A whole decimal number, optionally signed, surrounded by nothing else; no value on any other text
// or on overflow.
std::optional<std::int64_t> parseInteger(std::string_view text);

// A floating-point number in C notation, surrounded by nothing else.
std::optional<double> parseDouble(std::string_view text);

} // namespace zephyrum
