/*
 * Sorts characters into white space, word characters and punctuation, and walks one UTF-8 line by
 * character boundaries with prevColumn, nextColumn and charAt. These walks find the Ctrl+Left and
 * Ctrl+Right stops and the word under a double-click.
 */
#include "editor/WordBoundaries.h"

#include "base/DisplayColumns.h"
#include "base/Utf8.h"

#include <QChar>

namespace zephyrum {

bool isDefaultWordChar(char32_t code)
{
    return isWordCharacter(code);
}

CharClass classOf(char32_t code)
{
    // Blank and tab are the only ASCII characters treated as white space. Above 0x7F, Qt's Unicode
    // space test decides. Line feeds and other ASCII control characters fall through to the word
    // test.
    if (code == ' ' || code == '\t' || (code >= 0x80 && QChar::isSpace(code)))
        return CharClass::White;
    return isDefaultWordChar(code) ? CharClass::Word : CharClass::Punctuation;
}

namespace {
CharClass classAt(std::string_view text, int column)
{
    return classOf(charAt(text, column).code);
}
} // namespace

int wordLeft(std::string_view text, int column)
{
    const int size = static_cast<int>(text.size());
    // A column past the end starts from the end of the text.
    if (column > size)
        column = size;
    while (column > 0 && classAt(text, prevColumn(text, column)) == CharClass::White)
        column = prevColumn(text, column);
    if (column == 0)
        return 0;
    const CharClass run = classAt(text, prevColumn(text, column));
    // In "x = foo.bar  " from column 13, the white space takes the column back to 11, and the word
    // run "bar" takes it to 8.
    while (column > 0 && classAt(text, prevColumn(text, column)) == run)
        column = prevColumn(text, column);
    return column;
}

int wordRight(std::string_view text, int column)
{
    const int size = static_cast<int>(text.size());
    if (column >= size)
        return column;
    const CharClass run = classAt(text, column);
    if (run != CharClass::White)
        while (column < size && classAt(text, column) == run)
            column = nextColumn(text, column);
    while (column < size && classAt(text, column) == CharClass::White)
        column = nextColumn(text, column);
    return column;
}

std::pair<int, int> wordAround(std::string_view text, int column,
                               const std::function<bool(char32_t)> &isWordChar)
{
    const int size = static_cast<int>(text.size());
    if (column < 0 || column >= size)
        return {column, column};
    column = snapColumn(text, column);
    int start = column;
    while (start > 0 && isWordChar(charAt(text, prevColumn(text, start)).code))
        start = prevColumn(text, start);
    int end = column;
    while (end < size && isWordChar(charAt(text, end).code))
        end = nextColumn(text, end);
    // When neither the character at the column nor the one before it is a word character, start
    // equals end.
    return {start, end};
}

} // namespace zephyrum
