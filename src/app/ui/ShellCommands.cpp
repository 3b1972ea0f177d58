/*
 * Defines the program's fixed command tables and the fixed id lists built from them.
 * registerShellCommands adds the File commands, then the printing commands, then the remaining
 * menu commands and the user toolbar toggles, and finally hands over the project and tool id
 * ranges. The two toolbar lists and the top-level menu list are built on first call and returned
 * by reference, so every caller shares one copy. The project session later adds its own named
 * definitions for the project command ids.
 */
#include "app/ui/ShellCommands.h"

#include "commands/CommandIds.h"
#include "printing/ui/PrintCommands.h"

namespace zephyrum {

namespace {

// Each initializer gives, in order, the id, a name, the menu label with '&' before its accelerator
// letter, the key sequence, the status text, a group name and the menu path. Some entries add a
// trailing bool and an icon name. Entries that stop after the menu path leave those two to the
// struct's defaults. An empty key string, as for FTP Open, gives no key sequence.
const CommandDef kFileCommands[] = {
    {cmd::FileNew, "FileNew", "&New", "Ctrl+N", "Create a new document", "File", "&File", false, "document-new"},
    {cmd::FileOpen, "FileOpen", "&Open...", "Ctrl+O", "Open an existing document", "File", "&File", false, "document-open"},
    {cmd::FtpOpen, "FtpOpen", "FTP &Open...", "", "Open a file on a remote machine using FTP", "File", "&File"},
    {cmd::FileClose, "FileClose", "&Close", "", "Close the active document", "File", "&File"},
    {cmd::FileCloseAll, "FileCloseAll", "Close A&ll", "", "Close every text document", "File", "&File"},
    {cmd::FileSave, "FileSave", "&Save", "Ctrl+S", "Save the active document", "File", "&File", true, "document-save"},
    {cmd::FileSaveAs, "FileSaveAs", "Save &As...", "", "Save the active document with a new name", "File", "&File", false, "document-save-as"},
    {cmd::FtpSaveAs, "FtpSaveAs", "FTP Save &as...", "", "Save a file on a remote machine using FTP", "File", "&File"},
    {cmd::FileSaveAll, "FileSaveAll", "Save A&ll", "Ctrl+Shift+S", "Save every modified document", "File", "&File", false, "document-save-all"},
    {cmd::FileReload, "FileReload", "&Reload", "", "Read the file again from where it came from", "File", "&File"},
    {cmd::FileReadOnly, "FileReadOnly", "Read &Only", "", "Make the file read-only or writable", "File", "&File", true},
    {cmd::FileProperties, "FileProperties", "Propert&ies", "Alt+Return", "Show the properties of the active file", "File", "&File", false, "document-properties"},
    {cmd::FileOpenAssociated, "FileOpenAssociated", "Open Associated File", "Ctrl+Shift+H", "Open the file of the same name with the language's next extension", "File", "&File"},
    {cmd::FilePreferences, "FilePreferences", "&Preferences...", "", "Change the preferences", "File", "&File", true, "preferences-system"},
    {cmd::FileReloadSyntax, "FileReloadSyntax", "Reload &syntax files", "", "Read the language files again and colour every document anew", "File", "&File"},
    {cmd::FileHistory, "FileHistory", "File &History...", "", "List the files edited before and open them again", "File", "&File"},
    {cmd::FtpProfiles, "FtpProfiles", "FTP &Profiles...", "", "Edit the list of FTP sites", "File", "&File"},
};

// After the printing commands, which come between these tables in the File menu.
const CommandDef kShellCommands[] = {
    {cmd::FileMruFirst + 0, "FileMru1", "Recent File 1", "", "Open this document", "Recent files", "&File", true},
    {cmd::FileMruFirst + 1, "FileMru2", "Recent File 2", "", "Open this document", "Recent files", "&File"},
    {cmd::FileMruFirst + 2, "FileMru3", "Recent File 3", "", "Open this document", "Recent files", "&File"},
    {cmd::FileMruFirst + 3, "FileMru4", "Recent File 4", "", "Open this document", "Recent files", "&File"},
    {cmd::FileMruFirst + 4, "FileMru5", "Recent File 5", "", "Open this document", "Recent files", "&File"},
    {cmd::FileMruFirst + 5, "FileMru6", "Recent File 6", "", "Open this document", "Recent files", "&File"},
    {cmd::FileMruFirst + 6, "FileMru7", "Recent File 7", "", "Open this document", "Recent files", "&File"},
    {cmd::FileMruFirst + 7, "FileMru8", "Recent File 8", "", "Open this document", "Recent files", "&File"},
    {cmd::FileMruFirst + 8, "FileMru9", "Recent File 9", "", "Open this document", "Recent files", "&File"},
    {cmd::FileMruFirst + 9, "FileMru10", "Recent File 10", "", "Open this document", "Recent files", "&File"},
    {cmd::FileMruFirst + 10, "FileMru11", "Recent File 11", "", "Open this document", "Recent files", "&File"},
    {cmd::FileMruFirst + 11, "FileMru12", "Recent File 12", "", "Open this document", "Recent files", "&File"},
    {cmd::FileMruFirst + 12, "FileMru13", "Recent File 13", "", "Open this document", "Recent files", "&File"},
    {cmd::FileMruFirst + 13, "FileMru14", "Recent File 14", "", "Open this document", "Recent files", "&File"},
    {cmd::FileMruFirst + 14, "FileMru15", "Recent File 15", "", "Open this document", "Recent files", "&File"},
    {cmd::FileMruFirst + 15, "FileMru16", "Recent File 16", "", "Open this document", "Recent files", "&File"},
    {cmd::AppExit, "AppExit", "E&xit", "Ctrl+Q", "Quit the application; prompts to save documents", "File", "&File", true, "application-exit"},

    {cmd::EditUndo, "EditUndo", "&Undo", "Ctrl+Z", "Undo the last action", "Edit", "&Edit", false, "edit-undo"},
    {cmd::EditRedo, "EditRedo", "&Redo", "Ctrl+Shift+Z; Ctrl+Y", "Redo the previously undone action", "Edit", "&Edit", false, "edit-redo"},
    {cmd::EditCut, "EditCut", "Cu&t", "Ctrl+X; Shift+Del", "Cut the selection and put it on the clipboard", "Edit", "&Edit", true, "edit-cut"},
    {cmd::EditCopy, "EditCopy", "&Copy", "Ctrl+C; Ctrl+Ins", "Copy the selection and put it on the clipboard", "Edit", "&Edit", false, "edit-copy"},
    {cmd::EditPaste, "EditPaste", "&Paste", "Ctrl+V; Shift+Ins", "Insert clipboard contents", "Edit", "&Edit", false, "edit-paste"},
    {cmd::EditClear, "EditClear", "&Delete", "", "Erase the selection", "Edit", "&Edit", false, "edit-delete"},
    {cmd::EditSelectAll, "EditSelectAll", "Select &All", "Ctrl+A", "Select the entire document", "Edit", "&Edit", true, "edit-select-all"},

    {cmd::ViewToolbar, "ViewToolbar", "&Toolbar", "", "Show or hide the toolbar", "View", "&View"},
    {cmd::ViewEditToolbar, "ViewEditToolbar", "&Edit Toolbar", "", "Show or hide the edit toolbar", "View", "&View"},
    {cmd::ViewStatusBar, "ViewStatusBar", "&Status Bar", "", "Show or hide the status bar", "View", "&View"},
    {cmd::ViewWorkspace, "ViewWorkspace", "&Workspace", "Alt+0", "Show or hide the workspace", "View", "&View", true},
    {cmd::ViewOutput, "ViewOutput", "&Output Window", "Alt+2", "Show or hide the output window", "View", "&View"},
    {cmd::ViewCustomise, "ViewCustomise", "&Customise...", "", "Customise the toolbars", "View", "&View", true},
    {cmd::ViewKeyboardMap, "ViewKeyboardMap", "&Keyboard Map...", "", "Show and change the keys of every command", "View", "&View"},

    {cmd::ToolsUserTools, "ToolsUserTools", "User tools", "", "Run a user tool", "", "&Tools"},
    {cmd::ToolsCustomise, "ToolsCustomise", "&Customise Tools...", "", "Add, change and remove the user tools", "Tools", "&Tools", true},

    {cmd::WindowNew, "WindowNew", "&New Window", "", "Open another window for the active document", "Window", "&Window", false, "window-new"},
    {cmd::WindowCascade, "WindowCascade", "&Cascade", "", "Arrange windows so they overlap", "Window", "&Window"},
    {cmd::WindowTileHorz, "WindowTileHorz", "&Tile", "", "Arrange windows as non-overlapping tiles", "Window", "&Window"},
    {cmd::WindowNext, "WindowNext", "Ne&xt Window", "Ctrl+Tab; Ctrl+F6", "Switch to the next window", "Window", "&Window"},
    {cmd::WindowPrevious, "WindowPrevious", "&Previous Window", "Ctrl+Shift+Tab; Ctrl+Shift+F6", "Switch to the previous window", "Window", "&Window"},
    {cmd::WindowWindows, "WindowWindows", "&Windows...", "", "Manage the open windows", "Window", "&Window", true},
    {cmd::WindowTabbed, "WindowTabbed", "&Document Tabs", "", "Show the document windows as tabs", "Window", "&Window/Ta&b Position"},
    {cmd::WindowTabsTop, "WindowTabsTop", "&Top", "", "Put the document tabs above the documents", "Window", "&Window/Ta&b Position", true},
    {cmd::WindowTabsLeft, "WindowTabsLeft", "&Left", "", "Put the document tabs left of the documents", "Window", "&Window/Ta&b Position"},
    {cmd::WindowTabsBottom, "WindowTabsBottom", "&Bottom", "", "Put the document tabs below the documents", "Window", "&Window/Ta&b Position"},
    {cmd::WindowTabsRight, "WindowTabsRight", "&Right", "", "Put the document tabs right of the documents", "Window", "&Window/Ta&b Position"},

    {cmd::HelpContents, "HelpContents", "&Contents", "F1", "Open the user manual", "Help", "&Help", false, "help-contents"},
    {cmd::AppAbout, "AppAbout", "&About Zephyrum...", "", "Display program information and version", "Help", "&Help", true, "help-about"},
};

// Ten toggles, with ids UserToolbarFirst to UserToolbarFirst + 9 and names UserToolbar1 to
// UserToolbar10. Each entry stops at the group name "View" and gives no menu path, unlike every
// entry in the other two tables.
const CommandDef kUserToolbarCommands[] = {
    {cmd::UserToolbarFirst + 0, "UserToolbar1", "User Toolbar 1", "", "Show or hide the user toolbar", "View"},
    {cmd::UserToolbarFirst + 1, "UserToolbar2", "User Toolbar 2", "", "Show or hide the user toolbar", "View"},
    {cmd::UserToolbarFirst + 2, "UserToolbar3", "User Toolbar 3", "", "Show or hide the user toolbar", "View"},
    {cmd::UserToolbarFirst + 3, "UserToolbar4", "User Toolbar 4", "", "Show or hide the user toolbar", "View"},
    {cmd::UserToolbarFirst + 4, "UserToolbar5", "User Toolbar 5", "", "Show or hide the user toolbar", "View"},
    {cmd::UserToolbarFirst + 5, "UserToolbar6", "User Toolbar 6", "", "Show or hide the user toolbar", "View"},
    {cmd::UserToolbarFirst + 6, "UserToolbar7", "User Toolbar 7", "", "Show or hide the user toolbar", "View"},
    {cmd::UserToolbarFirst + 7, "UserToolbar8", "User Toolbar 8", "", "Show or hide the user toolbar", "View"},
    {cmd::UserToolbarFirst + 8, "UserToolbar9", "User Toolbar 9", "", "Show or hide the user toolbar", "View"},
    {cmd::UserToolbarFirst + 9, "UserToolbar10", "User Toolbar 10", "", "Show or hide the user toolbar", "View"},
};

} // namespace

// Registration order is the order the tables go in.
void registerShellCommands(CCommandRegistry &registry)
{
    registry.add(kFileCommands);
    // The printing commands go in after the File table, so they follow FTP Profiles and come
    // before the recent-file slots and Exit.
    addPrintCommands(registry);
    // Holds the sixteen recent-file slots, FileMruFirst + 0 to + 15 named FileMru1 to FileMru16,
    // then Exit, then the Edit, View, Tools, Window and Help entries. Where an entry lists two key
    // sequences they are separated by "; ", as in Ctrl+Shift+Z; Ctrl+Y for Redo.
    registry.add(kShellCommands);
    registry.add(kUserToolbarCommands);
    // Both ranges are handed over whole, including both ends, each with its group name; the
    // project range covers the ids that the project session defines as Project Command 1 and
    // onward.
    registry.addRange(cmd::ProjectCommandFirst, cmd::ProjectCommandLast, QStringLiteral("Project"));
    registry.addRange(cmd::ToolFirst, cmd::ToolLast, QStringLiteral("Tools"));
}

const std::vector<int> &standardToolbarCommands()
{
    // Thirteen entries, three of them 0, which sit between the file commands, the clipboard
    // commands, Undo/Redo and Help. Every other id here has a definition in the tables above.
    static const std::vector<int> ids = {cmd::FileNew, cmd::FileOpen, cmd::FileSave, cmd::FileSaveAll, 0,
                                         cmd::EditCut, cmd::EditCopy, cmd::EditPaste, 0, cmd::EditUndo,
                                         cmd::EditRedo, 0, cmd::HelpContents};
    // A function-local static is built once, on the first call, and every later call returns the
    // same vector.
    return ids;
}

const std::vector<int> &editToolbarCommands()
{
    // The Workspace and Output toggles, a 0, then Properties and Read Only; all four ids are
    // defined in the tables above.
    static const std::vector<int> ids = {cmd::ViewWorkspace, cmd::ViewOutput, 0, cmd::FileProperties,
                                         cmd::FileReadOnly};
    return ids;
}

const QStringList &topLevelMenus()
{
    // Eight menu names, spelled the way the menu paths in the tables spell their first segment,
    // ampersand included. For example, "&Window" matches "&Window/Ta&b Position", and "&Project"
    // matches the project session's kProjectMenu.
    static const QStringList menus = {QStringLiteral("&File"),   QStringLiteral("&Edit"),  QStringLiteral("&Search"),
                                      QStringLiteral("&View"),   QStringLiteral("&Project"), QStringLiteral("&Tools"),
                                      QStringLiteral("&Window"), QStringLiteral("&Help")};
    // Built once, like the toolbar lists, and shared by reference.
    return menus;
}

} // namespace zephyrum
