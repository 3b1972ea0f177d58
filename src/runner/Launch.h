#pragma once
// How a command is started: captured into the Output window through the runner, or handed over
// uncaptured (console programs in the user's terminal emulator, window programs detached).
#include <string>

namespace zephyrum {

enum class LaunchWay {
    Captured, // through the runner and spindle, into an Output pane
    Terminal, // a console program in the user's terminal emulator
    Detached, // a window program, started on its own
    Failed,   // `failure` says why
};

struct LaunchPlan {
    LaunchWay way = LaunchWay::Failed;
    std::string program; // FindProgram's result
    int failure = 0;     // 2: program not found, 3: start folder cannot be entered
};

// The way a command runs. `path` as FindProgram (PATH when null).
LaunchPlan planLaunch(const std::string &command, bool useOutputWindow, const std::string &folder,
                      const char *path = nullptr);

// Starts an uncaptured plan with `args` (one shell word list, already expanded) in `folder`. For a
// console program `keepOpen` leaves its terminal open after it ends. The program outlives the
// editor and leaves no child behind. Returns 0, or the failure code (2, 3, or 5 when nothing
// could be started).
int startUncaptured(const LaunchPlan &plan, const std::string &args, const std::string &folder, bool keepOpen);

// The text as one single-quoted shell word.
std::string shellQuoted(const std::string &text);

// The message for a failed launch of the menu item `menuText` ("&" already removed).
std::string launchProblemText(int code, const std::string &menuText, const std::string &command,
                              const std::string &program);

} // namespace zephyrum
