#pragma once
// The boxes that edit one runnable command, as the Project Settings dialog and the Tools page both
// show them: filled from a command, and written back into it.
class QCheckBox;
class QLineEdit;

namespace zephyrum {

class CToolsCmd;

struct CCommandFields {
    QLineEdit *command, *arguments, *directory, *filePattern, *linePattern;
    QCheckBox *useOutput, *prompt, *closeOnExit;

    // Shows the command's fields; null empties them.
    void show(const CToolsCmd *cmd) const;
    void store(CToolsCmd &cmd) const;
};

} // namespace zephyrum
