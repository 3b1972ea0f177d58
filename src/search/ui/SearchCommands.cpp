/*
 * Declares the Edit menu's search commands in a command registry and attaches handlers that act on
 * whichever view activeView returns at the time of the call. Find and Replace open a modal dialog
 * parented to that view's window. Find next and Find previous search straight from the shared
 * settings and report failures in a message. The enable lambdas grey the commands out when there
 * is no view.
 */
#include "search/ui/SearchCommands.h"

#include "commands/CommandIds.h"
#include "commands/CommandRegistry.h"
#include "search/FindSettings.h"
#include "search/ui/FindDialog.h"
#include "search/ui/FindNext.h"
#include "search/ui/ReplaceDialog.h"
#include "view/TextView.h"

namespace zephyrum {

namespace {

// Each entry gives the id, the command name, the menu text with its &-mnemonic, the shortcuts
// separated by "; ", the status text and the menu placement; Find and Replace also carry an icon
// name.
const CommandDef kSearchCommands[] = {
    {cmd::EditFind, "EditFind", "&Find...", "Ctrl+F; Alt+F3", "Find the specified text", "Edit", "&Edit", true, "edit-find"},
    {cmd::EditRepeat, "EditFindNext", "Find &Next", "F3", "Find the next occurrence of the text", "Edit", "&Edit"},
    {cmd::EditFindPrevious, "EditFindPrevious", "Find &Previous", "Shift+F3", "Find the previous occurrence of the text", "Edit", "&Edit"},
    {cmd::EditReplace, "EditReplace", "R&eplace...", "Ctrl+R", "Replace specific text with different text", "Edit", "&Edit", false, "edit-find-replace"},
    {cmd::EditFindInFiles, "EditFindInFiles", "&Find in Files", "Ctrl+Alt+F", "Search for text in files on disk", "Edit", "&Edit"},
};

} // namespace

void addSearchCommands(CCommandRegistry &registry)
{
    // Checking for EditFind makes repeated calls do nothing, so registerSearchCommands can call
    // this too.
    if (!registry.contains(cmd::EditFind))
        registry.add(kSearchCommands);
}

void registerSearchCommands(CCommandRegistry &registry, CFindSettings &settings, SubMatchList &lastSubMatches,
                            std::function<CTextView *()> activeView, std::function<void()> help)
{
    addSearchCommands(registry);
    const auto haveView = [activeView](CCmdUI &ui) { ui.enable(activeView() != nullptr); };
    // Repeating a search needs a view and at least one entry in the find history.
    const auto canRepeat = [activeView, &settings](CCmdUI &ui) {
        ui.enable(activeView() != nullptr && !settings.findHistory.empty());
    };
    registry.setHandler(
        cmd::EditFind,
        [activeView, &settings, &lastSubMatches, help] {
            if (CTextView *view = activeView()) {
                // A stack dialog run with exec(): it is modal and destroyed when the handler
                // returns.
                CFindDlg dialog(*view, settings, lastSubMatches, help, view->window());
                dialog.exec();
            }
        },
        haveView);
    registry.setHandler(
        cmd::EditReplace,
        [activeView, &settings, &lastSubMatches, help] {
            if (CTextView *view = activeView()) {
                CReplaceDlg dialog(*view, settings, lastSubMatches, help, view->window());
                dialog.exec();
            }
        },
        haveView);
    registry.setHandler(
        cmd::EditRepeat,
        [activeView, &settings, &lastSubMatches] {
            if (CTextView *view = activeView())
                FindNextDown(*view, settings, lastSubMatches, true);
        },
        canRepeat);
    registry.setHandler(
        cmd::EditFindPrevious,
        [activeView, &settings, &lastSubMatches] {
            if (CTextView *view = activeView())
                FindNextUp(*view, settings, lastSubMatches, true);
        },
        canRepeat);
}

} // namespace zephyrum
