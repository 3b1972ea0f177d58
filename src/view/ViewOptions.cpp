#include "view/ViewOptions.h"

#include "preferences/Preferences.h"
#include "syntax/ColourItems.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPalette>

namespace zephyrum {

namespace {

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
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        const QPalette p = QGuiApplication::palette();
        palette.windowText = toRef(p.color(QPalette::Text));
        palette.window = toRef(p.color(QPalette::Base));
        palette.highlightText = toRef(p.color(QPalette::HighlightedText));
        palette.highlight = toRef(p.color(QPalette::Highlight));
    }
    return palette;
}

std::array<ViewColourItem, COLOUR_ITEM_COUNT> resolve(const ColourItems &items)
{
    const SystemPalette palette = systemPalette();
    std::array<ViewColourItem, COLOUR_ITEM_COUNT> out;
    for (int i = 0; i < COLOUR_ITEM_COUNT; ++i) {
        const ResolvedColour r = ScreenColour(items, i, palette);
        out[static_cast<size_t>(i)] = {toColor(r.foreground), toColor(r.background), r.bold, r.italics, r.underline};
    }
    return out;
}

} // namespace

std::array<ViewColourItem, COLOUR_ITEM_COUNT> ViewOptions::defaultColours()
{
    return resolve(DefaultColourItems());
}

ViewOptions ViewOptions::fromPreferences(const CPreferences &prefs)
{
    ViewOptions o;
    // "Fixedsys" and faces the system does not have fall back to its fixed-pitch font.
    const FontDesc desc = prefs.ScreenFont(0);
    const QString face = QString::fromStdString(desc.name);
    if (face.compare(QStringLiteral("Fixedsys"), Qt::CaseInsensitive) != 0 && QFontDatabase::hasFamily(face)) {
        o.fontFamily = face;
    } else if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        o.fontFamily = fixed.family();
        if (fixed.pointSize() > 0)
            o.fontPointSize = fixed.pointSize();
    }
    if (desc.height != 0)
        o.fontPixelSize = std::abs(desc.height);
    o.colours = resolve(prefs.colours);
    return o;
}

} // namespace zephyrum
