#pragma once
// File names are bytes, and nothing promises they are UTF-8; the windows handle them as text. The
// text form here keeps every byte: valid UTF-8 becomes its characters, and each byte that is not
// part of a valid sequence becomes one of the code units U+DC80..U+DCFF (never produced by valid
// UTF-8), which turn back into exactly that byte. A name such as "caf\xE9.txt" therefore survives
// the command line, the title, the hand-over, the recent-file list and the settings.
#include <string>
#include <string_view>

namespace zephyrum {

// Bytes to text that can be turned back into the same bytes.
std::u16string fileNameToText(std::string_view bytes);
// The bytes a text from fileNameToText stands for; other text is encoded as UTF-8.
std::string fileNameFromText(std::u16string_view text);
// The name as a person reads it (UTF-8): stray bytes in their Windows-1252 meaning, as the text
// view shows stray bytes. Not a name to open.
std::string fileNameForDisplay(std::string_view bytes);

} // namespace zephyrum
