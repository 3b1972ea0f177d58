/*
 * Rewraps text between a left and a right margin. The text is first split into words at blanks and
 * line breaks, then laid out on lines of at most rightMargin − leftMargin display cells, with any
 * word wider than a line cut into pieces. Each line is then aligned left, right, centred or
 * justified, and indented with leadingSpace. Justified lines take their extra spaces from
 * justifyGaps. Every run of blanks or line breaks separates two words alike, and the output lines
 * are joined by single newlines.
 */
#include "editor/Refill.h"

#include "base/DisplayColumns.h"
#include "document/EditText.h"

#include <algorithm>

namespace zephyrum {

namespace {

// Views into the caller's text, so words stay valid only while that text does.
struct Word {
    std::string_view text;
    int cells;
};

// The tab size passed makes no difference, because the splitting in refill has removed every tab.
int cellsOf(std::string_view word)
{
    return displayLength(word, 8); // words hold no tabs
}

// Splits a word wider than `width` into pieces of exactly `width` cells (the last may be shorter).
std::vector<Word> cutWord(const Word &word, int width)
{
    std::vector<Word> pieces;
    const int size = static_cast<int>(word.text.size());
    int start = 0;
    while (start < size) {
        int pos = start;
        int cells = 0;
        while (pos < size) {
            const CharInfo info = charAt(word.text, pos);
            if (cells + info.cells > width && cells > 0)
                break;
            cells += info.cells;
            pos += info.bytes;
        }
        pieces.push_back({word.text.substr(static_cast<size_t>(start), static_cast<size_t>(pos - start)), cells});
        start = pos;
    }
    return pieces;
}

std::string justifyLine(const std::vector<Word> &words, int width)
{
    // The natural length counts one space per gap. Words of 3, 2 and 4 cells give 11, so a width
    // of 14 leaves 3 extra spaces for the 2 gaps.
    int length = static_cast<int>(words.size()) - 1;
    for (const Word &w : words)
        length += w.cells;
    const int gaps = static_cast<int>(words.size()) - 1;
    const int extra = width - length;
    std::vector<int> more = gaps > 0 && extra > 0 ? justifyGaps(gaps, extra) : std::vector<int>(static_cast<size_t>(std::max(gaps, 0)), 0);
    std::string out;
    for (size_t i = 0; i < words.size(); ++i) {
        if (i > 0)
            out.append(static_cast<size_t>(1 + more[i - 1]), ' ');
        out.append(words[i].text);
    }
    return out;
}

} // namespace

// Gives every gap extra / gaps spaces, then spreads the remainder (always fewer than gaps) one
// space per gap. The step starts from a stride and shrinks toward 1 each time it runs off the end,
// skipping gaps already marked. With 5 gaps and 7 extra, the result is [1, 2, 2, 1, 1]. With 10
// gaps and 3 left over, gaps 4, 7 and then 0 get one more space.
std::vector<int> justifyGaps(int gaps, int extra)
{
    std::vector<int> add(static_cast<size_t>(std::max(gaps, 0)), 0);
    if (gaps <= 0 || extra <= 0)
        return add;
    for (int &a : add)
        a = extra / gaps;
    int remaining = extra % gaps;
    std::vector<bool> marked(static_cast<size_t>(gaps), false);
    int step = std::max(remaining < 3 ? gaps / (remaining + 1) : gaps / std::max(remaining, 1), 1);
    int index = remaining < 3 ? step : step + 1;
    while (remaining > 0) {
        if (index >= gaps) {
            if (step > 1)
                --step;
            index = 0;
            continue;
        }
        if (!marked[static_cast<size_t>(index)]) {
            marked[static_cast<size_t>(index)] = true;
            ++add[static_cast<size_t>(index)];
            --remaining;
        }
        index += step;
    }
    return add;
}

std::optional<std::string> refill(std::string_view text, RefillMode mode, const RefillSettings &s)
{
    const int width = s.rightMargin - s.leftMargin;
    // Margins that leave no room give no result; empty text, by contrast, gives an empty string.
    if (width < 1)
        return std::nullopt;

    std::vector<Word> words;
    for (size_t pos = 0; pos < text.size();) {
        while (pos < text.size() && std::string_view(" \t\r\n").find(text[pos]) != std::string_view::npos)
            ++pos;
        size_t end = pos;
        while (end < text.size() && std::string_view(" \t\r\n").find(text[end]) == std::string_view::npos)
            ++end;
        if (end > pos)
            words.push_back({text.substr(pos, end - pos), cellsOf(text.substr(pos, end - pos))});
        pos = end;
    }

    // Lay the words out on lines.
    std::vector<std::vector<Word>> lines;
    std::vector<Word> current;
    int length = 0;
    auto finish = [&] {
        if (!current.empty())
            lines.push_back(std::move(current));
        current.clear();
        length = 0;
    };
    for (const Word &word : words) {
        // All but the last piece of a cut word become lines of their own; the last piece starts
        // the next line and closes it at once if it already fills the width.
        if (word.cells > width) {
            finish();
            std::vector<Word> pieces = cutWord(word, width);
            for (size_t i = 0; i + 1 < pieces.size(); ++i)
                lines.push_back({pieces[i]});
            current.push_back(pieces.back());
            length = pieces.back().cells;
            if (length >= width)
                finish();
            continue;
        }
        if (current.empty()) {
            current.push_back(word);
            length = word.cells;
        } else if (length + word.cells < width) {
            current.push_back(word);
            length += 1 + word.cells;
        } else {
            finish();
            current.push_back(word);
            length = word.cells;
        }
    }
    finish();

    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::vector<Word> &line = lines[i];
        int len = static_cast<int>(line.size()) - 1;
        for (const Word &w : line)
            len += w.cells;
        std::string body;
        RefillMode align = mode;
        // The last line of a justified paragraph is set flush left.
        if (mode == RefillMode::Justify && i + 1 == lines.size())
            align = RefillMode::Left;
        int indent = s.leftMargin;
        if (align == RefillMode::Justify) {
            body = justifyLine(line, width);
        } else {
            for (size_t w = 0; w < line.size(); ++w) {
                if (w > 0)
                    body += ' ';
                body.append(line[w].text);
            }
            // A right-aligned line ends on the right margin. A centred one gets half the free
            // space, rounded down: width 20 and 7 cells indent it by leftMargin + 6.
            if (align == RefillMode::Right)
                indent = s.rightMargin - len;
            else if (align == RefillMode::Centre)
                indent = s.leftMargin + (width - len) / 2;
        }
        if (i > 0)
            out += '\n';
        out += leadingSpace(indent, s.tabSize, s.insertSpaces);
        out += body;
    }
    return out;
}

} // namespace zephyrum
