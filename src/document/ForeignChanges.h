#pragma once
// Keeping a view's undo commands valid while other views of the same document edit its text.
// A command that another view's change does not touch moves with the text around it; one whose
// text the change touched can no longer be undone.
#include "document/Cmd.h"
#include "document/TextChange.h"

namespace zephyrum {

// `cmd` was the last edit made to the text that `change` then changed. On success the command is
// moved to fit the changed text, and `change` becomes the same change as it applies to the text
// before the command, ready for the next older command. False when the change touched the
// command's text: neither is altered.
bool followChange(CCmd &cmd, CTextChange &change);

} // namespace zephyrum
