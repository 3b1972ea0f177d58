// zephyrum-tool: the editor's document machinery from the command line, one command per file.
#include "tool/ToolCommand.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace zephyrum {

namespace {

// A function-local static is built on first use, so the registrations in other files' static
// initializers find it ready whatever order those files are initialized in.
std::vector<ToolCommand> &registry()
{
    static std::vector<ToolCommand> commands;
    return commands;
}

void printHelp(std::FILE *out)
{
    std::fprintf(out, "Usage: zephyrum-tool COMMAND [ARGUMENTS]\n\nCommands:\n");
    for (const ToolCommand &c : toolCommands())
        std::fprintf(out, "  %s %s\n      %s\n", c.name.c_str(), c.usage.c_str(), c.summary.c_str());
    std::fprintf(out, "\n  --help\n      Show this help.\n  --version\n      Show the version.\n");
}

} // namespace

const std::vector<ToolCommand> &toolCommands()
{
    return registry();
}

ToolCommandRegistration::ToolCommandRegistration(ToolCommand command)
{
    auto &commands = registry();
    // lower_bound keeps the list sorted by name; among equal names the newest is placed first, and
    // main runs the first match.
    auto at = std::lower_bound(commands.begin(), commands.end(), command.name,
                               [](const ToolCommand &c, const std::string &name) { return c.name < name; });
    commands.insert(at, std::move(command));
}
} // namespace zephyrum

using namespace zephyrum;

int main(int argc, char **argv)
{
    // No command at all shows the help on stderr with status 2.
    if (argc < 2) {
        printHelp(stderr);
        return 2;
    }
    const std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        printHelp(stdout);
        return 0;
    }
    if (name == "--version") {
        std::printf("zephyrum-tool %s\n", ZEPHYRUM_VERSION);
        return 0;
    }
    // The command gets only the arguments after its name, e.g. "zephyrum-tool info a b" runs info
    // with {"a", "b"}.
    for (const ToolCommand &command : toolCommands()) {
        if (command.name == name)
            return command.run(std::vector<std::string>(argv + 2, argv + argc));
    }
    std::fprintf(stderr, "zephyrum-tool: unknown command \"%s\" (see zephyrum-tool --help)\n", name.c_str());
    return 2;
}
