/*
 * Defines the text view's command table and adds it to a command registry in one call. Each row
 * gives a command's identifier from cmd, its name, its menu text with an & before the mnemonic
 * letter, its default shortcut (empty for none), its status text, its category and its menu; some
 * rows end with an extra true flag. The rows are not in the order of their numbering: EditGoto,
 * the first row, is identifier 35015.
 */
#include "view/ViewCommands.h"

#include "commands/CommandRegistry.h"

namespace zephyrum {

namespace {
// The HTML rows name the menu "F&ormat/&HTML" where the other Format rows name "F&ormat", and
// every Edit row names "&Edit". Registration walks only this table, so a new command needs both an
// identifier in ViewCommands.h and a row here.
const CommandDef kViewCommands[] = {
    {cmd::EditGoto, "EditGoto", "&Goto...", "Ctrl+G", "Go to a line", "Edit", "&Edit", true},
    {cmd::EditGotoMate, "EditGotoMate", "Goto &Mate", "Ctrl+]", "Go to the matching bracket or construct", "Edit", "&Edit"},
    {cmd::EditSelectToMate, "EditSelectToMate", "Select to Mate", "Ctrl+Shift+P", "Select to the matching bracket or construct", "Edit", "&Edit"},
    {cmd::EditToggleBookmark, "EditToggleBookmark", "Toggle &Bookmark", "Ctrl+F2", "Set or clear a bookmark on the caret line", "Edit", "&Edit", true},
    {cmd::EditNextBookmark, "EditNextBookmark", "&Next Bookmark", "F2", "Go to the next bookmarked line", "Edit", "&Edit"},
    {cmd::EditRecordMacro, "EditRecordMacro", "&Record macro", "", "Start or stop recording keystrokes", "Edit", "&Edit", true},
    {cmd::EditPlaybackMacro, "EditPlaybackMacro", "Playback &macro", "", "Play the recorded keystrokes", "Edit", "&Edit"},
    {cmd::FormatTabify, "FormatTabify", "&Tabify", "Ctrl+Alt+T", "Turn runs of blanks in the selection into tabs", "Format", "F&ormat"},
    {cmd::FormatUntabify, "FormatUntabify", "&Untabify", "Ctrl+Alt+U", "Turn tabs in the selection into blanks", "Format", "F&ormat"},
    {cmd::FormatUpperCase, "FormatUpperCase", "U&pper case", "", "Make the selection upper case", "Format", "F&ormat", true},
    {cmd::FormatLowerCase, "FormatLowerCase", "&Lower case", "", "Make the selection lower case", "Format", "F&ormat"},
    {cmd::FormatCapitalise, "FormatCapitalise", "&Capitalise", "", "Capitalise the words of the selection", "Format", "F&ormat"},
    {cmd::FormatToggleCase, "FormatToggleCase", "To&ggle case", "", "Swap upper and lower case in the selection", "Format", "F&ormat"},
    {cmd::FormatWordWrap, "FormatWordWrap", "&Word wrap", "", "Break lines at the right margin while typing", "Format", "F&ormat", true},
    {cmd::FormatSetLeftMargin, "FormatSetLeftMargin", "&Set &left margin", "", "Make the caret column the left margin", "Format", "F&ormat"},
    {cmd::FormatSetRightMargin, "FormatSetRightMargin", "Set &right margin", "", "Make the caret column the right margin", "Format", "F&ormat"},
    {cmd::FormatLeft, "FormatLeft", "Align &Left", "Alt+Shift+L", "Refill the paragraph against the left margin", "Format", "F&ormat", true},
    {cmd::FormatRight, "FormatRight", "Align &Right", "Alt+Shift+R", "Refill the paragraph against the right margin", "Format", "F&ormat"},
    {cmd::FormatCentre, "FormatCentre", "&Centre", "Alt+Shift+C", "Refill the paragraph centred between the margins", "Format", "F&ormat"},
    {cmd::FormatJustify, "FormatJustify", "&Justify", "Alt+Shift+J", "Refill the paragraph justified between the margins", "Format", "F&ormat"},
    {cmd::HtmlH1, "HtmlH1", "Heading &1", "Ctrl+1", "Surround the selection with <h1> tags", "HTML", "F&ormat/&HTML"},
    {cmd::HtmlH2, "HtmlH2", "Heading &2", "Ctrl+2", "Surround the selection with <h2> tags", "HTML", "F&ormat/&HTML"},
    {cmd::HtmlH3, "HtmlH3", "Heading &3", "Ctrl+3", "Surround the selection with <h3> tags", "HTML", "F&ormat/&HTML"},
    {cmd::HtmlH4, "HtmlH4", "Heading &4", "Ctrl+4", "Surround the selection with <h4> tags", "HTML", "F&ormat/&HTML"},
    {cmd::HtmlH5, "HtmlH5", "Heading &5", "Ctrl+5", "Surround the selection with <h5> tags", "HTML", "F&ormat/&HTML"},
    {cmd::HtmlH6, "HtmlH6", "Heading &6", "Ctrl+6", "Surround the selection with <h6> tags", "HTML", "F&ormat/&HTML"},
    {cmd::HtmlBold, "HtmlBold", "&Bold", "Ctrl+B", "Surround the selection with <b> tags", "HTML", "F&ormat/&HTML", true},
    {cmd::HtmlItalics, "HtmlItalics", "&Italics", "Ctrl+I", "Surround the selection with <i> tags", "HTML", "F&ormat/&HTML"},
    {cmd::HtmlBreak, "HtmlBreak", "B&reak", "Ctrl+Alt+B", "Insert a <br> tag", "HTML", "F&ormat/&HTML"},
    {cmd::HtmlParagraph, "HtmlParagraph", "&Paragraph", "", "Insert a <p> tag", "HTML", "F&ormat/&HTML"},
    {cmd::ViewShowInvisibles, "ViewShowInvisibles", "Show &Invisibles", "", "Show blanks, tabs and line ends", "View", "&View"},
};
} // namespace

// The table is registered as a whole, so calling this from several places, or several times,
// leaves the registry as it was after the first call.
void registerViewCommands(CCommandRegistry &registry)
{
    // EditGoto stands for the whole table: if it is present the rest is taken to be present too,
    // so a registry that got EditGoto from somewhere else never receives the other rows.
    if (registry.contains(cmd::EditGoto))
        return;
    // The array is passed whole and its row count comes from its type, so adding a row needs no
    // separate count.
    registry.add(kViewCommands);
}

} // namespace zephyrum
