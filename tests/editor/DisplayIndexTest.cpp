// Display columns of long lines through kept boundaries: always what counting from the start gives.
#include "editor/DisplayIndex.h"

#include "base/DisplayColumns.h"

#include <gtest/gtest.h>

#include <string>

using namespace zephyrum;

namespace {

// Tabs, wide characters, stray bytes and plain text, over several strides.
std::string mixedLine()
{
    std::string line;
    for (int i = 0; line.size() < 5 * CDisplayIndex::kStride; ++i)
        line += i % 7 == 0 ? "\t" : i % 11 == 0 ? "\xE6\xBC\xA2" : i % 13 == 0 ? "\xC3" : "x";
    return line;
}

void expectSameAsCounting(CDisplayIndex &index, const std::string &line, int tabSize)
{
    for (int column = 0; column <= static_cast<int>(line.size()) + 2; column += 97) {
        const int col = column <= static_cast<int>(line.size()) ? snapColumn(line, column) : column;
        EXPECT_EQ(index.displayOf(line, col, tabSize), displayColumn(line, col, tabSize)) << col;
    }
    const int length = displayLength(line, tabSize);
    for (int display = 0; display <= length + 3; display += 89) {
        const CDisplayPoint p = index.atDisplay(line, display, tabSize);
        EXPECT_EQ(p.column, columnFromDisplay(line, display, tabSize)) << display;
        EXPECT_EQ(p.display, displayColumn(line, p.column, tabSize)) << display;
    }
}

TEST(DisplayIndex, AgreesWithCountingBeforeAndAfterEdits)
{
    std::string line = mixedLine();
    CDisplayIndex index;
    expectSameAsCounting(index, line, 4);
    expectSameAsCounting(index, line, 8); // another tab size starts again

    struct Edit {
        int at;
        const char *text;
    } edits[] = {
        {-1, "yy"},                         // typed at the end
        {2 * CDisplayIndex::kStride, "\t"}, // a tab in the middle moves everything after it
        {0, "\xE6\xBC\xA2"},                // at the very start
    };
    for (const Edit &e : edits) {
        const int at = e.at < 0 ? static_cast<int>(line.size()) : snapColumn(line, e.at);
        line.insert(static_cast<std::size_t>(at), e.text);
        index.forgetFrom(at);
        expectSameAsCounting(index, line, 8);
    }
    // A stray lead byte just before a kept boundary becomes a whole character when its
    // continuation is inserted after it.
    std::string stray(CDisplayIndex::kStride - 1, 'x');
    stray += "\xC3";
    stray += std::string(2 * CDisplayIndex::kStride, 'x');
    index.clear();
    expectSameAsCounting(index, stray, 8);
    stray.insert(CDisplayIndex::kStride, "\xA9");
    index.forgetFrom(CDisplayIndex::kStride);
    expectSameAsCounting(index, stray, 8);
}

} // namespace
