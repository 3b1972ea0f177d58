/*
 * Gives each command a process-wide identity from an atomic counter, keeps its command text
 * trimmed, and reads or writes its archive record. Reading starts from a fresh default command, so
 * fields an older layout lacks take their defaults and the loaded command gets a new identity.
 */
#include "project/ToolsCmd.h"

#include "base/Archive.h"

#include <algorithm>
#include <atomic>

namespace zephyrum {

IMPLEMENT_SERIAL(CToolsCmd, CObject, VERSIONABLE_SCHEMA | 5)

namespace {

int nextIdentity()
{
    static std::atomic<int> last{0};
    // Atomic, so commands made on several threads still get distinct values; the first one is 1.
    return ++last;
}

} // namespace

CToolsCmd::CToolsCmd() : m_identity(nextIdentity())
{
}

CToolsCmd::CToolsCmd(std::string menuText, std::string_view command, std::string arguments, std::string folder,
                     std::string filePattern, std::string linePattern)
    : m_menuText(std::move(menuText))
    , m_arguments(std::move(arguments))
    , m_folder(std::move(folder))
    , m_filePattern(std::move(filePattern))
    , m_linePattern(std::move(linePattern))
    , m_identity(nextIdentity())
{
    setCommand(command);
}

void CToolsCmd::setCommand(std::string_view command)
{
    const char *blanks = " \t\r\n\f\v";
    const std::size_t b = command.find_first_not_of(blanks);
    // For "  make \n", b is 2 and the last non-blank is at 5, so "make" is kept; all-blank input
    // gives an empty command.
    m_command = b == std::string_view::npos ? std::string() : std::string(command.substr(b, command.find_last_not_of(blanks) - b + 1));
}

std::string CToolsCmd::plainMenuText() const
{
    std::string text = m_menuText;
    std::erase(text, '&');
    return text;
}

bool CToolsCmd::operator==(const CToolsCmd &other) const
{
    // The identity is left out, so an edited copy whose fields did not change compares equal to
    // its original.
    return m_menuText == other.m_menuText && m_command == other.m_command && m_arguments == other.m_arguments
           && m_folder == other.m_folder && m_filePattern == other.m_filePattern
           && m_linePattern == other.m_linePattern && m_useOutputWindow == other.m_useOutputWindow
           && m_promptForArguments == other.m_promptForArguments && m_closeOnExit == other.m_closeOnExit;
}

void CToolsCmd::Serialize(CArchive &ar)
{
    if (ar.IsStoring()) {
        ar << m_menuText << m_command << m_arguments << m_folder << m_filePattern << m_linePattern;
        ar.WriteFlag(m_useOutputWindow);
        ar.WriteFlag(m_promptForArguments);
        ar.WriteFlag(m_closeOnExit);
        return;
    }
    // Older layouts lack the trailing fields, and schema 2 has no start folder at all.
    const std::uint32_t schema = ar.GetObjectSchema();
    if (schema == 0 || schema > 5)
        throw CArchiveException(CArchiveException::badSchema, "command record of an unknown layout");
    *this = CToolsCmd();
    std::string command;
    ar >> m_menuText >> command >> m_arguments;
    // The command is read into a local so that it passes through setCommand's trimming.
    setCommand(command);
    if (schema >= 3)
        ar >> m_folder;
    if (schema >= 2)
        ar >> m_filePattern >> m_linePattern;
    if (schema >= 4) {
        m_useOutputWindow = ar.ReadFlag();
        m_promptForArguments = ar.ReadFlag();
        m_closeOnExit = ar.ReadFlag();
    }
}

} // namespace zephyrum
