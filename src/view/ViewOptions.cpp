#include "view/ViewOptions.h"

std::array<ViewColourItem, 22> ViewOptions::defaultColours()
{
    std::array<ViewColourItem, 22> c;
    const QColor white(Qt::white);
    for (ViewColourItem &item : c)
        item = {QColor(Qt::black), white};
    c[1] = {white, QColor(0, 0, 128)};           // Selected text
    c[2] = {QColor(0, 0, 255), white, true};     // Keyword
    c[3] = {QColor(0, 128, 0), white, false, true}; // Comment
    c[4] = {QColor(128, 0, 0), white};           // Numbers
    c[5] = {QColor(128, 0, 128), white};         // Strings
    c[6] = {QColor(0, 0, 128), white};           // Operator
    c[7] = {QColor(0, 128, 128), white};         // User1
    c[8] = {QColor(128, 128, 0), white};         // User2
    c[9] = {QColor(64, 64, 160), white};         // User3
    c[10] = {QColor(160, 0, 160), white};        // Preprocessor
    c[11] = {QColor(128, 128, 128), QColor(236, 236, 236)}; // Margin
    c[12] = {QColor(192, 0, 0), white};
    c[13] = {QColor(192, 64, 0), white};
    c[14] = {QColor(192, 0, 64), white};
    c[15] = {QColor(0, 96, 160), white};         // Function
    c[16] = {QColor(96, 64, 0), white};          // Variable
    c[17] = {QColor(0, 0, 160), white};          // Tag delimiter
    c[18] = {QColor(0, 0, 255), white, true};    // Tag keyword
    c[19] = {QColor(160, 0, 0), white};          // Tag attribute
    c[20] = {white, QColor(192, 0, 0)};          // Error
    c[21] = {QColor(Qt::black), QColor(255, 255, 0)}; // Highlight
    return c;
}
