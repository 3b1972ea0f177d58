// zephyrum-tool project FILE.prj: what a project file holds, as the editor reads it.
#include "tool/ToolCommand.h"

#include "project/ProjectDoc.h"

#include <cstdio>
#include <sys/stat.h>

namespace zephyrum {

namespace {

const char *onOff(bool on)
{
    return on ? "on" : "off";
}

// Prints the children of node, two spaces of indent per depth level, so top-level items sit two
// spaces under the root's bracket line; a folder shows its name in brackets and is walked at one
// more level, and a file shows its name, its path and "(not found)" when stat fails.
void printTree(const CProjectNode &node, int depth)
{
    for (const auto &child : node.children()) {
        const CProjectItem &item = child->m_item;
        const std::string indent(static_cast<std::size_t>(2 * depth), ' ');
        if (child->isFile()) {
            struct stat st {};
            // A relative path is looked up against the process's current directory, not the
            // project file's folder.
            const bool found = ::stat(item.m_path.c_str(), &st) == 0;
            std::printf("%s%s  ->  %s%s\n", indent.c_str(), item.m_name.c_str(), item.m_path.c_str(),
                        found ? "" : "  (not found)");
        } else {
            std::printf("%s[%s]\n", indent.c_str(), item.m_name.c_str());
            printTree(*child, depth + 1);
        }
    }
}

int runProject(const std::vector<std::string> &args)
{
    // Exactly one argument is needed; a lone --help prints the usage to stdout with status 0, and
    // any other count goes to stderr with status 2.
    if (args.size() != 1 || args[0] == "--help") {
        const bool help = args.size() == 1;
        std::fprintf(help ? stdout : stderr, "Usage: zephyrum-tool project FILE.prj\n");
        return help ? 0 : 2;
    }
    const std::string &path = args[0];
    CProjectDoc::LoadError error;
    // A null result means the load failed, and error then holds the message to print.
    const auto doc = CProjectDoc::loadFile(path, &error);
    if (!doc) {
        std::fprintf(stderr, "zephyrum-tool: cannot read the project \"%s\": %s\n", path.c_str(),
                     error.message().c_str());
        return 1;
    }
    // A file version below kVersion is marked as the older layout, whose commands are the
    // defaults.
    std::printf("Project: %s\nFile: %s\nVersion: %u%s\n", doc->title().c_str(), path.c_str(), doc->fileVersion(),
                doc->fileVersion() < CProjectDoc::kVersion ? " (older layout: default commands)" : "");
    std::printf("Commands: %zu\n", doc->m_commands.m_commands.size());
    for (const CProjectCmd &cmd : doc->m_commands.m_commands) {
        std::printf("  %s\n", cmd.m_menuText.c_str());
        std::printf("    command: %s\n    arguments: %s\n    folder: %s\n", cmd.command().c_str(),
                    cmd.m_arguments.c_str(), cmd.m_folder.empty() ? "(the project's folder)" : cmd.m_folder.c_str());
        std::printf("    file pattern: %s\n    line pattern: %s\n", cmd.m_filePattern.c_str(), cmd.m_linePattern.c_str());
        std::printf("    output window: %s, prompt for arguments: %s, close on exit: %s\n", onOff(cmd.m_useOutputWindow),
                    onOff(cmd.m_promptForArguments), onOff(cmd.m_closeOnExit));
    }
    std::printf("Tree:\n[%s]\n", doc->title().c_str());
    printTree(doc->root(), 1);
    // A damaged workspace section is only reported; the load still succeeded and the count covers
    // the windows that were salvaged.
    std::printf("Saved windows: %zu%s\n", doc->m_workspace.size(),
                doc->m_workspaceDamaged ? " (the section is damaged; the rest was salvaged)" : "");
    return 0;
}

const ToolCommandRegistration registration({"project", "FILE.prj",
                                             "Print a project's name, version, commands and tree with resolved paths.",
                                             runProject});

} // namespace

} // namespace zephyrum
