#pragma once
// One runnable command: what the project menu and the Tools menu run. Its archive form is the
// command record of project files, in all its older layouts.
#include "base/Object.h"

#include <string>
#include <string_view>

namespace zephyrum {

class CArchive;

class CToolsCmd : public CObject {
    DECLARE_SERIAL(CToolsCmd)
public:
    // A new command has an identity of its own; a copy keeps it (an edited copy stands for the
    // same command and may replace it later).
    CToolsCmd();
    CToolsCmd(std::string menuText, std::string_view command, std::string arguments, std::string folder,
              std::string filePattern, std::string linePattern);

    // Writes the newest layout; reads whichever layout the stored schema names.
    void Serialize(CArchive &ar) override;

    // The command is kept trimmed of white space at both ends.
    void setCommand(std::string_view command);
    const std::string &command() const { return m_command; }
    // The menu text without its access-key marks.
    std::string plainMenuText() const;

    // What running jobs and output panes are keyed by: it survives reordering, and no other
    // command of this process ever has it (counted from 1). Not part of the comparison.
    int identity() const { return m_identity; }

    bool operator==(const CToolsCmd &other) const;

    std::string m_menuText;
    std::string m_arguments;
    std::string m_folder;      // empty: the project's folder
    std::string m_filePattern; // group 1: the file named by an output line
    std::string m_linePattern; // group 1: the line number
    bool m_useOutputWindow = true;
    bool m_promptForArguments = false;
    bool m_closeOnExit = false;

private:
    std::string m_command;
    int m_identity;
};

} // namespace zephyrum
