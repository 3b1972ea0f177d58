#pragma once
// The questions and messages document operations put to the user. The main window implements it
// with message boxes and the status bar; tests answer from a script.
#include <string>

namespace zephyrum {

class CUserPrompts {
public:
    enum class Icon { Information, Exclamation, Question, Error };

    virtual ~CUserPrompts() = default;
    // A Yes/No question; true for Yes. defaultNo makes No the default button.
    virtual bool askYesNo(const std::string &text, bool defaultNo = false) = 0;
    // A message box with an OK button.
    virtual void message(const std::string &text, Icon icon = Icon::Exclamation) = 0;
    // A text for the main window's status bar.
    virtual void status(const std::string &text) = 0;
    // The refusal sound (an edit or search was refused).
    virtual void refuse() {}
};

} // namespace zephyrum
