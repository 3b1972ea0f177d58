#pragma once
// The colouring lexer: one line's text, the state at the end of the line before and the language
// give the line's colour runs and the state at its end. Languages with tag entries (markup) go
// through the tag lexer, all others through the main lexer.
#include "syntax/LineState.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zephyrum {

class CLanguage;

// A stretch of bytes in one colour item (start column, length, item index).
struct CColourRun {
    int start = 0;
    int length = 0;
    int colour = 0;
};

// Lexes one line. With `runs` every byte of the line gets a colour item, in runs of equal items
// (replacing what the list held). Without a language everything is Normal text and the end state
// is the zero state.
CLineState LexLine(std::string_view text, const CLineState &start, const CLanguage *language,
                   std::vector<CColourRun> *runs = nullptr);

// The runs of the bytes [from, to) only, the same as LexLine gives for them: the line is lexed
// from its start but no further than `to`, and no run is kept outside the window (drawing the
// start of a 200 MB line costs no more than that start).
void LexLineRuns(std::string_view text, const CLineState &start, const CLanguage *language, std::size_t from,
                 std::size_t to, std::vector<CColourRun> &runs);

// The runs as "START+LENGTH:ITEM" separated by single blanks ("" for no runs).
std::string FormatRuns(const std::vector<CColourRun> &runs);
// The same appended to `out`.
void AppendRuns(std::string &out, const std::vector<CColourRun> &runs);
// The most bytes one run takes in that form: three numbers of up to 11 characters, two separators
// and the blank before the next run.
inline constexpr std::size_t kLongestRunText = 3 * 11 + 3;
// The same written at `out`, which has room for kLongestRunText bytes a run; gives the end.
char *WriteRuns(char *out, const std::vector<CColourRun> &runs);

} // namespace zephyrum
