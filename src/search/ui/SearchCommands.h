#pragma once
// The search commands of the Edit menu: "&Find..." (Ctrl+F, Alt+F3), "R&eplace..." (Ctrl+R),
// Find next (F3) and Find previous (Shift+F3), run on the active text view. Find next and Find
// previous are enabled only while the find history holds an entry.
#include "search/Regex.h"

#include <functional>

namespace zephyrum {

class CCommandRegistry;
class CFindSettings;
class CTextView;

namespace cmd {
enum : int {
    EditFindPrevious = 36000,
    EditFindInFiles = 36001,
};
} // namespace cmd

// Declares the commands in the registry (once; later calls do nothing). The main frame calls it
// between the standard Edit commands and the view's, which places them in the Edit menu.
void addSearchCommands(CCommandRegistry &registry);

// Declares the commands when that has not happened yet, and installs their handlers. The settings and the
// groups of the last search must outlive the registry's use of them; activeView gives the view the commands
// act on (null: none, and the commands are disabled); help is what the dialogs' "&Help" does.
void registerSearchCommands(CCommandRegistry &registry, CFindSettings &settings, SubMatchList &lastSubMatches,
                            std::function<CTextView *()> activeView, std::function<void()> help = {});

} // namespace zephyrum
