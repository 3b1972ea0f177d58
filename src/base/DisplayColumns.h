#pragma once
// How the bytes of a line become cells on the view's character grid. A valid UTF-8 sequence is one
// character of one cell (two for East Asian wide characters); a byte that is not part of a valid
// sequence is one character of one cell shown as its Windows-1252 meaning. Tabs reach the next tab
// stop. Columns are byte indexes that always sit on a character boundary.
#include <string_view>

namespace zephyrum {

// One character of a line: its code point (Windows-1252 for a stray byte), bytes and cells.
struct CharInfo {
    char32_t code = 0;
    int bytes = 1;
    int cells = 1; // 1, or 2 for wide characters; a tab's width depends on its column
    bool valid = true; // false for a byte shown through Windows-1252
};

// The tab size the view and the editing commands use: 1 to 64 whatever the document says.
int clampTabSize(int tabSize);

// The Unicode character a byte stands for in Windows-1252 (undefined bytes keep their value).
char32_t windows1252(unsigned char byte);

// True for characters drawn two cells wide (CJK, Hangul, full-width forms, most emoji).
bool isWideChar(char32_t code);

// The character that starts at byte `column` (which must be < text.size()).
CharInfo charAt(std::string_view text, int column);

// The boundary after / before the character at or before `column`; past the end of the text a
// column moves by one byte, before 0 it stays 0.
int nextColumn(std::string_view text, int column);
int prevColumn(std::string_view text, int column);

// The nearest character boundary at or before `column` (for positions coming from elsewhere).
int snapColumn(std::string_view text, int column);

// Display column of `column`: tabs expanded, wide characters two cells, every column beyond the
// end of the text one cell. A known boundary before `column` (startColumn at startDisplay) saves
// counting from the start of a long line.
int displayColumn(std::string_view text, int column, int tabSize, int startColumn = 0, int startDisplay = 0);

// The column whose display column is the given target, or the column before the tab or wide
// character that covers it; never beyond the end of the text. The scan may start at a known
// boundary at or before the target; displayOut (if given) gets the display column of the result.
int columnFromDisplay(std::string_view text, int targetDisplay, int tabSize, int startColumn = 0,
                      int startDisplay = 0, int *displayOut = nullptr);

// Number of cells of the whole line (its display length).
int displayLength(std::string_view text, int tabSize);

} // namespace zephyrum
