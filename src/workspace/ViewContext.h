#pragma once
// The saved state of one text window: its file, the frame's placement, the view's scroll position
// and caret, and the window's number. Restoring clamps the caret to the text as it is now.
#include "base/ArchiveStructs.h"
#include "base/Object.h"

#include <cstdint>
#include <string>

namespace zephyrum {

class CArchive;

class CViewContext : public CObject {
    DECLARE_SERIAL(CViewContext)
public:
    // A record of the project file's workspace section; the window number is carried from
    // version 3 on.
    void Serialize(CArchive &ar) override;
    void serializeRecord(CArchive &ar, std::int32_t version);

    // The caret moved onto the text: line 0, column 0 in an empty text, else a line past the end
    // becomes the last line and a column past the line's end that end (negatives become 0).
    template <class LineLength>
    void clampCaret(std::int32_t lineCount, LineLength lineLength)
    {
        if (lineCount <= 0) {
            m_line = m_col = 0;
            return;
        }
        m_line = m_line < 0 ? 0 : (m_line >= lineCount ? lineCount - 1 : m_line);
        const std::int32_t length = lineLength(m_line);
        m_col = m_col < 0 ? 0 : (m_col > length ? length : m_col);
    }

    bool isFtp() const { return m_filename.size() >= 2 && m_filename.compare(0, 2, "//") == 0; }
    friend bool operator==(const CViewContext &a, const CViewContext &b)
    {
        return a.m_filename == b.m_filename && a.m_placement == b.m_placement && a.m_scrollX == b.m_scrollX &&
               a.m_scrollY == b.m_scrollY && a.m_line == b.m_line && a.m_col == b.m_col &&
               a.m_windowNumber == b.m_windowNumber;
    }

    std::string m_filename; // empty for an untitled document
    WindowPlacement m_placement;
    std::int32_t m_scrollX = 0;
    std::int32_t m_scrollY = 0;
    std::int32_t m_line = 0;
    std::int32_t m_col = 0;
    std::int32_t m_windowNumber = -1;
};

} // namespace zephyrum
