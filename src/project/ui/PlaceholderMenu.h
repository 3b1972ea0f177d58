#pragma once
// The small button beside an arguments box whose menu inserts a placeholder at the box's caret.
#include <QToolButton>

class QLineEdit;

namespace zephyrum {

// A "..."-sized button that inserts the chosen placeholder into `box` and gives it the focus.
QToolButton *makePlaceholderButton(QLineEdit *box, QWidget *parent);

} // namespace zephyrum
