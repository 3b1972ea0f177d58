#pragma once
// The commands a project carries (compile, build, rebuild, clean by default), with the patterns
// that pick file and line out of compiler and make messages.
#include "project/ToolsCmd.h"

#include <memory>
#include <vector>

namespace zephyrum {

// Patterns for "file:line:" and "file:line:column:" messages of gcc, clang and make, including
// the "In file included from" chain and make's "*** [Makefile:12: target] Error" lines.
inline constexpr const char *kGccFilePattern =
    R"(^(?|(?:In file included from |\s+from )?([^\s:][^:]*?):\d+(?::\d+)?[:,]|make(?:\[\d+\])?: \*\*\* \[([^:\]]+):\d+:))";
inline constexpr const char *kGccLinePattern =
    R"(^(?|(?:In file included from |\s+from )?[^\s:][^:]*?:(\d+)(?::\d+)?[:,]|make(?:\[\d+\])?: \*\*\* \[[^:\]]+:(\d+):))";

// A command of a project file; it reads every older layout of the record.
class CProjectCmd : public CToolsCmd {
    DECLARE_SERIAL(CProjectCmd)
public:
    using CToolsCmd::CToolsCmd;
    CProjectCmd() = default;
    explicit CProjectCmd(const CToolsCmd &cmd) : CToolsCmd(cmd) {}
};

// The project's command list, in menu order. Commands are values: copying a list copies them.
class CProjectCmds {
public:
    std::vector<CProjectCmd> m_commands;

    // The commands of a new project.
    static CProjectCmds defaults();
    // A collection of command objects. A file may name one command twice (by reference); each
    // entry still becomes a command of its own.
    void Serialize(CArchive &ar);
    bool operator==(const CProjectCmds &other) const { return m_commands == other.m_commands; }
};

} // namespace zephyrum
