// What the text views read from the preferences: margins, editing switches, the font and the
// colour items.
#include "app/ui/ZephyrumApp.h"

#include "app/Preferences.h"
#include "view/TextView.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>

#include <cmath>

namespace zephyrum {

namespace {

// The two system sentinels map to the colours the caller passes in. Any other value is split into
// its red, green and blue components.
QColor resolve(ColourRef colour, const QColor &systemDefault, const QColor &systemHighlight)
{
    if (colour == CLR_SYSTEM_DEFAULT)
        return systemDefault;
    if (colour == CLR_SYSTEM_HIGHLIGHT)
        return systemHighlight;
    return QColor(static_cast<int>(GetRValue(colour)), static_cast<int>(GetGValue(colour)),
                  static_cast<int>(GetBValue(colour)));
}

// Builds view options from the current preferences each time it is called, so every call reflects
// the latest settings.
ViewOptions optionsFromPreferences()
{
    const CPreferences &p = AppPreferences();
    ViewOptions o;
    o.selMargin = p.selMargin;
    o.lineNumbers = p.lineNrs;
    o.dragAndDrop = p.dragnDrop;
    o.showInvisibles = p.showInvisibles;
    o.autoIndent = p.autoIndent;
    o.insertSpaces = p.insertSpaces;
    o.wordWrap = p.wordWrap;
    o.leftMargin = static_cast<int>(p.lhsMargin);
    o.rightMargin = static_cast<int>(p.rhsMargin);
    o.undoMax = static_cast<int>(p.undoMax);

    // "Fixedsys" (the stored default) stands for the system's monospace font.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    o.fontFamily = p.font.name.empty() || p.font.name == "Fixedsys" ? fixed.family() : QString::fromStdString(p.font.name);
    // For example, a height of -16 pixels gives 16 * 72 / 96 = 12 points. A height of -6 gives
    // 4.5, which rounds to 5 and is raised to the minimum of 6.
    if (p.font.height != 0) {
        // A stored height is in pixels (negative: the character height); views use points.
        o.fontPointSize = std::max(6, static_cast<int>(std::lround(std::abs(p.font.height) * 72.0 / 96.0)));
    } else if (fixed.pointSize() > 0) {
        o.fontPointSize = fixed.pointSize();
    }

    const QPalette palette = QApplication::palette();
    const auto defaults = ViewOptions::defaultColours();
    // Stops at the shorter list, so colour items missing from the preferences keep their
    // ViewOptions defaults.
    for (size_t i = 0; i < o.colours.size() && i < p.colours.size(); ++i) {
        const ColourItem &item = p.colours[i];
        // Only the selected-text item's system default follows the palette's highlight colours.
        // The other items fall back to the ViewOptions defaults.
        const bool selected = i == CI_SELECTED_TEXT;
        const QColor systemFg = selected ? palette.color(QPalette::HighlightedText) : defaults[i].foreground;
        const QColor systemBg = selected ? palette.color(QPalette::Highlight) : defaults[i].background;
        o.colours[i].foreground = resolve(item.foreground, systemFg, palette.color(QPalette::HighlightedText));
        o.colours[i].background = resolve(item.background, systemBg, palette.color(QPalette::Highlight));
        o.colours[i].bold = item.bold != 0;
        o.colours[i].italic = item.italics != 0;
        o.colours[i].underline = item.underline != 0;
    }
    return o;
}

} // namespace

void CZephyrumApp::installViewOptions()
{
    // Views obtain their options by calling this function, so they read the preferences as they
    // are at the time of the call.
    CTextView::setOptionsProvider(&optionsFromPreferences);
}

} // namespace zephyrum
