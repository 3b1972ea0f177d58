/*
 * Shows a job's output as plain text and turns its lines into references. appendOutput joins any
 * bytes held back last time with the new ones and holds back an unfinished UTF-8 character. It
 * then drops carriage returns and inserts at the end, following the output only when the view was
 * already at the bottom. Lines are parsed with the patterns from setPatterns, and a found
 * reference goes out through openReference, whose receiver reports through the bool pointer
 * whether it opened. m_currentLine remembers the last line stepped to, so next and previous
 * reference continue from there.
 */
#include "runner/ui/OutputPane.h"

#include "runner/OutputLine.h"

#include <QApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>

namespace zephyrum {

namespace {

// How many bytes at the end of `bytes` begin a UTF-8 character that is not complete yet.
std::size_t unfinishedTail(std::string_view bytes)
{
    const std::size_t n = bytes.size();
    // Example: bytes ending E2 82 give a continuation at back 1, then a three-byte lead at back 2,
    // so 2 bytes wait; with E2 82 AC, the lead is found at back 3 and need equals back, so 0 bytes
    // wait.
    for (std::size_t back = 1; back <= 3 && back <= n; ++back) {
        const unsigned char c = static_cast<unsigned char>(bytes[n - back]);
        if ((c & 0xC0) == 0x80)
            continue; // a continuation byte: look further back for the lead
        // An ASCII byte, or one that leads no known sequence, needs 1 byte and so is never held
        // back.
        const std::size_t need = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
        return need > back ? back : 0;
    }
    // Three continuation bytes with no lead in reach are passed on as they are.
    return 0;
}

} // namespace

COutputPane::COutputPane(QWidget *parent) : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setUndoRedoEnabled(false); // output is not edited back, and undo would keep a copy of it all
}

void COutputPane::setPatterns(std::string filePattern, std::string linePattern)
{
    clear();
    m_pending.clear();
    m_currentLine = -1;
    m_filePattern = std::move(filePattern);
    m_linePattern = std::move(linePattern);
}

void COutputPane::appendOutput(std::string_view bytes)
{
    std::string text = m_pending;
    text.append(bytes);
    const std::size_t tail = unfinishedTail(text);
    m_pending = text.substr(text.size() - tail);
    text.resize(text.size() - tail);
    std::erase(text, '\r');
    if (text.empty())
        return;
    QScrollBar *bar = verticalScrollBar();
    // Taken before inserting, since the insert raises the maximum.
    const bool following = bar->value() >= bar->maximum();
    const int scroll = bar->value();
    const int hscroll = horizontalScrollBar()->value();
    // A cursor of its own writes at the end: the user's caret and selection stay where they are.
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    end.insertText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    bar->setValue(following ? bar->maximum() : scroll);
    horizontalScrollBar()->setValue(hscroll);
}

bool COutputPane::tryLine(int line)
{
    const QTextBlock block = document()->findBlockByNumber(line);
    if (!block.isValid())
        return false;
    const QByteArray text = block.text().toUtf8();
    const auto ref = parseOutputLine(m_filePattern, m_linePattern, std::string_view(text.data(), text.size()));
    if (!ref)
        return false;
    bool opened = false;
    Q_EMIT openReference(QString::fromStdString(ref->file), ref->line, &opened);
    return opened;
}

bool COutputPane::openLine(int line)
{
    if (tryLine(line)) {
        m_currentLine = line;
        return true;
    }
    QApplication::beep();
    return false;
}

bool COutputPane::step(int direction)
{
    const int count = document()->blockCount();
    // With no current line, next starts at the first line and previous at the last; otherwise the
    // search moves one line on from the current one.
    int line = m_currentLine < 0 ? (direction > 0 ? 0 : count - 1) : m_currentLine + direction;
    for (; line >= 0 && line < count; line += direction) {
        // Set on every line tried, so the position advances even past lines without a reference.
        m_currentLine = line;
        if (tryLine(line)) {
            QTextCursor c(document()->findBlockByNumber(line));
            // The whole line is selected, which also moves the caret there and shows the user
            // where the reference came from.
            c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            setTextCursor(c);
            ensureCursorVisible();
            return true;
        }
    }
    // Parked at the end reached, so another step the same way finds nothing at once.
    m_currentLine = direction > 0 ? count - 1 : 0;
    QApplication::beep();
    return false;
}

bool COutputPane::nextReference()
{
    return step(1);
}

bool COutputPane::previousReference()
{
    return step(-1);
}

void COutputPane::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        openLine(textCursor().blockNumber());
        return;
    }
    if (event->key() == Qt::Key_Escape)
        return; // Escape does not leave the pane
    QPlainTextEdit::keyPressEvent(event);
}

void COutputPane::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The base handler is not called, so a double-click opens the clicked line instead of
    // selecting a word.
    openLine(cursorForPosition(event->position().toPoint()).blockNumber());
}

} // namespace zephyrum
