#pragma once
// The system colour chooser, opened fully, whose custom colours are the program's sixteen kept
// between runs.
#include "syntax/ColourItems.h"

#include <functional>
#include <optional>

class QWidget;

namespace zephyrum {

class CPersistColourDlg {
public:
    CPersistColourDlg(ColourRef initial, QWidget *parent = nullptr);
    // The chosen colour, or none when the chooser was cancelled.
    std::optional<ColourRef> exec();

    // What the colour picker opens for "Customise...": this chooser unless a test puts its own.
    using Chooser = std::function<std::optional<ColourRef>(ColourRef initial, QWidget *parent)>;
    static std::optional<ColourRef> choose(ColourRef initial, QWidget *parent);
    static void setChooser(Chooser chooser);

private:
    ColourRef m_initial;
    QWidget *m_parent;
};

} // namespace zephyrum
