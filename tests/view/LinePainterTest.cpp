// The line painter draws into any paint device from its inputs alone (as printing will).
#include "view/LinePainter.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace zephyrum;

namespace {

// One line is drawn with a selection over column 3, a margin guide at column 15 and the area below
// the text, then single pixels are checked against the default colours.
TEST(LinePainter, DrawsALineIntoAnImage)
{
    CLineFonts fonts;
    QFont base(QStringLiteral("Monospace"));
    base.setPixelSize(14);
    base.setStyleHint(QFont::Monospace);
    fonts.setFont(base);
    CViewGeometry geo;
    geo.charWidth = fonts.charWidth();
    geo.lineHeight = fonts.lineHeight();
    geo.setGutter(true, true);
    const int cw = geo.charWidth;
    const int lh = geo.lineHeight;
    const ViewOptions options;
    // The gutter plus 20 columns, three lines tall; the black fill shows up any pixel the painter
    // leaves alone.
    QImage image(geo.gutterWidth + 20 * cw, 3 * lh, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter p(&image);
        CLinePainter painter(p, geo, fonts, options.colours, true, image.rect());
        DisplayLineInput in;
        in.text = "int x;";
        in.selStart = 3; // the blank
        in.selEnd = 4;
        painter.drawLine(0, 0, true, in);
        painter.drawMarginGuides(0, lh, 0, 15);
        painter.drawBelowText(lh, true);
    }
    // at() samples the middle of a column's cell, counting columns from the gutter's right edge.
    const auto at = [&](int column, int y) {
        return image.pixelColor(geo.gutterWidth + column * cw + cw / 2, y);
    };
    // Column 3 lies in the selection [3, 4); column 10 lies past the text's end on the same line.
    EXPECT_EQ(at(3, lh / 2), options.colours[CI_SELECTED_TEXT].background);
    EXPECT_EQ(at(10, lh / 2), options.colours[CI_NORMAL_TEXT].background);
    // The guide sits at the left edge of column 15, so the pixel there is sampled, not the middle
    // of the cell.
    EXPECT_EQ(image.pixelColor(geo.gutterWidth + 15 * cw, lh / 2), options.colours[CI_MARGIN].foreground);
    EXPECT_EQ(at(10, lh), options.colours[CI_MARGIN].foreground); // where the text ends
    EXPECT_EQ(at(10, 2 * lh), options.colours[CI_NORMAL_TEXT].background);
    // Pixel (1, 0) lies in the gutter.
    EXPECT_EQ(image.pixelColor(1, 0), options.colours[CI_MARGIN].background);
    EXPECT_EQ(image.pixelColor(7, lh / 2), QColor(64, 160, 224)); // the bookmark
}

} // namespace
