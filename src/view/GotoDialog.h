#pragma once
// The Goto dialog: a line number preset to the caret's line; OK accepts only an existing line and
// otherwise plays the refusal sound and stays open.
#include <QDialog>

class QLineEdit;

namespace zephyrum {

class CGotoDialog : public QDialog {
    Q_OBJECT
public:
    CGotoDialog(int currentLine, int lineCount, QWidget *parent = nullptr);
    // The accepted line number (from 1).
    int line() const { return m_line; }
    QLineEdit *entry() const { return m_entry; }

    void accept() override;

private:
    QLineEdit *m_entry;
    int m_lineCount;
    int m_line = 0;
};

} // namespace zephyrum
