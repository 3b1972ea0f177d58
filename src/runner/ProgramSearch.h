#pragma once
// Finding the program a command names, and telling console programs from window programs.
#include <string>
#include <string_view>

namespace zephyrum {

// The absolute path of the executable file `command` names: a name with a slash is taken as it
// stands (relative to `folder` when given, else the current folder); a bare name is looked for in
// the folders of `path` (":"-separated, empty entries skipped; PATH when null). Empty when none.
std::string FindProgram(std::string_view command, const char *path = nullptr, const std::string &folder = {});

// Whether the program found for `command` runs in a terminal: every found program that does not
// link a window-system library (X11, xcb, Wayland, GTK, Qt Gui ...). Scripts count as console
// programs.
bool IsConsoleProgram(std::string_view command, const char *path = nullptr, const std::string &folder = {});

// Whether a program can be started in `folder`: it is a folder the user may enter.
bool canEnterFolder(const std::string &folder);

// Whether the ELF file at `path` needs a window-system library (false for anything else).
bool needsWindowSystem(const std::string &path);

} // namespace zephyrum
