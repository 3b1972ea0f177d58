#pragma once
// The text transformations behind the editing commands, on UTF-8 byte strings: they change whole
// characters only, and a byte that is not valid UTF-8 passes through untouched.
#include "base/Utf8.h"

#include <string>
#include <string_view>

namespace zephyrum {

// `columns` display columns of indentation: tabs then spaces, or spaces only.
std::string leadingSpace(int columns, int tabSize, bool insertSpaces);

// What Tab and Indent insert: one tab, or a tab's width of spaces.
std::string indentText(int tabSize, bool insertSpaces);

// Runs of blanks that end on a tab stop become tabs. `startDisplay` is the display column of the
// text's first character; a line feed restarts the count at 0.
std::string tabify(std::string_view text, int startDisplay, int tabSize);

// Every tab becomes the blanks up to the next tab stop.
std::string untabify(std::string_view text, int startDisplay, int tabSize);

// How many leading characters Unindent removes from a line: blanks up to the tab size, a tab
// counting and ending the run.
int unindentLength(std::string_view line, int tabSize);

// How many bytes Backspace removes before `column` on a line that holds only blanks: back to the
// previous tab stop, at least one character.
int blankBackspaceLength(std::string_view line, int column, int tabSize);

// True when the line is empty or holds only spaces and tabs.
bool isBlankLine(std::string_view line);

// The leading white space of `line`, at most up to `column`.
std::string_view leadingWhite(std::string_view line, int column);

// Where typing past the right margin breaks the line: the first non-blank at or after the margin
// column, or the start of the word the margin falls into (the margin itself when that is 0).
int wrapBreakColumn(std::string_view line, int rightMargin, int tabSize);

} // namespace zephyrum
