#pragma once
// Finding the mate of the construct at the caret (Goto Mate, the bracket highlight) from the
// language's match entries: a token and its partner, searched forwards or backwards with nesting,
// entries that share the searched-for token nesting together.
#include "search/Regex.h"

#include <functional>
#include <string_view>

namespace zephyrum {

class CLanguage;

struct CMate {
    RegexPos tokenStart, tokenEnd; // the token at the caret
    RegexPos mateStart, mateEnd;   // its mate
    bool forwards = true;
};

// line(n) gives the text of line n; the search stays within lines firstLine..lastLine.
// False when no entry applies at the caret or no mate is found in the range.
bool FindMate(const CLanguage &language, const std::function<std::string_view(int)> &line, int firstLine,
              int lastLine, RegexPos caret, CMate &mate);

} // namespace zephyrum
