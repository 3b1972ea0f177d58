/*
 * Checks CCommandRegistry and the main frame built on it. A command is defined by a CommandDef row
 * and gets a QAction. Running or updating a command tries the target chain first, then any handler
 * set with setHandler, and leaves the command disabled if neither claims it. Custom shortcuts
 * round-trip through a map keyed by command name. CMainFrame builds menus and toolbars from the
 * registry's definitions, and a source scan checks that every command icon name has a built-in
 * fallback.
 */
#include "commands/CommandIds.h"
#include "commands/CommandRegistry.h"
#include "app/ui/MainFrame.h"

#include <QAction>
#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace zephyrum;

namespace {

// A stand-in for a view: handles Copy only while it "has a selection".
struct FakeTarget : CCommandTarget {
    bool selection = false;
    int copies = 0;
    // Returns false for every other id so the registry can move on to its handlers.
    bool onCommand(int id) override
    {
        if (id != cmd::EditCopy)
            return false;
        ++copies;
        return true;
    }
    bool onUpdateCommand(CCmdUI &ui) override
    {
        if (ui.id() != cmd::EditCopy)
            return false;
        // The enabled state follows selection, which the test flips to switch Copy on.
        ui.enable(selection);
        return true;
    }
};

} // namespace

TEST(CommandRegistry, RoutesToTheFirstTargetThenToHandlersAndDisablesTheRest)
{
    CCommandRegistry registry;
    // The shortcut field can list several sequences separated by "; ". The sixth field is the
    // category that commandsInCategory matches, and the last is the menu path.
    const CommandDef defs[] = {
        {cmd::EditCopy, "EditCopy", "&Copy", "Ctrl+C; Ctrl+Ins", "Copy", "Edit", "&Edit"},
        {cmd::FileNew, "FileNew", "&New", "Ctrl+N", "New", "File", "&File"},
        {cmd::FileOpen, "FileOpen", "&Open...", "Ctrl+O", "Open", "File", "&File"},
    };
    registry.add(defs);
    FakeTarget target;
    registry.setTargetChain([&target] { return std::vector<CCommandTarget *>{&target}; });
    int news = 0;
    bool newAllowed = true;
    // Takes a run function and an update function; the update function decides whether run may
    // proceed.
    registry.setHandler(cmd::FileNew, [&news] { ++news; }, [&newAllowed](CCmdUI &ui) { ui.enable(newAllowed); });

    registry.updateAll();
    EXPECT_FALSE(registry.action(cmd::EditCopy)->isEnabled());
    // Copy is disabled while there is no selection, so run refuses it.
    EXPECT_FALSE(registry.run(cmd::EditCopy));
    target.selection = true;
    EXPECT_TRUE(registry.run(cmd::EditCopy)); // refreshed before it runs, not refused by a stale state
    EXPECT_EQ(target.copies, 1);

    EXPECT_TRUE(registry.run(cmd::FileNew));
    newAllowed = false;
    // The update function now disables New, so run refuses it and news stays at 1.
    EXPECT_FALSE(registry.run(cmd::FileNew));
    EXPECT_EQ(news, 1);

    registry.updateAll();
    // Open has neither a target nor a handler, so updateAll leaves it disabled.
    EXPECT_FALSE(registry.action(cmd::FileOpen)->isEnabled()) << "nobody handles Open";
    EXPECT_EQ(registry.action(cmd::EditCopy)->shortcuts().size(), 2);
    EXPECT_EQ(registry.commandsInCategory("File"), (std::vector<int>{cmd::FileNew, cmd::FileOpen}));
}

TEST(CommandRegistry, CustomShortcutsRoundTripByName)
{
    CCommandRegistry registry;
    const CommandDef defs[] = {
        {cmd::FileNew, "FileNew", "&New", "Ctrl+N", "", "File", "&File"},
        {cmd::FileOpen, "FileOpen", "&Open...", "Ctrl+O", "", "File", "&File"},
    };
    registry.add(defs);
    registry.setShortcuts(cmd::FileNew, {QKeySequence(QStringLiteral("Ctrl+Shift+N"))});
    // An empty list is recorded as an empty string under FileOpen, distinct from having no entry,
    // so it reapplies as "no shortcut".
    registry.setShortcuts(cmd::FileOpen, {});
    const auto stored = registry.customShortcuts();
    EXPECT_EQ(stored.value("FileNew"), "Ctrl+Shift+N");
    EXPECT_TRUE(stored.contains("FileOpen"));
    EXPECT_EQ(stored.value("FileOpen"), "");
    EXPECT_EQ(registry.commandForShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+N"))), cmd::FileNew);

    CCommandRegistry again;
    again.add(defs);
    again.applyCustomShortcuts(stored);
    EXPECT_EQ(again.action(cmd::FileNew)->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+N")));
    EXPECT_TRUE(again.action(cmd::FileOpen)->shortcuts().isEmpty());
    // Applying an empty map restores each default, here Ctrl+O.
    again.applyCustomShortcuts({});
    EXPECT_EQ(again.action(cmd::FileOpen)->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
}

TEST(CommandRegistry, FrameBuildsMenusAndToolbarsFromTheRegistry)
{
    CCommandRegistry registry;
    const CommandDef extra[] = {
        {36001, "MacroRecord", "&Record", "", "Record keystrokes", "Macro", "&Edit/&Macro"},
    };
    // Built before the extra command is added, so rebuildMenus must pick up commands added later.
    CMainFrame frame(registry);
    registry.add(extra);
    frame.rebuildMenus();
    QStringList tops;
    for (QAction *a : frame.menuBar()->actions())
        tops.append(a->text());
    EXPECT_EQ(tops.first(), "&File");
    EXPECT_EQ(tops.last(), "&Help");
    // The submenu's object name is its full menu path.
    auto *macro = frame.menuBar()->findChild<QMenu *>("&Edit/&Macro");
    ASSERT_NE(macro, nullptr);
    EXPECT_TRUE(macro->actions().contains(registry.action(36001)));
    EXPECT_EQ(frame.toolbarCommands(frame.standardToolbar()).front(), cmd::FileNew);

    // Hiding a pane by its command, and the user toolbars' limit.
    frame.show();
    // Running the command for a visible pane hides it; the frame is shown first so visibility
    // means something.
    EXPECT_TRUE(registry.run(cmd::ViewOutput));
    EXPECT_FALSE(frame.outputPane()->isVisible());
    for (int i = 0; i < CMainFrame::kMaxUserToolbars; ++i)
        EXPECT_NE(frame.addUserToolbar(QStringLiteral("Mine %1").arg(i)), nullptr);
    // Once kMaxUserToolbars exist, addUserToolbar returns nullptr.
    EXPECT_EQ(frame.addUserToolbar("one too many"), nullptr);
}

#include "support/TestPaths.h"

#include <QDirIterator>
#include <QFile>
#include <QIcon>
#include <QRegularExpression>

namespace {

// Without any icon theme every toolbar icon still draws: each theme name a command asks for
// has a built-in picture.
TEST(CommandRegistry, EveryCommandIconHasABuiltInFallback)
{
    CCommandRegistry registry; // installs the fallback icons
    // A theme name that does not exist forces fromTheme to rely on the fallback icons.
    QIcon::setThemeName(QStringLiteral("zephyrum-test-no-such-theme"));
    // Matches a quoted lowercase name with at least one hyphen at the end of a line that ends in
    // "},", and captures the name.
    const QRegularExpression iconName(QStringLiteral("\"([a-z]+(?:-[a-z]+)+)\"\\},\\s*$"));
    QStringList names;
    QDirIterator it(QString::fromStdString(ztest::sourceDir() + "/src"), {QStringLiteral("*Commands.cpp")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        for (const QByteArray &line : file.readAll().split('\n'))
            if (const auto m = iconName.match(QString::fromUtf8(line).trimmed()); m.hasMatch())
                names.append(m.captured(1));
    }
    // Guards against a scan that finds nothing, which would make the loop below pass vacuously.
    ASSERT_GE(names.size(), 15);
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        // A null 16x16 pixmap means that name has no built-in picture.
        EXPECT_FALSE(QIcon::fromTheme(name).pixmap(16, 16).isNull());
    }
}

} // namespace
