// The view's document as a print job sees it: every line with the view's language, tab size and
// invisibles, nothing selected.
#include "view/TextView.h"

#include "document/TextDoc.h"
#include "view/PagePainter.h"

#include <filesystem>

namespace zephyrum {

PrintSource CTextView::printSource() const
{
    PrintSource source;
    CTextDoc *doc = m_doc;
    source.lineCount = doc->lineCount();
    source.path = doc->pathName();
    source.fileName =
        source.path.empty() ? doc->name() : std::filesystem::path(source.path).filename().string();
    const bool language = hasLanguage();
    const int tabs = tabSize();
    const bool invisibles = preferences().showInvisibles;
    const int count = source.lineCount;
    source.line = [doc, language, tabs, invisibles, count](int line, DisplayLineInput &in) {
        in.text = doc->lineText(line);
        in.hasLanguage = language;
        if (language)
            doc->lineStates().LexLine(line, &in.spans);
        in.tabSize = tabs;
        in.showInvisibles = invisibles;
        in.lastLine = line == count - 1;
    };
    return source;
}

} // namespace zephyrum
