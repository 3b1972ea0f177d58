#pragma once
// Indenting and unindenting the lines of a selection, each as one undoable command.
#include "document/TextPos.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zephyrum {

class CTextDoc;
class CViewState;
class CEditHistory;

namespace BlockIndent {

// The lines a selection acts on: its start line to its end line, leaving out the end line when
// the selection ends at its column 0 (and spans more than one line).
std::pair<std::int32_t, std::int32_t> affectedLines(const CTextRange &selection);

// The selection after a block operation: (first, 0) to (last + 1, 0), or to the end of the last
// line when that is the document's last line.
CTextRange blockSelection(const CTextDoc &doc, std::int32_t first, std::int32_t last);

// Puts the indent text at the start of every selected line and records it. False (nothing done)
// for a document without lines.
bool indent(CTextDoc &doc, CViewState &view, CEditHistory &history, std::string_view indentText);

// Takes from the start of every selected line its leading blanks up to the tab size (a tab counts
// and ends the run) and records exactly what came off each line. False when no line changed.
bool unindent(CTextDoc &doc, CViewState &view, CEditHistory &history, std::int32_t tabSize);

// The building blocks undo and redo use: put a prefix on, or take a prefix's length off, the
// lines first to last (prefixes[i] for line first + i), then tell the views once.
void addPrefixes(CTextDoc &doc, std::int32_t first, const std::vector<std::string> &prefixes);
void removePrefixes(CTextDoc &doc, std::int32_t first, const std::vector<std::string> &prefixes);

} // namespace BlockIndent

} // namespace zephyrum
