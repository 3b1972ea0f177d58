#pragma once
// A runnable command: a user tool of the Tools menu or a command of the project's menu. It names a
// program, its arguments (with placeholders) and start folder, the switches that say how it runs
// and the two patterns that read file references out of what it writes.
#include <string>
#include <string_view>

namespace zephyrum {

class CToolsCmd {
public:
    // A new command with default fields and an identity of its own.
    CToolsCmd();
    virtual ~CToolsCmd() = default;
    // A copy is the same command (an edited copy replaces the original later): it keeps the identity.
    CToolsCmd(const CToolsCmd &) = default;
    CToolsCmd &operator=(const CToolsCmd &) = default;

    // What running jobs and output panes are keyed by: it survives reordering, and no other
    // command of this process ever has it (counted from 1).
    int identity() const { return m_identity; }

    const std::string &command() const { return m_command; }
    // Stored trimmed of white space at both ends.
    void setCommand(std::string_view command);

    std::string menuText;    // "&" marks the menu's access key
    std::string arguments;   // may hold placeholders
    std::string startFolder; // empty: the project's folder
    std::string filePattern; // group 1: the file named by an output line
    std::string linePattern; // group 1: its line number
    bool useOutputWindow = true;
    bool promptForArgs = false;
    bool closeOnExit = false;

private:
    int m_identity;
    std::string m_command;
};

// The menu text as shown in titles and messages: every "&" removed.
std::string plainMenuText(std::string_view menuText);

} // namespace zephyrum
