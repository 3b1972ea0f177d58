#pragma once
// The commands of zephyrum-tool. Each command lives in its own file and registers itself with a
// static ToolCommandRegistration, so adding one touches no other file.
#include <functional>
#include <string>
#include <vector>

namespace zephyrum {

struct ToolCommand {
    std::string name;    // the word after "zephyrum-tool"
    std::string usage;   // the arguments, e.g. "FILE..."
    std::string summary; // one line for --help
    // Runs with the arguments after the command's name; returns the exit status.
    std::function<int(const std::vector<std::string> &args)> run;
};

// Every registered command, in the order of their names.
const std::vector<ToolCommand> &toolCommands();

struct ToolCommandRegistration {
    explicit ToolCommandRegistration(ToolCommand command);
};

} // namespace zephyrum
