#pragma once
// The text view's own commands (identifiers 35000-35999) and their registration; the view handles
// them, and the standard Edit commands, as a command target.
namespace zephyrum {

class CCommandRegistry;

namespace cmd {
enum : int {
    EditRecordMacro = 35000,
    EditPlaybackMacro,
    FormatTabify,
    FormatUntabify,
    FormatUpperCase,
    FormatLowerCase,
    FormatCapitalise,
    FormatToggleCase,
    FormatWordWrap,
    FormatSetLeftMargin,
    FormatSetRightMargin,
    FormatLeft,
    FormatRight,
    FormatCentre,
    FormatJustify,
    EditGoto,
    EditGotoMate,
    EditSelectToMate,
    EditToggleBookmark,
    EditNextBookmark,
    HtmlH1,
    HtmlH2,
    HtmlH3,
    HtmlH4,
    HtmlH5,
    HtmlH6,
    HtmlBold,
    HtmlItalics,
    HtmlBreak,
    HtmlParagraph,
    ViewShowInvisibles,
};
} // namespace cmd

// Adds the view's commands to the registry (once; later calls do nothing).
void registerViewCommands(CCommandRegistry &registry);

} // namespace zephyrum
