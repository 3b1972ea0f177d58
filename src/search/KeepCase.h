#pragma once
// Keep case: a replacement takes on the case pattern of the text it replaces.
#include <string>
#include <string_view>

namespace zephyrum {

// Tested in this order on `replaced`: all upper case (not empty, no lower-case letter; a text
// without letters counts) makes the replacement upper case; all lower case makes it lower case;
// capitalised (not empty, an upper-case letter at the start and after each white space, white
// space, lower-case letters everywhere else) capitalises the replacement the same way; any other
// text leaves it as typed. Letters of every script change case; a character is never split and a
// byte that is not valid UTF-8 is left alone.
std::string ApplyKeepCase(std::string_view replaced, std::string_view replacement);

} // namespace zephyrum
