/*
 * Builds the font and colour items that a view or a print job draws with from the preferences,
 * turning stored RGB values into QColor and filling the system colours from the application
 * palette. Both factory functions take a font description and run every colour index through one
 * resolver; deviceFont then scales the chosen size to a device's resolution.
 */
#include "view/ViewOptions.h"

#include "preferences/Preferences.h"
#include "syntax/ColourItems.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <cmath>
#include <functional>

namespace zephyrum {

namespace {

// Alpha is dropped: only red, green and blue survive the trip to a ColourRef and back.
ColourRef toRef(const QColor &c)
{
    return RGB(static_cast<unsigned>(c.red()), static_cast<unsigned>(c.green()), static_cast<unsigned>(c.blue()));
}

QColor toColor(ColourRef c)
{
    return QColor(static_cast<int>(GetRValue(c)), static_cast<int>(GetGValue(c)), static_cast<int>(GetBValue(c)));
}

SystemPalette systemPalette()
{
    SystemPalette palette;
    // Without a QGuiApplication instance, Qt is not queried and the palette keeps its own default
    // values.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        const QPalette p = QGuiApplication::palette();
        palette.windowText = toRef(p.color(QPalette::Text));
        palette.window = toRef(p.color(QPalette::Base));
        palette.highlightText = toRef(p.color(QPalette::HighlightedText));
        palette.highlight = toRef(p.color(QPalette::Highlight));
    }
    return palette;
}

std::array<ViewColourItem, COLOUR_ITEM_COUNT> resolve(const std::function<ResolvedColour(int)> &colour)
{
    std::array<ViewColourItem, COLOUR_ITEM_COUNT> out;
    for (int i = 0; i < COLOUR_ITEM_COUNT; ++i) {
        const ResolvedColour r = colour(i);
        out[static_cast<size_t>(i)] = {toColor(r.foreground), toColor(r.background), r.bold, r.italics, r.underline};
    }
    return out;
}

std::array<ViewColourItem, COLOUR_ITEM_COUNT> resolve(const ColourItems &items)
{
    const SystemPalette palette = systemPalette();
    return resolve([&](int i) { return ScreenColour(items, i, palette); });
}

// The face and size of a stored font description. "Fixedsys" and faces the system does not have
// fall back to its fixed-pitch font.
void takeFont(ViewOptions &o, const FontDesc &desc)
{
    const QString face = QString::fromStdString(desc.name);
    // Fixedsys is always replaced, even when it is installed; without a GUI application, a missing
    // face leaves the family at its "Monospace" default.
    if (face.compare(QStringLiteral("Fixedsys"), Qt::CaseInsensitive) != 0 && QFontDatabase::hasFamily(face)) {
        o.fontFamily = face;
    } else if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        o.fontFamily = fixed.family();
        if (fixed.pointSize() > 0)
            o.fontPointSize = fixed.pointSize();
    }
    // The height is stored signed and its magnitude becomes the pixel size; a height of 0 keeps
    // the point size in use.
    if (desc.height != 0)
        o.fontPixelSize = std::abs(desc.height);
}

} // namespace

std::array<ViewColourItem, COLOUR_ITEM_COUNT> ViewOptions::defaultColours()
{
    return resolve(DefaultColourItems());
}

ViewOptions ViewOptions::fromPreferences(const CPreferences &prefs)
{
    ViewOptions o;
    takeFont(o, prefs.ScreenFont(0));
    o.colours = resolve(prefs.colours);
    return o;
}

ViewOptions ViewOptions::forPrinting(const CPreferences &prefs)
{
    ViewOptions o;
    takeFont(o, prefs.PrinterFont(0));
    const SystemPalette palette = systemPalette();
    o.colours = resolve([&](int i) {
        return PrintColour(prefs.colours, i, palette, prefs.printColour, prefs.prettyPrint);
    });
    return o;
}

QFont ViewOptions::deviceFont(int dpi, int maxPixels) const
{
    // A pixel size of 13 at 600 dpi gives 81.25, rounded to 81; with no pixel size, 10 points at
    // 96 dpi gives 13.33, rounded to 13.
    const double pixels = fontPixelSize > 0 ? fontPixelSize * dpi / 96.0 : std::max(fontPointSize, 1) * dpi / 72.0;
    QFont base(fontFamily);
    base.setPixelSize(std::clamp(static_cast<int>(std::lround(pixels)), 1, std::max(maxPixels, 1)));
    base.setStyleHint(QFont::Monospace);
    // Turning kerning off keeps each character's advance fixed, so the columns line up.
    base.setKerning(false);
    return base;
}

} // namespace zephyrum
