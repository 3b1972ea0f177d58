#pragma once
// Where things go on a printed page, in device pixels, and what the header and footer say. The
// body holds `linesPerPage` lines from the third line of the printable area; the header stands on
// its first line and the footer `linesPerPage + 6` lines down. The printable area lies inside the
// page setup's margins.
#include "printing/PageSetup.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace zephyrum {

struct PageGeometry {
    // Inputs: the paper in device pixels, the device's resolution, the printer font's line height
    // in device pixels, the margins.
    int paperWidth = 0;
    int paperHeight = 0;
    int dpiX = 96;
    int dpiY = 96;
    int lineHeight = 1;
    PageMargins margins;
};

class CPageLayout {
public:
    CPageLayout(const PageGeometry &geometry, std::int64_t lineCount);

    // At least 1 whatever the font and the paper, so the page count stays finite.
    int linesPerPage() const { return m_linesPerPage; }
    int pageCount() const { return m_pageCount; }
    // Page (from 1) that shows the line (from 0): print preview opens on the caret's page.
    int pageOfLine(std::int64_t line) const;
    // The document lines of page p (from 1): [first, first + count).
    std::int64_t firstLine(int page) const;
    int lineCountOn(int page) const;

    // The printable area inside the margins, in device pixels.
    int left() const { return m_left; }
    int top() const { return m_top; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    // The top of the header, of body line i (0 = the first line of the page) and of the footer.
    int headerY() const { return m_top + m_lineHeight; }
    int bodyY(int i) const { return m_top + (3 + i) * m_lineHeight; }
    int footerY() const { return m_top + (m_linesPerPage + 6) * m_lineHeight; }

private:
    std::int64_t m_lines;
    int m_lineHeight;
    int m_linesPerPage = 1;
    int m_pageCount = 0;
    int m_left = 0, m_top = 0, m_width = 0, m_height = 0;
};

// The three parts of a formatted header or footer line.
struct HeaderParts {
    std::string left;
    std::string centre;
    std::string right;
    friend bool operator==(const HeaderParts &, const HeaderParts &) = default;
};

struct HeaderValues {
    std::string fileName; // %f
    std::string path;     // %p
    int page = 1;         // %n
    std::string shortDate; // %d
    std::string longDate;  // %D
    std::string time;      // %t, without seconds
};

// The date and time texts of the moment in the user's locale.
HeaderValues headerDateValues(std::time_t moment);

// One pass from left to right: each token is replaced by its value, which is never read again
// (a path holding "%n" prints as it is); "%l", "%c" and "%r" start the left, centre and right
// parts. Anything else after "%", and a "%" at the end, stays as it is.
HeaderParts formatHeader(std::string_view templ, const HeaderValues &values);

} // namespace zephyrum
