#pragma once
// Command identifiers. A menu item, a toolbar button and an accelerator that do the same thing share
// one identifier (see CommandRegistry.h). Ranges:
//   0xE100-0xE8FF  the standard file, edit, window, help and view commands
//   32838-32845    recent projects        32947-33046  project commands
//   33123-33222    user tools             34000-34999  application shell (this file)
//   35000-35999    text view and document commands (the view's own table)
//   36000-36999    search                 37000-37999  projects, tools, FTP, history, printing
namespace zephyrum::cmd {

enum : int {
    FileNew = 0xE100,
    FileOpen = 0xE101,
    FileClose = 0xE102,
    FileSave = 0xE103,
    FileSaveAs = 0xE104,
    FilePageSetup = 0xE105,
    FilePrint = 0xE107,
    FilePrintPreview = 0xE109,
    FileMruFirst = 0xE110, // recent files: 16 identifiers
    FileMruLast = 0xE11F,

    EditClear = 0xE120,
    EditCopy = 0xE122,
    EditCut = 0xE123,
    EditFind = 0xE124,
    EditPaste = 0xE125,
    EditRepeat = 0xE128,
    EditReplace = 0xE129,
    EditSelectAll = 0xE12A,
    EditUndo = 0xE12B,
    EditRedo = 0xE12C,

    WindowNew = 0xE130,
    WindowCascade = 0xE132,
    WindowTileHorz = 0xE133,
    WindowTileVert = 0xE134,
    WindowNext = 0xE135,
    WindowPrevious = 0xE136,

    AppAbout = 0xE140,
    AppExit = 0xE141,
    HelpContents = 0xE143,

    ViewToolbar = 0xE800,
    ViewStatusBar = 0xE801,

    RecentProjectFirst = 32838,
    ProjectCommandFirst = 32947,
    ProjectCommandLast = 33046,
    ToolsUserTools = 33122, // the Tools menu's placeholder for the user tools
    ToolFirst = 33123,
    ToolLast = 33222,

    FileSaveAll = 34000,
    FileCloseAll = 34001,
    FileReadOnly = 34002,
    FileProperties = 34003,
    FileOpenAssociated = 34004,
    FilePreferences = 34005,
    FileReloadSyntax = 34006,
    FileHistory = 34007,
    FileReload = 34008,
    ViewWorkspace = 34010,
    ViewOutput = 34011,
    ViewEditToolbar = 34012,
    ViewCustomise = 34013,
    ViewKeyboardMap = 34014,
    ToolsCustomise = 34015,
    WindowWindows = 34020,
    WindowTabsTop = 34021, // the four document-tab positions, in "MTI location" order
    WindowTabsLeft = 34022,
    WindowTabsBottom = 34023,
    WindowTabsRight = 34024,
    WindowTabbed = 34025,
    UserToolbarFirst = 34030, // ten user toolbars
    UserToolbarLast = 34039,

    FtpOpen = 37000,
    FtpSaveAs = 37001,
    FtpProfiles = 37002,
};

} // namespace zephyrum::cmd
