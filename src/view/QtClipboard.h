#pragma once
// The system clipboard as plain text. The editor's own bytes travel unchanged (a byte that is not
// valid UTF-8 stays that byte when pasted back into the editor); other programs see UTF-8 text.
#include <optional>
#include <string>

namespace QtClipboard {

// Puts the bytes on the clipboard; false when the clipboard refused them.
bool setText(const std::string &bytes);
// The clipboard's text as bytes, or nothing when it holds no text.
std::optional<std::string> text();
bool hasText();

} // namespace QtClipboard
