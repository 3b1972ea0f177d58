/*
 * Decides how a command starts and starts the uncaptured cases. planLaunch() resolves the program
 * with FindProgram, checks the start folder and picks a LaunchWay by whether the file links a
 * window library; startUncaptured() builds a shell line from the quoted program and the caller's
 * arguments and hands it to spawnDetached, directly or inside the terminal from terminalProgram().
 * Its failure codes are the ones launchProblemText() words.
 */
#include "runner/Launch.h"

#include "base/Numbers.h"
#include "runner/ProgramSearch.h"

#include <cstdlib>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

namespace zephyrum {

std::string shellQuoted(const std::string &text)
{
    // Each quote closes the word, adds an escaped quote and reopens it: it's becomes 'it'\''s',
    // and an empty text becomes ''.
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

namespace {

// The user's terminal emulator: $TERMINAL, else the system's choice, else xterm.
std::string terminalProgram()
{
    if (const char *t = std::getenv("TERMINAL"); t && *t && !FindProgram(t).empty())
        return FindProgram(t);
    for (const char *candidate : {"x-terminal-emulator", "xterm"}) {
        std::string found = FindProgram(candidate);
        if (!found.empty())
            return found;
    }
    return std::string();
}

// Runs `argv` in `folder` in a session of its own; the intermediate child is reaped at once, so
// nothing is left for the editor to wait for.
bool spawnDetached(const std::vector<std::string> &argv, const std::string &folder)
{
    std::vector<const char *> args;
    for (const std::string &a : argv)
        args.push_back(a.c_str());
    args.push_back(nullptr);
    pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        setsid();
        // The intermediate child exits at once so the waitpid below returns; the grandchild is
        // orphaned and never waits as the editor's child.
        if (fork() != 0)
            _exit(0);
        if (!folder.empty() && chdir(folder.c_str()) != 0)
            _exit(126);
        execv(args[0], const_cast<char *const *>(args.data()));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

LaunchPlan planLaunch(const std::string &command, bool useOutputWindow, const std::string &folder, const char *path)
{
    LaunchPlan plan;
    plan.program = FindProgram(command, path, folder);
    // The folder is checked after the lookup but reported first: an unenterable folder gives 3
    // even when the program is missing too.
    if (!(folder.empty() || canEnterFolder(folder))) {
        plan.failure = 3;
        return plan;
    }
    if (plan.program.empty()) {
        plan.failure = 2;
        return plan;
    }
    const bool console = !needsWindowSystem(plan.program);
    // A window program is always detached, even when the Output window was asked for; only console
    // programs are captured or put in a terminal.
    plan.way = !console ? LaunchWay::Detached : useOutputWindow ? LaunchWay::Captured : LaunchWay::Terminal;
    return plan;
}

int startUncaptured(const LaunchPlan &plan, const std::string &args, const std::string &folder, bool keepOpen)
{
    if (plan.way == LaunchWay::Failed)
        return plan.failure;
    if (!(folder.empty() || canEnterFolder(folder)))
        return 3;
    std::string line = shellQuoted(plan.program);
    // The arguments are appended unquoted, as the shell words the caller already expanded.
    if (!args.empty())
        line += " " + args;
    if (plan.way == LaunchWay::Detached)
        return spawnDetached({"/bin/sh", "-c", "exec " + line}, folder) ? 0 : 5;
    const std::string terminal = terminalProgram();
    if (terminal.empty())
        return 5;
    if (keepOpen) // the console stays until the user has read it
        line += "; printf '\\n[%s %d] ' 'exit status' $?; read -r _";
    return spawnDetached({terminal, "-e", "/bin/sh", "-c", line}, folder) ? 0 : 5;
}

std::string launchProblemText(int code, const std::string &menuText, const std::string &command,
                              const std::string &program)
{
    switch (code) {
    case 2:
        return strprintf("Problem with Project command \"%s\"\nCan't find the file \"%s\"\n(%s)", menuText.c_str(),
                         command.c_str(), program.c_str());
    case 3:
        return strprintf("Problem with Project command \"%s\"\nThe specified path was not found.\n(%s)",
                         menuText.c_str(), program.c_str());
    case 11:
        return strprintf("Problem with Project command \"%s\"\nThe executable file \"%s\" is bad.\n(%s)",
                         menuText.c_str(), command.c_str(), program.c_str());
    default:
        return strprintf("Problem with Project command \"%s\"\nSomething is wrong with \"%s\"\n(%s)", menuText.c_str(),
                         command.c_str(), program.c_str());
    }
}

} // namespace zephyrum
