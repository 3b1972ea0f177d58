#pragma once
// The command declarations of the application shell: File, the standard Edit commands (handled by
// the text view), View, Window and Help, and the default toolbars.
#include "commands/CommandRegistry.h"

#include <vector>

namespace zephyrum {

// Declares every shell command in the registry, plus the ranges of the dynamic menus.
void registerShellCommands(CCommandRegistry &registry);

// The buttons of the two built-in toolbars (0 = separator).
const std::vector<int> &standardToolbarCommands();
const std::vector<int> &editToolbarCommands();

// The fixed order of the top-level menus; other menu paths follow before "&Window".
const QStringList &topLevelMenus();

} // namespace zephyrum
