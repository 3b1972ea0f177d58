#pragma once
// Moving a stretch of text to another place, as a drag and drop does.
#include "document/TextPos.h"

namespace zephyrum {

class CTextDoc;

// Takes the text of the source range and puts it at the destination (a position of the text as it
// is before the move, outside the range); returns where the text landed. A destination after the
// range is adjusted for the removal.
CTextRange moveText(CTextDoc &doc, CTextRange source, CTextPos destination);

} // namespace zephyrum
