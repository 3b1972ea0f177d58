/*
 * Builds the whitespace strings and measures that the editing commands use on a line's UTF-8
 * bytes: indentation, tab/space conversion, how much Unindent and Backspace remove, blank-line
 * tests and the word-wrap break point. Each function clamps the tab size with clampTabSize before
 * using it. Tabify and untabify walk the text with the local advance helper, which keeps a running
 * display column. Multibyte characters are measured through charAt, so they are copied and counted
 * as whole characters. The functions keep no state between calls.
 */
#include "document/EditText.h"

#include "base/DisplayColumns.h"
#include "base/Utf8.h"

#include <QChar>

namespace zephyrum {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Advances a display column over one character (tabs to the next stop, a line feed to 0).
int advance(std::string_view text, int pos, int display, int tabSize, int *bytes)
{
    const char c = text[static_cast<size_t>(pos)];
    *bytes = 1;
    // A tab jumps to the next multiple of the tab size, for example display 5 with tab size 4
    // gives 5 + 4 - 1 = 8. A tab already on a stop still moves a full tab width: 8 gives 12. Only
    // non-ASCII bytes go through charAt, which supplies both the byte count and the cell width.
    if (c == '\t')
        return display + tabSize - display % tabSize;
    if (c == '\n')
        return 0;
    if (static_cast<unsigned char>(c) < 0x80)
        return display + 1;
    const CharInfo info = charAt(text, pos);
    *bytes = info.bytes;
    return display + info.cells;
}

} // namespace

std::string leadingSpace(int columns, int tabSize, bool insertSpaces)
{
    tabSize = clampTabSize(tabSize);
    if (columns <= 0)
        return {};
    if (insertSpaces)
        return std::string(static_cast<size_t>(columns), ' ');
    // For example, 10 columns with tab size 4 and no spaces gives two tabs and then two spaces.
    return std::string(static_cast<size_t>(columns / tabSize), '\t') +
           std::string(static_cast<size_t>(columns % tabSize), ' ');
}

std::string indentText(int tabSize, bool insertSpaces)
{
    return insertSpaces ? std::string(static_cast<size_t>(clampTabSize(tabSize)), ' ') : "\t";
}

std::string tabify(std::string_view text, int startDisplay, int tabSize)
{
    tabSize = clampTabSize(tabSize);
    std::string out;
    out.reserve(text.size());
    const int size = static_cast<int>(text.size());
    int display = startDisplay;
    // A non-space character, a tab included, is copied whole and advances the column. At a space,
    // the loop looks at the blanks up to the next tab stop.
    for (int pos = 0; pos < size;) {
        if (text[static_cast<size_t>(pos)] != ' ') {
            int bytes = 1;
            display = advance(text, pos, display, tabSize, &bytes);
            out.append(text.substr(static_cast<size_t>(pos), static_cast<size_t>(bytes)));
            pos += bytes;
            continue;
        }
        // The number of columns to the next stop. For example, with display 6 and tab size 4 it is
        // 2.
        const int toStop = tabSize - display % tabSize;
        int end = pos;
        // The run stops at the tab stop, at a non-blank, or just after a tab. A tab ends it
        // because the tab already reaches a stop by itself.
        while (end < size && end - pos < toStop && isBlank(text[static_cast<size_t>(end)])) {
            const bool tab = text[static_cast<size_t>(end)] == '\t';
            ++end;
            if (tab)
                break;
        }
        // The run is replaced by a single tab only when it ends exactly on a stop. For example,
        // two spaces from display 2 with tab size 4 end at 4 and become one tab. Otherwise the
        // blanks are copied one by one so that the column stays right.
        if ((display + (end - pos)) % tabSize == 0) {
            out += '\t';
            display += end - pos;
        } else {
            for (int i = pos; i < end; ++i) {
                int bytes = 1;
                display = advance(text, i, display, tabSize, &bytes);
                out += text[static_cast<size_t>(i)];
            }
        }
        pos = end;
    }
    return out;
}

std::string untabify(std::string_view text, int startDisplay, int tabSize)
{
    tabSize = clampTabSize(tabSize);
    std::string out;
    out.reserve(text.size());
    const int size = static_cast<int>(text.size());
    int display = startDisplay;
    for (int pos = 0; pos < size;) {
        int bytes = 1;
        const int next = advance(text, pos, display, tabSize, &bytes);
        // The tab's width comes from advance: next minus display. From display 6 with tab size 4
        // that is 2 spaces.
        if (text[static_cast<size_t>(pos)] == '\t')
            out.append(static_cast<size_t>(next - display), ' ');
        else
            out.append(text.substr(static_cast<size_t>(pos), static_cast<size_t>(bytes)));
        display = next;
        pos += bytes;
    }
    return out;
}

int unindentLength(std::string_view line, int tabSize)
{
    tabSize = clampTabSize(tabSize);
    int count = 0;
    // The count stops at the tab size or at the end of the line. A tab counts as one byte and ends
    // the count. For example, "  \tx" gives 3 and "      x" with tab size 4 gives 4.
    while (count < tabSize && count < static_cast<int>(line.size())) {
        const char c = line[static_cast<size_t>(count)];
        if (c == ' ') {
            ++count;
        } else {
            if (c == '\t')
                ++count;
            break;
        }
    }
    return count;
}

int blankBackspaceLength(std::string_view line, int column, int tabSize)
{
    tabSize = clampTabSize(tabSize);
    // A column past the line's end is treated as the end, so column 0 or an empty line removes
    // nothing.
    column = std::min(column, static_cast<int>(line.size()));
    if (column <= 0)
        return 0;
    const int display = displayColumn(line, column, tabSize);
    // The tab stop strictly before the caret's display column. For example, display 6 with tab
    // size 4 gives 4, and display 4 gives 0.
    const int stop = (display - 1) / tabSize * tabSize;
    int pos = column - 1;
    // The loop walks back while the byte's display column is still past the stop, and never goes
    // below byte 0. The result is therefore at least 1. For example, six spaces with column 6 and
    // tab size 4 stop at byte 4, which returns 2.
    while (pos > 0 && displayColumn(line, pos, tabSize) > stop)
        --pos;
    return column - pos;
}

bool isBlankLine(std::string_view line)
{
    for (char c : line)
        if (!isBlank(c))
            return false;
    return true;
}

std::string_view leadingWhite(std::string_view line, int column)
{
    size_t n = 0;
    // A negative column is treated as 0, which gives an empty view.
    const size_t limit = std::min(line.size(), static_cast<size_t>(std::max(column, 0)));
    while (n < limit && isBlank(line[n]))
        ++n;
    return line.substr(0, n);
}

int wrapBreakColumn(std::string_view line, int rightMargin, int tabSize)
{
    const int size = static_cast<int>(line.size());
    // The right margin is turned from a display column into a byte index on this line.
    const int margin = columnFromDisplay(line, rightMargin, tabSize);
    int point = margin;
    // If the margin falls on blanks, the break moves forward past them to the next word. Otherwise
    // it moves back to the start of the word that the margin cuts.
    if (point < size && isBlank(line[static_cast<size_t>(point)])) {
        while (point < size && isBlank(line[static_cast<size_t>(point)]))
            ++point;
    } else {
        while (point > 0 && !isBlank(line[static_cast<size_t>(point - 1)]))
            --point;
    }
    // A word that runs from the line's start to the margin has no earlier break, so the margin
    // itself is used.
    return point == 0 ? margin : point;
}

} // namespace zephyrum
