#pragma once
// One text page of the Output window: appends output without disturbing the user's selection,
// and turns a line into a file and line to open (Enter, double-click, next and previous reference).
#include <QPlainTextEdit>

#include <string>
#include <string_view>

namespace zephyrum {

class COutputPane : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit COutputPane(QWidget *parent = nullptr);

    // Empties the pane and sets the patterns its lines are read with (empty: none).
    void setPatterns(std::string filePattern, std::string linePattern);
    // Appends raw output bytes (UTF-8, cut anywhere: an unfinished character waits for the rest).
    void appendOutput(std::string_view bytes);

    int currentLine() const { return m_currentLine; }
    // Opens the reference on line `line` (from 0); false, with the refusal sound, when it has none.
    bool openLine(int line);
    // The next or previous line with a reference, made current and selected; false when none.
    bool nextReference();
    bool previousReference();

Q_SIGNALS:
    // A line named a file and line (from 1); the receiver opens it and says whether it could.
    void openReference(const QString &file, int line, bool *opened);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    bool tryLine(int line);
    bool step(int direction);

    std::string m_filePattern;
    std::string m_linePattern;
    std::string m_pending; // the start of a character whose remaining bytes have not arrived
    int m_currentLine = -1;
};

} // namespace zephyrum
