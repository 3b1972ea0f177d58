#include "document/TextMove.h"

#include "document/TextDoc.h"

namespace zephyrum {

CTextRange moveText(CTextDoc &doc, CTextRange source, CTextPos destination)
{
    source = source.normalised();
    CTextPos landing = destination;
    if (!(destination < source.start)) {
        if (destination.line == source.end.line) {
            landing.line = source.start.line;
            landing.col = source.start.col + (destination.col - source.end.col);
        } else {
            landing.line -= source.end.line - source.start.line;
        }
    }
    // Line ends inside the moved text are kept as line feeds whatever the document's format.
    const std::string text = doc.lines().getText(source, TextFormat::Unix);
    doc.deleteRange(source);
    CTextPos end = landing;
    doc.insertText(end, text);
    return {landing, end};
}

} // namespace zephyrum
