// The Output window's panes: appending, reading references, and text arriving from a worker.
#include "runner/OutputJob.h"
#include "runner/OutputLine.h"
#include "runner/ui/OutputBar.h"
#include "runner/ui/OutputPane.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <thread>

using namespace zephyrum;

// The selection covers "first" before the later appends, so appending text must not move the
// user's cursor. The expected text also shows "\r\n" arriving as a single line break, and the two
// halves of "é" joining into one character.
TEST(OutputPane, AppendingKeepsTheSelectionAndJoinsPieces)
{
    COutputPane pane;
    pane.appendOutput("first line\r\nsec");
    QTextCursor sel(pane.document());
    sel.setPosition(0);
    sel.setPosition(5, QTextCursor::KeepAnchor);
    pane.setTextCursor(sel);
    // 0xC3 opens a two-byte UTF-8 sequence, and its second byte 0xA9 comes only with the next
    // call.
    pane.appendOutput("ond \xC3");           // a character cut in two
    pane.appendOutput("\xA9t\xC3\xA9\n");
    EXPECT_EQ(pane.toPlainText(), QString::fromUtf8("first line\nsecond \xC3\xA9t\xC3\xA9\n"));
    EXPECT_EQ(pane.textCursor().selectedText(), QStringLiteral("first"));
}

TEST(OutputPane, ReferencesOpenAndStepThroughTheLines)
{
    COutputPane pane;
    // With these patterns, lines shaped like "/t/a.c (3): x" count as references. The header,
    // "noise" and "2 found" do not.
    pane.setPatterns(kFindFilePattern, kFindLinePattern);
    pane.appendOutput("Searching '/t'...\n/t/a.c (3): x\nnoise\n/t/missing.c (4): y\n/t/b.c (7): z\n2 found\n");
    std::vector<std::pair<QString, int>> opened;
    // The handler records every open request and reports failure through *ok for the missing file
    // only, so the pane can skip that line.
    QObject::connect(&pane, &COutputPane::openReference, [&](const QString &file, int line, bool *ok) {
        opened.emplace_back(file, line);
        *ok = !file.contains(QStringLiteral("missing"));
    });
    // Blocks are numbered from 0, and block 0 is the "Searching" header, so the first reference is
    // block 1, which opens /t/a.c at 3.
    EXPECT_TRUE(pane.nextReference());
    EXPECT_EQ(pane.currentLine(), 1);
    // Block 3 (/t/missing.c) is tried and reported back as not opened, so the pane goes on to
    // block 4.
    EXPECT_TRUE(pane.nextReference()); // the line whose file does not open is passed over
    EXPECT_EQ(pane.currentLine(), 4);
    EXPECT_EQ(pane.textCursor().selectedText(), QStringLiteral("/t/b.c (7): z"));
    // The text ends with a newline, so an empty block 6 follows "2 found". With no reference left,
    // the cursor ends there.
    EXPECT_FALSE(pane.nextReference());
    EXPECT_EQ(pane.currentLine(), 6); // the last line
    EXPECT_TRUE(pane.previousReference());
    EXPECT_EQ(pane.currentLine(), 4);
    EXPECT_FALSE(pane.openLine(2));
    // Four requests in all: a.c, missing.c and b.c while stepping forward, then b.c again going
    // back. openLine(2) on "noise" emitted nothing.
    ASSERT_EQ(opened.size(), 4u);
    EXPECT_EQ(opened[0], std::make_pair(QStringLiteral("/t/a.c"), 3));

    // Return on a reference line opens it just as stepping does, and moves the current line there.
    QTextCursor at(pane.document()->findBlockByNumber(1));
    pane.setTextCursor(at);
    QTest::keyClick(&pane, Qt::Key_Return);
    EXPECT_EQ(opened.back(), std::make_pair(QStringLiteral("/t/a.c"), 3));
    EXPECT_EQ(pane.currentLine(), 1);
}

namespace {

// Posts many small texts from its worker thread.
class FloodJob : public COutputJob {
public:
    // The lambda runs on the worker and posts one numbered line per iteration, each as its own
    // small text.
    bool start(int lines)
    {
        return startWorker(
            [this, lines] {
                for (int i = 0; i < lines; ++i)
                    post(std::to_string(i) + "\n");
            },
            true);
    }
};

} // namespace

// The bar starts with three fixed tabs. A tool pane exists only after makeToolPane, and it takes
// the next tab, index 3.
TEST(OutputBar, WorkerTextArrivesWholeAndInOrder)
{
    COutputBar bar;
    EXPECT_EQ(bar.tabText(0), QStringLiteral("Project"));
    EXPECT_EQ(bar.tabText(1), QStringLiteral("Find In Files"));
    EXPECT_EQ(bar.tabText(2), QStringLiteral("FTP"));
    EXPECT_EQ(bar.pane(kOutputTool + 4), nullptr);
    bar.makeToolPane(4, QStringLiteral("Lint"));
    EXPECT_EQ(bar.tabText(3), QStringLiteral("Lint"));

    FloodJob job;
    // The queue comes from the bar for that pane's id, so posts from the job land in the Lint
    // pane.
    job.setQueue(bar.makeQueue(kOutputTool + 4));
    const int lines = 20000;
    ASSERT_TRUE(job.start(lines));
    // wait() covers only the worker; the text reaches the pane through queued events, hence the
    // processEvents loop.
    job.wait();
    COutputPane *pane = bar.pane(kOutputTool + 4);
    // 20000 lines, each ending in "\n", give 20001 blocks, so the loop runs until the last line's
    // newline has been applied.
    while (pane->document()->blockCount() <= lines)
        QApplication::processEvents();
    EXPECT_EQ(pane->document()->findBlockByNumber(0).text(), QStringLiteral("0"));
    EXPECT_EQ(pane->document()->findBlockByNumber(lines - 1).text(), QString::number(lines - 1));
    EXPECT_TRUE(job.queue()->empty());
}
