/*
 * Reads or writes one view context record in a fixed order: the file name, each placement field,
 * both scroll offsets, line and column, and a reserved zero. From version 3 on, the window number
 * follows.
 */
#include "workspace/ViewContext.h"

#include "base/Archive.h"

namespace zephyrum {

IMPLEMENT_SERIAL(CViewContext, CObject, VERSIONABLE_SCHEMA | 1)

void CViewContext::Serialize(CArchive &ar)
{
    // Serialize always passes version 3, so every record it writes or reads carries the window
    // number.
    serializeRecord(ar, 3);
}

void CViewContext::serializeRecord(CArchive &ar, std::int32_t version)
{
    const std::int32_t reserved = 0;
    if (ar.IsStoring()) {
        ar << std::string_view(m_filename) << m_placement.flags << m_placement.showCmd
           << m_placement.minPosition << m_placement.maxPosition << m_placement.normalPosition << m_scrollX
           << m_scrollY << m_line << m_col << reserved;
        if (version >= 3)
            ar << m_windowNumber;
    } else {
        std::int32_t ignored = 0;
        ar >> m_filename >> m_placement.flags >> m_placement.showCmd >> m_placement.minPosition >>
            m_placement.maxPosition >> m_placement.normalPosition >> m_scrollX >> m_scrollY >> m_line >>
            m_col >> ignored;
        // The placement's length is not in the stream, so it is set to the fixed size to make the
        // loaded placement complete.
        m_placement.length = WindowPlacement::kSize;
        // Records older than version 3 carry no number, and -1 makes restore leave the window's
        // number alone.
        m_windowNumber = -1;
        if (version >= 3)
            ar >> m_windowNumber;
    }
}

} // namespace zephyrum
