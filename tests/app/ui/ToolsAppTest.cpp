// User tools in the running application: each runs on its own job into its own tab, its stored
// patterns lead from its output to files, and reordering or deleting tools while one runs leaves
// every job and tab with its own tool.
#include "AppFixture.h"

#include "app/ui/DocumentManager.h"
#include "app/ui/MainFrame.h"
#include "app/ui/TextChildFrame.h"
#include "app/ui/ToolsCommand.h"
#include "base/RegKey.h"
#include "commands/CommandIds.h"
#include "commands/CommandRegistry.h"
#include "document/TextDoc.h"
#include "runner/OutputJob.h"
#include "runner/ui/OutputBar.h"
#include "runner/ui/OutputPane.h"
#include "view/TextView.h"

#include <QApplication>
#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>

using namespace zephyrum;

namespace {

class Tools : public ztest::AppFixture {
protected:
    void storeTool(int n, const char *menu, const char *command, const char *args, const char *filePattern = "",
                   const char *linePattern = "")
    {
        CRegKey key;
        ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, std::string(kToolsKey) + "\\Tool" + std::to_string(n), KEY_ALL_ACCESS));
        key.SetString("Menu", menu);
        key.SetString("Cmd", command);
        key.SetString("Args", args);
        key.SetString("FileRegex", filePattern);
        key.SetString("LineRegex", linePattern);
    }
    COutputBar &bar() const { return *static_cast<COutputBar *>(m_app->mainFrame()->outputPane()->widget()); }
    COutputPane *paneOf(const CToolsCmd &tool) const { return bar().pane(kOutputTool + tool.identity()); }
    // Runs the event loop until the tool's run has ended and its output has arrived.
    QString waitForEnd(const CToolsCmd &tool)
    {
        CRunJob *job = m_app->tools()->jobs().find(tool.identity());
        while (job && job->isRunning())
            QApplication::processEvents();
        QString text;
        for (int i = 0; i < 200 && !text.contains(QStringLiteral("(took ")); ++i) {
            QApplication::processEvents();
            text = paneOf(tool) ? paneOf(tool)->toPlainText() : QString();
        }
        return text;
    }
    const CToolsCmd &toolAt(int i) const { return m_app->tools()->tools().commands()[static_cast<std::size_t>(i)]; }
};

} // namespace

TEST_F(Tools, EachToolRunsIntoItsOwnTabAndItsPatternsLeadToTheFile)
{
    storeTool(0, "&Count lines", "wc", "-l \"%p\"");
    storeTool(1, "Lint", "printf", "'%s\\n' 'note: none' \"%n.c:2: unused\"", "^([^:]+):\\d+:", "^[^:]+:(\\d+):");
    const QString path = file("my prog.c", "int a;\nint b;\nint c;\n");
    ASSERT_TRUE(m_app->startup({"my prog.c"}));
    CCommandRegistry &commands = m_app->commands();

    // The Tools menu shows the tools in place of its placeholder.
    QMenu *toolsMenu = nullptr;
    for (QAction *a : m_app->mainFrame()->menuBar()->actions())
        if (a->text() == QStringLiteral("&Tools"))
            toolsMenu = a->menu();
    ASSERT_NE(toolsMenu, nullptr);
    Q_EMIT toolsMenu->aboutToShow();
    QStringList shown;
    for (QAction *a : toolsMenu->actions())
        if (a->isVisible() && !a->isSeparator())
            shown.append(a->text());
    EXPECT_EQ(shown, (QStringList{QStringLiteral("&Count lines"), QStringLiteral("Lint"),
                                  QStringLiteral("&Customise Tools...")}));

    ASSERT_TRUE(commands.run(cmd::ToolFirst));
    const QString counted = waitForEnd(toolAt(0));
    EXPECT_TRUE(counted.startsWith(QStringLiteral("Project Command: Count lines\n"))) << counted.toStdString();
    EXPECT_TRUE(counted.contains(QStringLiteral("3 ") + path)) << counted.toStdString();

    ASSERT_TRUE(commands.run(cmd::ToolFirst + 1));
    waitForEnd(toolAt(1));
    EXPECT_EQ(bar().tabText(bar().indexOf(paneOf(toolAt(0)))), QStringLiteral("Count lines"));
    EXPECT_EQ(bar().tabText(bar().indexOf(paneOf(toolAt(1)))), QStringLiteral("Lint"));
    EXPECT_EQ(bar().currentWidget(), paneOf(toolAt(1)));
    // Its own patterns: F4 in its pane skips "note: none" and lands on line 2 of the file.
    m_app->documents().activeFrame()->view()->goToLine(0);
    ASSERT_TRUE(paneOf(toolAt(1))->nextReference());
    CTextView *view = m_app->documents().activeFrame()->view();
    EXPECT_EQ(QString::fromStdString(view->textDoc()->pathName()), path);
    EXPECT_EQ(view->caret().line, 1);

    // Running one again empties only its own pane.
    ASSERT_TRUE(commands.run(cmd::ToolFirst));
    waitForEnd(toolAt(0));
    EXPECT_EQ(paneOf(toolAt(0))->toPlainText().count(QStringLiteral("Project Command:")), 1);
    EXPECT_TRUE(paneOf(toolAt(1))->toPlainText().contains(QStringLiteral("unused")));
}

TEST_F(Tools, ReorderingAndDeletingWhileOneRunsKeepsJobsAndTabsWithTheirTools)
{
    storeTool(0, "Quick", "echo", "quick");
    storeTool(1, "Slow", "sleep", "30");
    ASSERT_TRUE(m_app->startup({}));
    CToolsCommand &tools = *m_app->tools();
    CCommandRegistry &commands = m_app->commands();
    ASSERT_TRUE(commands.run(cmd::ToolFirst));
    const CToolsCmd quick = toolAt(0);
    waitForEnd(quick);
    ASSERT_TRUE(commands.run(cmd::ToolFirst + 1));
    const CToolsCmd slow = toolAt(1);
    ASSERT_TRUE(tools.jobs().isRunning(slow.identity()));
    COutputPane *slowPane = paneOf(slow);

    // Slow moves to the top and Quick is deleted while Slow runs.
    CToolsCmds edited = tools.tools();
    edited.commands() = {slow};
    tools.setTools(edited);
    EXPECT_TRUE(tools.jobs().isRunning(slow.identity()));
    EXPECT_EQ(paneOf(slow), slowPane);
    EXPECT_EQ(paneOf(quick), nullptr); // the ended tool's tab went with it
    commands.update(cmd::ToolFirst);
    EXPECT_EQ(commands.action(cmd::ToolFirst)->text(), QStringLiteral("Stop Slow"));

    // Now Slow itself is deleted while it runs: its job goes on until it has ended.
    edited.commands().clear();
    tools.setTools(edited);
    ASSERT_NE(tools.jobs().find(slow.identity()), nullptr);
    EXPECT_EQ(paneOf(slow), slowPane);
    tools.jobs().find(slow.identity())->requestStop();
    tools.jobs().find(slow.identity())->wait();
    tools.setTools(edited);
    EXPECT_EQ(tools.jobs().find(slow.identity()), nullptr);
    EXPECT_EQ(paneOf(slow), nullptr);

    // What was accepted is what is stored.
    CToolsCmds stored(kToolsKey, cmd::ToolFirst, cmd::ToolLast);
    ASSERT_TRUE(stored.load());
    EXPECT_TRUE(stored.empty());
}
