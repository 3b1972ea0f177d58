#pragma once
// The boxes that edit one runnable command, as the Project Settings dialog and the Tools page both
// show them: made and laid out as one form, filled from a command, and written back into it.
#include <functional>

class QCheckBox;
class QFormLayout;
class QLineEdit;
class QObject;
class QWidget;

namespace zephyrum {

class CToolsCmd;

struct CCommandFields {
    QLineEdit *command = nullptr, *arguments = nullptr, *directory = nullptr, *filePattern = nullptr,
              *linePattern = nullptr;
    QCheckBox *useOutput = nullptr, *prompt = nullptr, *closeOnExit = nullptr;

    // Makes the boxes as rows of `form`, with "..." buttons that browse for the program and the
    // start folder and a placeholder menu beside the arguments.
    static CCommandFields addTo(QFormLayout *form, QWidget *parent);
    // Calls edited after every change the user makes in any of the boxes.
    void onEdited(QObject *context, const std::function<void()> &edited) const;
    // Enables the boxes a command without an entry cannot use, or disables them.
    void setEnabled(bool on) const;

    // Shows the command's fields; null empties them.
    void show(const CToolsCmd *cmd) const;
    void store(CToolsCmd &cmd) const;
};

} // namespace zephyrum
