#pragma once
// The preferences a text view reads when it draws, measures, clicks and edits, and the colour items
// it paints with. The application fills them from the preferences and colour scheme.
#include <QColor>
#include <QString>

#include <array>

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
    std::array<ViewColourItem, 22> colours = defaultColours();

    // Black on white text, white on navy selection, grey margin, and a colour per lexer item.
    static std::array<ViewColourItem, 22> defaultColours();
};
