#pragma once
// Printed pages of a document: the header one line below the top of the printable area, the body
// from its third line, the footer below the body, all inside the page setup's margins. The body's
// lines go through the screen's own CLinePainter at the device's resolution, so tabs, UTF-8 and
// wide characters land on the same grid as on screen.
#include "editor/DisplayRuns.h"
#include "printing/PageLayout.h"
#include "printing/PageSetup.h"
#include "view/LinePainter.h"
#include "view/ViewOptions.h"

#include <climits>
#include <functional>
#include <string>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;

namespace zephyrum {

// Where the lines come from: their number, and for each its text and colouring as
// buildDisplayRuns wants it (no selection or highlight on paper).
struct PrintSource {
    int lineCount = 0;
    std::function<void(int line, DisplayLineInput &in)> line;
    std::string fileName; // %f
    std::string path;     // %p
};

class CPreferences;

struct PrintStyle {
    ViewOptions options; // the printer font and the print colours (ViewOptions::forPrinting)
    bool lineNumbers = false;
    HeaderValues dates; // %d, %D, %t of the moment the job started

    // The print preferences now: font, colours, line numbers always, as on screen or never; the
    // dates of this moment.
    static PrintStyle fromPreferences(const CPreferences &prefs);
};

class CPagePainter {
public:
    // Measures the font and lays the pages out for `device` (its size and resolution).
    CPagePainter(const QPaintDevice &device, const CPageSetup &setup, PrintStyle style, PrintSource source);

    const CPageLayout &layout() const { return m_layout; }
    int pageCount() const { return m_layout.pageCount(); }
    int charWidth() const { return m_fonts.charWidth(); }
    int lineHeight() const { return m_fonts.lineHeight(); }

    // Draws page `page` (from 1) with the painter's origin at the paper's top-left corner.
    void paintPage(QPainter &painter, int page);

    // Pages from..to (from 1, clamped to the document; an empty document gives one blank page with
    // its header and footer), a new sheet between them. False when the device cannot be painted on.
    bool print(QPagedPaintDevice &device, int from = 1, int to = INT_MAX);

private:
    void drawHeaderLine(QPainter &painter, int y, const std::string &templ, int page);

    CPageSetup m_setup;
    PrintStyle m_style;
    PrintSource m_source;
    CLineFonts m_fonts;
    CViewGeometry m_geo;
    CPageLayout m_layout;
};

} // namespace zephyrum
