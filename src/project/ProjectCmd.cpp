/*
 * Gives project commands their archive class and supplies four make-based default commands. It
 * also reads and writes the command list as a count followed by the command objects.
 */
#include "project/ProjectCmd.h"

#include "base/Archive.h"

namespace zephyrum {

IMPLEMENT_SERIAL(CProjectCmd, CToolsCmd, VERSIONABLE_SCHEMA | 5)

CProjectCmds CProjectCmds::defaults()
{
    CProjectCmds cmds;
    // "%n" expands to the document's name without folder or extension, so for main.c the Compile
    // argument becomes "main.o" in quotes.
    cmds.m_commands = {
        CProjectCmd("&Compile", "make", "\"%n.o\"", "", kGccFilePattern, kGccLinePattern),
        CProjectCmd("&Build", "make", "", "", kGccFilePattern, kGccLinePattern),
        CProjectCmd("&Rebuild", "make", "-B", "", kGccFilePattern, kGccLinePattern),
        CProjectCmd("C&lean", "make", "clean", "", kGccFilePattern, kGccLinePattern),
    };
    return cmds;
}

void CProjectCmds::Serialize(CArchive &ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount(m_commands.size());
        for (const CProjectCmd &cmd : m_commands)
            ar.WriteObject(&cmd);
        return;
    }
    const auto loaded = ar.ReadObjects<CProjectCmd>();
    m_commands.clear();
    for (const auto &cmd : loaded) {
        // A null entry aborts the whole read instead of leaving a gap in the list.
        if (!cmd)
            throw CArchiveException(CArchiveException::badIndex, "an empty command entry");
        m_commands.push_back(*cmd);
    }
}

} // namespace zephyrum
