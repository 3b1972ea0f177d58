#pragma once
// The preferences a text view reads when it draws, measures, clicks and edits, and the colour items
// it paints with. The application fills them from the preferences and colour scheme.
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

struct ViewOptions {
    bool selMargin = true;
    bool lineNumbers = false;
    bool dragAndDrop = true;
    bool showInvisibles = false;
    bool autoIndent = true;
    bool insertSpaces = false;
    bool wordWrap = false;
    int leftMargin = 0;
    int rightMargin = 80;
    int undoMax = 300;
    QString fontFamily = QStringLiteral("Monospace");
    int fontPointSize = 10;
    int fontPixelSize = 0; // used instead of the point size when above 0
    std::array<ViewColourItem, COLOUR_ITEM_COUNT> colours = defaultColours();

    // The built-in colour items with the special values taken from the application's palette.
    static std::array<ViewColourItem, COLOUR_ITEM_COUNT> defaultColours();
    // The options as the application's preferences and colour items give them now.
    static ViewOptions fromPreferences();
};

} // namespace zephyrum
