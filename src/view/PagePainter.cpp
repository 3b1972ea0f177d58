/*
 * Prints a document page by page. The constructor measures the printer font on the target device
 * and lays out pages from the document's line count. paintPage draws a page's header and footer
 * from the setup's templates, then its body rows through CLinePainter in printing mode, with the
 * painter shifted to the left margin. print clamps the page range and drives paintPage through one
 * QPainter on the paged device.
 */
#include "view/PagePainter.h"

#include "preferences/Preferences.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <ctime>

namespace zephyrum {

namespace {

CLineFonts measuredFonts(const QPaintDevice &device, const ViewOptions &options)
{
    CLineFonts fonts;
    // A font taller than the paper is of no use; it is held to the paper's height.
    fonts.setFont(options.deviceFont(device.logicalDpiY(), device.height()));
    return fonts;
}

} // namespace

PrintStyle PrintStyle::fromPreferences(const CPreferences &prefs)
{
    PrintStyle style;
    style.options = ViewOptions::forPrinting(prefs);
    // printLineNr 0 prints line numbers always, 1 follows the on-screen line-number setting, and
    // any other value never prints them.
    style.lineNumbers = prefs.printLineNr == 0 || (prefs.printLineNr == 1 && prefs.lineNrs);
    style.dates = headerDateValues(std::time(nullptr));
    return style;
}

CPagePainter::CPagePainter(const QPaintDevice &device, const CPageSetup &setup, PrintStyle style,
                           PrintSource source)
    : m_setup(setup), m_style(std::move(style)), m_source(std::move(source)),
      m_fonts(measuredFonts(device, m_style.options)),
      m_layout(PageGeometry{device.width(), device.height(), device.logicalDpiX(), device.logicalDpiY(),
                            m_fonts.lineHeight(), setup.margins},
               std::max(m_source.lineCount, 0))
{
    m_geo.charWidth = m_fonts.charWidth();
    m_geo.lineHeight = m_fonts.lineHeight();
    // There is no selection margin on paper; the gutter exists only for line numbers.
    m_geo.setGutter(false, m_style.lineNumbers);
}

void CPagePainter::drawHeaderLine(QPainter &painter, int y, const std::string &templ, int page)
{
    // Starts from the job's dates and adds this document's names and the page number for the
    // template.
    HeaderValues values = m_style.dates;
    values.fileName = m_source.fileName;
    values.path = m_source.path;
    values.page = page;
    const HeaderParts parts = formatHeader(templ, values);
    const QFont &font = m_fonts.font(0);
    const QFontMetrics metrics(font);
    painter.setFont(font);
    painter.setPen(m_style.options.colours[CI_NORMAL_TEXT].foreground);
    const int baseline = y + m_fonts.ascent();
    const int left = m_layout.left();
    const int width = m_layout.width();
    // Each non-empty part is placed by a function of its width. With a body 600 pixels wide and a
    // part 100 wide, the centre part starts 250 pixels from the left margin and the right part
    // starts 500 from it.
    auto draw = [&](const std::string &part, auto place) {
        if (part.empty())
            return;
        const QString text = QString::fromStdString(part);
        painter.drawText(place(metrics.horizontalAdvance(text)), baseline, text);
    };
    draw(parts.left, [&](int) { return left; });
    draw(parts.centre, [&](int w) { return left + (width - w) / 2; });
    draw(parts.right, [&](int w) { return left + width - w; });
}

void CPagePainter::paintPage(QPainter &painter, int page)
{
    // The clip and translation are undone at the end, so pages can be painted one after another
    // with the same painter.
    painter.save();
    const QRect area(m_layout.left(), m_layout.top(), m_layout.width(), m_layout.height());
    painter.setClipRect(area);
    drawHeaderLine(painter, m_layout.headerY(), m_setup.header, page);
    drawHeaderLine(painter, m_layout.footerY(), m_setup.footer, page);

    // The body in the line painter's coordinates: x from the left margin.
    painter.translate(m_layout.left(), 0);
    // This clip is in translated coordinates, where x 0 is the left margin.
    const QRect clip(0, m_layout.top(), m_layout.width(), m_layout.height());
    CLinePainter lines(painter, m_geo, m_fonts, m_style.options.colours, m_style.lineNumbers, clip);
    lines.setPrinting(true);
    const std::int64_t first = m_layout.firstLine(page);
    const int count = m_layout.lineCountOn(page);
    DisplayLineInput in;
    for (int i = 0; i < count; ++i) {
        const int line = static_cast<int>(first + i);
        // The input is reused for every row, so spans and highlight are emptied before the source
        // fills it.
        in.spans.clear();
        in.highlight.clear();
        m_source.line(line, in);
        // Selection and highlight are cleared after the source call, so nothing the source sets in
        // them reaches paper.
        in.selStart = -1; // paper shows no selection
        in.selEnd = -1;
        in.highlight.clear();
        lines.drawLine(m_layout.bodyY(i), line, false, in);
    }
    painter.restore();
}

bool CPagePainter::print(QPagedPaintDevice &device, int from, int to)
{
    // There is at least one page, so an empty document still prints its header and footer. With 5
    // pages, from 3 and to INT_MAX print pages 3 to 5.
    const int last = std::max(pageCount(), 1);
    from = std::clamp(from, 1, last);
    to = std::clamp(to, from, last);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (int page = from; page <= to; ++page) {
        // A new sheet is started only between pages, never before the first.
        if (page > from)
            device.newPage();
        paintPage(painter, page);
    }
    // The result of ending the painter is the result of the whole job.
    return painter.end();
}

} // namespace zephyrum
