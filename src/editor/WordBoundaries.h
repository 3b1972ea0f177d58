#pragma once
// Word movement and word selection over one line of UTF-8 text. Columns are byte indexes on
// character boundaries; the results are too.
#include <functional>
#include <string_view>
#include <utility>

namespace zephyrum {

// The three kinds of character Ctrl+Left and Ctrl+Right step over.
enum class CharClass { White, Word, Punctuation };
CharClass classOf(char32_t code);

// Letters, digits and '_' (any script); the word characters of a view without a language.
bool isDefaultWordChar(char32_t code);

// Ctrl+Left within a line (column > 0): back over white space, then over one run of word
// characters or of punctuation, to the start of that run.
int wordLeft(std::string_view text, int column);

// Ctrl+Right within a line (column < length): over the run the column starts in and the white
// space after it, to the first character of the next run.
int wordRight(std::string_view text, int column);

// The word around `column` for a double-click: left while the character before is a word
// character, right while the character at the position is one. Empty (column, column) when the
// column is at or beyond the end of the text.
std::pair<int, int> wordAround(std::string_view text, int column,
                               const std::function<bool(char32_t)> &isWordChar);

} // namespace zephyrum
