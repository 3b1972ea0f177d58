#pragma once
// Placeholders in the arguments of project commands and user tools: "%p" and friends stand for
// parts of the active document's path and of the project file's path, and are replaced just before
// a command runs.
#include <span>
#include <string>
#include <string_view>

namespace zephyrum {

// What the placeholders stand for at the moment a command runs; an empty path means "none".
struct PlaceholderContext {
    std::string documentPath;  // the active document's full path
    std::string projectPath;   // the open project's file
    std::string currentFolder; // the program's current folder
};

// Replaces every placeholder in one left-to-right pass, so text that a placeholder brings in (a
// path holding "%n", say) is never scanned again. A placeholder whose value is empty (no document,
// no project, a name without extension) stays as typed; "%" before any other character stays too.
// Case matters: "%n" and "%N" differ.
//   %p  document path         %P  project path
//   %n  document name         %N  project name          (without folder and extension)
//   %e  document extension    %E  project extension     (with its dot)
//   %f  document folder       %F  project folder        (with its trailing slash)
//   %c  the current folder, with its trailing slash
std::string ExpandPlaceholders(std::string_view text, const PlaceholderContext &context);

// The value one placeholder letter stands for (empty when none, or for an unknown letter).
std::string placeholderValue(char letter, const PlaceholderContext &context);

// The entries of the placeholder menu beside an arguments box, in menu order.
struct PlaceholderMenuItem {
    const char *menuText;
    const char *placeholder;
};
std::span<const PlaceholderMenuItem> placeholderMenuItems();

} // namespace zephyrum
