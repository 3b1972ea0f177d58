#pragma once
// What a text view draws with, made concrete for the toolkit from the preferences: the font's
// family and size, and the colour items resolved against the system palette. Everything else the
// view reads from the preferences themselves.
#include "syntax/ColourItems.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <array>

namespace zephyrum {

struct ViewColourItem {
    QColor foreground;
    QColor background;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

class CPreferences;

struct ViewOptions {
    QString fontFamily = QStringLiteral("Monospace");
    int fontPointSize = 10;
    int fontPixelSize = 0; // used instead of the point size when above 0
    std::array<ViewColourItem, COLOUR_ITEM_COUNT> colours = defaultColours();

    // The built-in colour items with the special values taken from the application's palette.
    static std::array<ViewColourItem, COLOUR_ITEM_COUNT> defaultColours();
    // The font and colours as the preferences give them now.
    static ViewOptions fromPreferences(const CPreferences &prefs);
    // What printing draws with: the printer font (or the view font when the preferences say so)
    // and the print colours (screen colours, black and white with styles, or plain).
    static ViewOptions forPrinting(const CPreferences &prefs);

    // The base font at `dpi` device pixels per inch: a pixel size counts 1/96 inch, a point size
    // 1/72 inch; never above `maxPixels`, so a huge font still fits a page.
    QFont deviceFont(int dpi, int maxPixels) const;
};

} // namespace zephyrum
