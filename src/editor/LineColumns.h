#pragma once
// Display columns of a document's positions for one view and its edit commands. A line of a few
// kilobytes is counted from its start; a longer one through boundaries kept per line, so that the
// caret, a click, a typed key or a repaint at the end of a 200 MB line costs no more than at the
// end of a short one. The owner passes on every change hint of the document.
#include "document/TextPos.h"
#include "editor/DisplayIndex.h"

#include <unordered_map>

namespace zephyrum {

class CHint;
class CTextDoc;

class CLineColumns {
public:
    explicit CLineColumns(const CTextDoc &doc) : m_doc(doc) {}

    // Display column of a position (columns past the end count one cell each; positions outside
    // the document give their column).
    int displayOf(CTextPos pos, int tabSize);
    // The boundary of the character covering a display column of a line, or the line's end.
    CDisplayPoint atDisplay(int line, int display, int tabSize);
    // What a change to the text leaves of the kept boundaries.
    void onHint(const CHint &hint);

private:
    CDisplayIndex &indexOf(int line);

    const CTextDoc &m_doc;
    std::unordered_map<int, CDisplayIndex> m_lines; // long lines only
};

} // namespace zephyrum
