/*
 * Works out a printed page's printable area and how document lines split into pages, and fills
 * header and footer templates. The constructor turns the margins into device pixels, clamps them
 * to the paper, then derives lines per page and page count, which the page queries use.
 * headerDateValues produces the locale's date and time texts, and formatHeader substitutes those
 * and the other values into a template.
 */
#include "printing/PageLayout.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace zephyrum {

CPageLayout::CPageLayout(const PageGeometry &g, std::int64_t lineCount)
    : m_lines(std::max<std::int64_t>(lineCount, 0)), m_lineHeight(std::max(g.lineHeight, 1))
{
    // A resolution below 1 counts as 1, and the product is rounded to the nearest pixel.
    auto pixels = [](double inches, int dpi) { return static_cast<int>(std::lround(inches * std::max(dpi, 1))); };
    // Clamped so the left edge stays on the paper even when the margin is wider than the page.
    m_left = std::clamp(pixels(g.margins.left, g.dpiX), 0, std::max(g.paperWidth - 1, 0));
    m_top = std::clamp(pixels(g.margins.top, g.dpiY), 0, std::max(g.paperHeight - 1, 0));
    m_width = std::max(g.paperWidth - m_left - pixels(g.margins.right, g.dpiX), 1);
    m_height = std::max(g.paperHeight - m_top - pixels(g.margins.bottom, g.dpiY), 1);
    // The header and the gap below it take three lines, the footer and its gap five more.
    m_linesPerPage = std::max(m_height / m_lineHeight - 8, 1);
    // Ceiling division: 85 lines at 42 per page give 3 pages, and an empty document gives 0.
    m_pageCount = static_cast<int>(std::min<std::int64_t>((m_lines + m_linesPerPage - 1) / m_linesPerPage, INT32_MAX));
}

int CPageLayout::pageOfLine(std::int64_t line) const
{
    // An empty document still reports page 1, the page preview opens on.
    if (m_pageCount == 0)
        return 1;
    return static_cast<int>(std::clamp<std::int64_t>(line / m_linesPerPage + 1, 1, m_pageCount));
}

std::int64_t CPageLayout::firstLine(int page) const
{
    // A page below 1 is treated as page 1.
    return static_cast<std::int64_t>(std::max(page, 1) - 1) * m_linesPerPage;
}

int CPageLayout::lineCountOn(int page) const
{
    const std::int64_t first = firstLine(page);
    // A page past the last line, or below 1, holds no lines.
    if (page < 1 || first >= m_lines)
        return 0;
    return static_cast<int>(std::min<std::int64_t>(m_linesPerPage, m_lines - first));
}

HeaderValues headerDateValues(std::time_t moment)
{
    const QDateTime when = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(moment));
    const QLocale locale;
    HeaderValues v;
    v.shortDate = locale.toString(when.date(), QLocale::ShortFormat).toStdString();
    v.longDate = locale.toString(when.date(), QLocale::LongFormat).toStdString();
    // The locale's short time format, with any seconds left out.
    QString format = locale.timeFormat(QLocale::ShortFormat);
    // For example "h:mm:ss AP" becomes "h:mm AP".
    format.remove(QStringLiteral(":ss")).remove(QStringLiteral(".ss"));
    v.time = when.time().toString(format).toStdString();
    return v;
}

HeaderParts formatHeader(std::string_view templ, const HeaderValues &values)
{
    HeaderParts parts;
    std::string *out = &parts.left;
    for (std::size_t i = 0; i < templ.size(); ++i) {
        // A '%' as the last character is copied as it is.
        if (templ[i] != '%' || i + 1 == templ.size()) {
            *out += templ[i];
            continue;
        }
        switch (templ[i + 1]) {
        case 'f': *out += values.fileName; break;
        case 'p': *out += values.path; break;
        case 'n': *out += std::to_string(values.page); break;
        case 'd': *out += values.shortDate; break;
        case 'D': *out += values.longDate; break;
        case 't': *out += values.time; break;
        // The part switches add no text; what follows goes to the chosen part.
        case 'l': out = &parts.left; break;
        case 'c': out = &parts.centre; break;
        case 'r': out = &parts.right; break;
        // Without ++i the next character is read again: "%x" prints "%x", and "%%n" prints "%"
        // followed by the page number.
        default:
            *out += '%';
            continue; // the next character is ordinary text
        }
        // Skips the token letter just handled.
        ++i;
    }
    return parts;
}

} // namespace zephyrum
