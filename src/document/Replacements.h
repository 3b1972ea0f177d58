#pragma once
// Making the many replacements of a Replace All in a document as one undoable step, in one pass:
// each replacement goes through the document's edit operations without telling the views, which
// hear of it once at the end.
#include "document/Cmd.h"
#include "document/TextPos.h"

#include <cstdint>
#include <memory>

namespace zephyrum {

class CRegexSubject;
class CReplaceList;
class CTextDoc;

struct ReplacementsMade {
    std::int32_t count = 0;
    std::int32_t firstLine = -1; // the first line changed
    CTextRange last;             // where the last replacement's text now stands
};

// Makes every replacement of the list (byte ranges of `text`, which must be the document's search
// text as it is now), then sends the views one hint from the first changed line on. Returns the
// command that takes them all back and redoes them (null for an empty list); the caller records
// it with its carets.
std::unique_ptr<CCmd> makeReplacements(CTextDoc &doc, const CRegexSubject &text, const CReplaceList &list,
                                       ReplacementsMade &made);

// Undo and redo of a Replacements command, the views told once at the end.
void undoReplacements(CTextDoc &doc, const CCmd &cmd);
void redoReplacements(CTextDoc &doc, const CCmd &cmd);

} // namespace zephyrum
