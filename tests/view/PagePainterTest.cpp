// Printed pages: the body on the screen's character grid, the header and footer lines, and pages
// that stay finite and paintable whatever the paper, the font and the text.
#include "view/PagePainter.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zephyrum;

namespace {

ViewOptions blackOnWhite(int pixelSize)
{
    ViewOptions o;
    o.fontFamily = QStringLiteral("Monospace");
    o.fontPixelSize = pixelSize;
    for (ViewColourItem &c : o.colours)
        c = {Qt::black, Qt::white};
    return o;
}

PrintSource linesOf(const std::vector<std::string> &lines)
{
    PrintSource source;
    source.lineCount = static_cast<int>(lines.size());
    source.fileName = "a.txt";
    source.line = [lines](int line, DisplayLineInput &in) {
        in.text = lines[static_cast<size_t>(line)];
        in.tabSize = 4;
        in.lastLine = line + 1 == static_cast<int>(lines.size());
    };
    return source;
}

// The leftmost and rightmost dark pixel in rows [top, top + height), -1 when there is none.
std::pair<int, int> inkColumns(const QImage &image, int top, int height)
{
    int first = -1, last = -1;
    for (int y = std::max(top, 0); y < std::min(top + height, image.height()); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                first = first < 0 ? x : std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

QImage paper(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780); // 96 dpi
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    return image;
}

TEST(PagePainter, BodyKeepsTheCharacterGridAndTheHeaderAndFooterLines)
{
    // Line 0: a tab to column 4 then X; line 1: a wide character (two cells) then X.
    const std::vector<std::string> lines = {"\tX", "\xe4\xb8\xadX", "y"};
    QImage image = paper(400, 600);
    CPageSetup setup("unused");
    setup.margins = {0.25, 0.25, 0.25, 0.25}; // 24 pixels
    setup.header = "%lL%rR";
    setup.footer = "%c%n";
    CPagePainter job(image, setup, PrintStyle{blackOnWhite(16), false, {}}, linesOf(lines));
    ASSERT_EQ(job.pageCount(), 1);
    {
        QPainter p(&image);
        job.paintPage(p, 1);
    }
    const CPageLayout &l = job.layout();
    const int cw = job.charWidth();
    const int lh = job.lineHeight();
    EXPECT_EQ(l.left(), 24);
    EXPECT_EQ(l.headerY(), 24 + lh);
    EXPECT_EQ(l.bodyY(0), 24 + 3 * lh);

    const auto [tabFirst, tabLast] = inkColumns(image, l.bodyY(0), lh);
    EXPECT_GE(tabFirst, l.left() + 4 * cw);
    EXPECT_LT(tabLast, l.left() + 5 * cw);
    const auto [wideFirst, wideLast] = inkColumns(image, l.bodyY(1), lh);
    EXPECT_LT(wideFirst, l.left() + 2 * cw);
    EXPECT_GE(wideLast, l.left() + 2 * cw);
    EXPECT_LT(wideLast, l.left() + 3 * cw);

    // The header's left part at the left margin, its right part ending at the right margin.
    const auto [headFirst, headLast] = inkColumns(image, l.headerY(), lh);
    EXPECT_GE(headFirst, l.left());
    EXPECT_LT(headFirst, l.left() + cw);
    EXPECT_LE(headLast, l.left() + l.width());
    EXPECT_GT(headLast, l.left() + l.width() - cw);
    // The footer centred.
    const auto [footFirst, footLast] = inkColumns(image, l.footerY(), lh);
    EXPECT_NEAR((footFirst + footLast) / 2.0, l.left() + l.width() / 2.0, cw);
    // Nothing outside the margins.
    EXPECT_EQ(inkColumns(image, 0, l.top()).first, -1);
}

TEST(PagePainter, AwkwardPapersFontsAndTextsStayFinite)
{
    struct Case {
        const char *name;
        int width, height, pixelSize;
        std::vector<std::string> lines;
        int pages;
    } cases[] = {
        {"tiny paper", 4, 4, 16, {"a", "b", "c"}, 3},
        {"font taller than the paper", 300, 200, 100000, {"a", "b"}, 2},
        {"one very long line", 300, 400, 12, {std::string(100000, 'x')}, 1},
        {"empty document", 300, 400, 12, {}, 0},
        {"100 lines", 300, 400, 12, std::vector<std::string>(100, "line"), 0},
    };
    for (const Case &c : cases) {
        QImage image = paper(c.width, c.height);
        CPageSetup setup("unused");
        setup.header = "%";
        setup.footer = "%l%c%r%";
        CPagePainter job(image, setup, PrintStyle{blackOnWhite(c.pixelSize), true, {}}, linesOf(c.lines));
        EXPECT_GE(job.layout().linesPerPage(), 1) << c.name;
        if (c.pages > 0) {
            EXPECT_EQ(job.pageCount(), c.pages) << c.name;
        }
        QPainter p(&image);
        for (int page = 1; page <= std::max(job.pageCount(), 1); ++page)
            job.paintPage(p, page);
    }
}

} // namespace
