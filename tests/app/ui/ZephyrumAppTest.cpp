/*
 * Exercises the whole application through its commands, main frame and scripted prompts: starting
 * with and without files, creating, saving and closing documents, recent files, document tabs, the
 * open dialog's filters, hand-overs from a second start and files changed by other programs. Each
 * test starts the application with its own argument list and reads the results back from the
 * document manager, the command registry's actions, the frame's title and panes, the files in the
 * work folder and the stored settings. Questions are answered from the prompts' answer queue in
 * order. When the queue runs dry the box counts as closed, so each test scripts only the answers
 * it needs.
 */
#include "AppFixture.h"

#include "app/CommandLine.h"
#include "base/RegKey.h"
#include "commands/CommandIds.h"
#include "commands/CommandRegistry.h"
#include "app/ui/DocumentManager.h"
#include "app/ui/DocumentTabs.h"
#include "app/ui/MainFrame.h"
#include "app/ui/TextChildFrame.h"
#include "view/TextView.h"
#include "document/TextDoc.h"
#include "preferences/EditorContext.h"
#include "syntax/LanguageMgr.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTest>

using namespace zephyrum;
using ztest::ScriptedPrompts;

namespace {

class App : public ztest::AppFixture {
protected:
    // Paths in the document manager's order, with an empty string for each untitled document.
    std::vector<std::string> openPaths() const
    {
        std::vector<std::string> paths;
        for (CTextDoc *doc : m_app->documents().documents())
            paths.push_back(doc->pathName());
        return paths;
    }
    // Inserts at the very start of the document, so typing "A" into "a\n" gives "Aa\n".
    void type(CTextDoc &doc, std::string_view text)
    {
        CTextPos pos{0, 0};
        doc.insertText(pos, text);
    }
    bool run(int id) { return m_app->commands().run(id); }
    // The first entry of the recent-file list as the settings store keeps it.
    static std::string storedRecentFile()
    {
        CRegKey key;
        std::string value;
        EXPECT_TRUE(key.Open(HKEY_CURRENT_USER, "Software\\Quintelle\\Zephyrum\\Recent File List", KEY_READ));
        EXPECT_TRUE(key.GetString("File1", value));
        return value;
    }
};

} // namespace

TEST_F(App, StartsWithoutFilesWithNoDocumentAndWithTheShippedLanguages)
{
    ASSERT_TRUE(m_app->startup({}));
    EXPECT_TRUE(m_app->mainFrame()->isVisible());
    EXPECT_TRUE(m_app->documents().documents().empty());
    EXPECT_TRUE(m_app->firstInstance());
    EXPECT_FALSE(m_app->languages().Languages().empty());
    // A clean start must ask nothing; on failure the last question is printed.
    EXPECT_TRUE(m_prompts->asked.empty()) << m_prompts->lastText().toStdString();
    EXPECT_EQ(m_app->mainFrame()->windowTitle(), "Zephyrum");
}

TEST_F(App, OpensTheCommandLineFilesAndSurvivesBadOnes)
{
    const QString a = file("a.c", "int a;\n");
    file("b.py", "b = 1\r\n");
    const QString folder = QString::fromStdString(m_work.path().string());
    m_prompts->answers = {ScriptedPrompts::No}; // do not create missing.txt
    // Five arguments give two documents: the second a.c opens no new document, missing.txt is
    // declined by the scripted No, and the folder is only reported.
    ASSERT_TRUE(m_app->startup({"a.c", "b.py", "missing.txt", m_work.path().string(), "a.c"}));
    EXPECT_EQ(openPaths(), (std::vector<std::string>{m_work.file("a.c"), m_work.file("b.py")}));
    ASSERT_EQ(m_prompts->asked.size(), 2u);
    EXPECT_EQ(m_prompts->asked[0].text,
              QStringLiteral("The file \"%1\" does not exist.\nShall I create it for you?").arg(workPath("missing.txt")));
    EXPECT_EQ(m_prompts->asked[1].text, QStringLiteral("\"%1\" is a folder, not a file.").arg(folder));
    // The C file got the C language from its extension.
    ASSERT_NE(m_app->documents().documents()[0]->language(), nullptr);
    EXPECT_EQ(m_app->documents().documents()[0]->language()->Name(), "C");
    // The status bar tells how the file was read.
    EXPECT_TRUE(m_app->mainFrame()->message().startsWith(QStringLiteral("Read \"%1\" as a DOS file (1 lines)").arg(workPath("b.py"))))
        << m_app->mainFrame()->message().toStdString();
    ASSERT_NE(m_app->recentFiles(), nullptr);
    // a.c was named twice, and the second naming moves it to the front of the recent list.
    EXPECT_EQ(m_app->recentFiles()->entries().front(), m_work.file("a.c")); // named again last
    (void)a;
}

TEST_F(App, StartupEndsWhenNoNamedFileOpens)
{
    m_prompts->answers = {ScriptedPrompts::No};
    // The only named file is declined, so nothing opens: startup returns false and leaves a
    // non-zero exit code.
    EXPECT_FALSE(m_app->startup({"nothing-here.txt"}));
    EXPECT_NE(m_app->exitCode(), 0);
}

TEST_F(App, CreatesAMissingFileOnRequest)
{
    m_prompts->answers = {ScriptedPrompts::Yes};
    ASSERT_TRUE(m_app->startup({"new.txt"}));
    EXPECT_TRUE(QFileInfo::exists(workPath("new.txt")));
    EXPECT_EQ(openPaths().size(), 1u);
}

TEST_F(App, SaveAsWritesTheChosenFormatAndCloseAsksAboutChanges)
{
    ASSERT_TRUE(m_app->startup({}));
    ASSERT_TRUE(run(cmd::FileNew));
    CTextDoc *doc = m_app->documents().activeDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->format(), 1); // a new document is DOS
    type(*doc, "one\ntwo");
    EXPECT_TRUE(doc->isModified());
    EXPECT_TRUE(m_app->mainFrame()->windowTitle().endsWith(" *"));

    // Save on an untitled document goes to Save As, preset to the document's format.
    m_prompts->saveAsResults = {{workPath("out.txt"), 0}};
    ASSERT_TRUE(run(cmd::FileSave));
    EXPECT_EQ(m_prompts->lastProposedFormat, 1);
    EXPECT_EQ(m_prompts->lastProposedName, "Text1.txt");
    EXPECT_EQ(ztest::readFile(m_work.file("out.txt")), "one\ntwo\n");
    EXPECT_FALSE(doc->isModified());
    EXPECT_EQ(doc->pathName(), m_work.file("out.txt"));
    EXPECT_EQ(m_app->recentFiles()->entries().front(), m_work.file("out.txt"));
    m_app->commands().updateAll();
    EXPECT_FALSE(m_app->commands().action(cmd::FileSave)->isEnabled()) << "Save needs a modification";

    // Close with changes: Cancel keeps it, No drops the changes.
    type(*doc, "x");
    // Cancel keeps the document and shows the save question with the full path; the following No
    // closes it without writing, so the file keeps its saved text.
    m_prompts->answers = {ScriptedPrompts::Cancel};
    run(cmd::FileClose);
    EXPECT_EQ(m_app->documents().documents().size(), 1u);
    EXPECT_EQ(m_prompts->lastText(), QStringLiteral("Save changes to %1?").arg(workPath("out.txt")));
    m_prompts->answers = {ScriptedPrompts::No};
    run(cmd::FileClose);
    // Runs pending events before checking that the document is gone.
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_app->documents().documents().empty());
    EXPECT_EQ(ztest::readFile(m_work.file("out.txt")), "one\ntwo\n");
}

TEST_F(App, SaveAllAndCloseAll)
{
    file("a.txt", "a\n");
    file("b.txt", "b\n");
    ASSERT_TRUE(m_app->startup({"a.txt", "b.txt"}));
    auto docs = m_app->documents().documents();
    type(*docs[0], "A");
    type(*docs[1], "B");
    // Both documents were modified, so Save All writes both without any question.
    ASSERT_TRUE(run(cmd::FileSaveAll));
    EXPECT_EQ(ztest::readFile(m_work.file("a.txt")), "Aa\n");
    EXPECT_EQ(ztest::readFile(m_work.file("b.txt")), "Bb\n");

    type(*docs[1], "C");
    // Only b.txt is modified now; Cancel on its question stops the whole Close All, while Yes
    // saves "C" in front of "Bb\n" and then closes both.
    m_prompts->answers = {ScriptedPrompts::Cancel};
    run(cmd::FileCloseAll);
    EXPECT_EQ(m_app->documents().documents().size(), 2u) << "cancelled: nothing closed";
    m_prompts->answers = {ScriptedPrompts::Yes};
    run(cmd::FileCloseAll);
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_app->documents().documents().empty());
    EXPECT_EQ(ztest::readFile(m_work.file("b.txt")), "CBb\n");
}

TEST_F(App, ARefusedCloseKeepsTheDocumentsModified)
{
    file("a.txt", "a\n");
    ASSERT_TRUE(m_app->startup({"a.txt"}));
    CTextDoc *doc = m_app->documents().documents().front();
    type(*doc, "A");
    // The user keeps the changes unsaved (No), but the workspace cannot be stored: the frame stays,
    // and the document must still count as modified for the next close.
    m_app->saveWorkspace = [](const QString &) { return false; };
    m_prompts->answers = {ScriptedPrompts::No};
    EXPECT_FALSE(m_app->mainFrame()->close());
    EXPECT_TRUE(doc->isModified());
    // With the hook cleared, closing stores the workspace normally: Cancel keeps the frame, and No
    // closes it with the file unchanged.
    m_app->saveWorkspace = {};
    m_prompts->answers = {ScriptedPrompts::Cancel};
    EXPECT_FALSE(m_app->mainFrame()->close());
    m_prompts->answers = {ScriptedPrompts::No};
    EXPECT_TRUE(m_app->mainFrame()->close());
    EXPECT_EQ(ztest::readFile(m_work.file("a.txt")), "a\n");
}

TEST_F(App, OpeningAnOpenFileActivatesItAndNewWindowNumbersTheViews)
{
    file("a.txt", "a\n");
    file("b.txt", "b\n");
    ASSERT_TRUE(m_app->startup({"a.txt", "b.txt"}));
    // Opening a file that is already open activates its document and adds none.
    ASSERT_NE(m_app->openDocumentFile(workPath("a.txt")), nullptr);
    EXPECT_EQ(m_app->documents().documents().size(), 2u);
    EXPECT_EQ(m_app->documents().activeDocument()->pathName(), m_work.file("a.txt"));

    // A second window on the same document numbers both titles; once one closes, the plain name
    // comes back.
    ASSERT_TRUE(run(cmd::WindowNew));
    const auto frames = m_app->documents().framesOf(*m_app->documents().activeDocument());
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0]->windowTitle(), "a.txt:1");
    EXPECT_EQ(frames[1]->windowTitle(), "a.txt:2");
    frames[1]->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_app->documents().framesOf(*m_app->documents().documents()[0]).front()->windowTitle(), "a.txt");
}

TEST_F(App, TabsFollowThePreferencesWithoutClosingDocuments)
{
    file("a.txt", "a\n");
    file("b.txt", "b\n");
    ASSERT_TRUE(m_app->startup({"a.txt", "b.txt"}));
    CMainFrame &frame = *m_app->mainFrame();
    CDocumentTabs &tabs = *frame.documentTabs();
    EXPECT_TRUE(tabs.isVisible());
    // The first value shows or hides the tabs and the third picks the side: 2 gives South, 1 West,
    // and the stored preference 3 below gives East.
    frame.applyTabSettings({true, false, 2});
    EXPECT_EQ(tabs.position(), QTabWidget::South);
    EXPECT_GE(tabs.geometry().top(), frame.mdiArea()->geometry().bottom()); // below the documents
    frame.applyTabSettings({false, false, 2});
    EXPECT_FALSE(tabs.isVisible());
    // Hiding the tabs puts every child window back in the MDI area, and no document closes.
    EXPECT_EQ(frame.mdiArea()->subWindowList().size(), 2); // every window in the area again
    frame.applyTabSettings({true, true, 1});
    EXPECT_EQ(tabs.position(), QTabWidget::West);
    EXPECT_LE(tabs.geometry().right(), frame.mdiArea()->geometry().left());
    EXPECT_EQ(frame.childWindows().size(), 2);
    EXPECT_EQ(tabs.count(), 2);
    EXPECT_EQ(m_app->documents().documents().size(), 2u);

    // From the stored preferences.
    CRegKey prefs;
    ASSERT_TRUE(prefs.Open(HKEY_CURRENT_USER, "Software\\Quintelle\\Zephyrum\\Preferences", KEY_ALL_ACCESS));
    // Writes the tab side into the stored preferences; applyPreferences then reads it back into
    // the frame.
    prefs.SetNumber("MTI location", 3);
    m_app->applyPreferences();
    EXPECT_EQ(tabs.position(), QTabWidget::East);
}

TEST_F(App, OpenDialogOffersLanguagesAndRemembersTheExtension)
{
    file("x.py", "x = 1\n");
    file("y.weird", "w\n");
    ASSERT_TRUE(m_app->startup({}));
    m_prompts->openResult = {workPath("x.py")};
    ASSERT_TRUE(run(cmd::FileOpen));
    // With no earlier open, the dialog preselects the text filter, with All Files last; opening
    // x.py records "py" as the last extension.
    EXPECT_EQ(m_prompts->lastSelectedFilter, "Text files (*.txt)");
    EXPECT_EQ(m_prompts->lastFilters.front(), "Text files (*.txt)");
    EXPECT_EQ(m_prompts->lastFilters.back(), "All Files (*)");
    EXPECT_EQ(m_app->lastOpenExtension(), "py");
    m_prompts->openResult = {workPath("y.weird")};
    ASSERT_TRUE(run(cmd::FileOpen));
    // The second dialog preselects the filter holding *.py, and after y.weird, an extension with
    // no language, a Custom filter for it is offered and preselected.
    EXPECT_TRUE(m_prompts->lastSelectedFilter.contains("*.py")) << m_prompts->lastSelectedFilter.toStdString();
    QString selected;
    const QStringList filters = m_app->openFilters(selected);
    EXPECT_EQ(selected, "Custom (*.weird)");
    EXPECT_TRUE(filters.contains("Custom (*.weird)"));
    EXPECT_EQ(openPaths().size(), 2u);
}

TEST_F(App, RecentFilesAreStoredAndShownInTheMenu)
{
    file("a.txt", "a\n");
    ASSERT_TRUE(m_app->startup({"a.txt"}));
    m_app->commands().updateAll();
    QAction *first = m_app->commands().action(cmd::FileMruFirst);
    // The first recent entry gets mnemonic 1 and the bare file name; the unused second slot is
    // hidden.
    EXPECT_EQ(first->text(), "&1 a.txt");
    EXPECT_TRUE(first->isEnabled());
    EXPECT_FALSE(m_app->commands().action(cmd::FileMruFirst + 1)->isVisible());
    ASSERT_TRUE(m_app->mainFrame()->close());
    // Destroying the application after the close is what the test relies on to have the recent
    // list in the settings when storedRecentFile reads it.
    m_app.reset();

    EXPECT_EQ(storedRecentFile(), m_work.file("a.txt"));

    // A recent file that vanished is dropped from the list when chosen.
    std::filesystem::remove(m_work.file("a.txt"));
    auto prompts = std::make_unique<ScriptedPrompts>();
    // The No answers the question about the vanished recent file, and choosing the entry drops it
    // from the list.
    prompts->answers = {ScriptedPrompts::No};
    m_app = std::make_unique<CZephyrumApp>(std::move(prompts));
    ASSERT_TRUE(m_app->startup({}));
    ASSERT_EQ(m_app->recentFiles()->entries().size(), 1u);
    run(cmd::FileMruFirst);
    EXPECT_TRUE(m_app->recentFiles()->entries().empty());
}

TEST_F(App, ANameThatIsNotUtf8KeepsItsBytesEverywhere)
{
    // The name's bytes are not valid UTF-8. Paths must compare equal as raw bytes, while the title
    // and status text show the name decoded for display.
    const std::string name = "caf\xE9.txt"; // Latin-1, as an old archive leaves it
    const std::string path = m_work.file(name);
    file(name.c_str(), "x\n");
    ASSERT_TRUE(m_app->startup({name}));
    EXPECT_TRUE(m_prompts->asked.empty()); // not "does not exist, create it?"
    EXPECT_EQ(openPaths(), std::vector<std::string>{path});
    EXPECT_EQ(m_app->mainFrame()->windowTitle(), QStringLiteral("Zephyrum - caf\u00E9.txt"));
    EXPECT_TRUE(m_app->mainFrame()->message().startsWith(
        QStringLiteral("Read \"%1\"").arg(QString::fromStdString(m_work.file("caf\u00E9.txt")))))
        << m_app->mainFrame()->message().toStdString();
    EXPECT_EQ(m_app->recentFiles()->entries().front(), path);

    // Handed over by a second start: the same document, not a new one.
    CCommandLineInfo again = parseCommandLine({name});
    ASSERT_TRUE(m_app->receiveHandOver(
        QByteArray::fromStdString(buildHandOverText("zephyrum", again, m_work.path().string()))));
    EXPECT_EQ(openPaths(), std::vector<std::string>{path});
    ASSERT_TRUE(m_app->mainFrame()->close());
    m_app.reset();

    // Stored in the settings and opened again from the recent-file list.
    EXPECT_EQ(storedRecentFile(), path);
    // A fresh application with an empty script reopens the stored byte path from the recent list.
    m_app = std::make_unique<CZephyrumApp>(std::make_unique<ScriptedPrompts>());
    ASSERT_TRUE(m_app->startup({}));
    run(cmd::FileMruFirst);
    EXPECT_EQ(openPaths(), std::vector<std::string>{path});
}

TEST_F(App, ActivationFromAnotherApplicationChecksFilesOnce)
{
    const QString a = file("a.txt", "a\n");
    ASSERT_TRUE(m_app->startup({"a.txt"}));
    CTextDoc *doc = m_app->documents().documents().front();
    type(*doc, "X");
    // Another program rewrites the file (a different size, so the change is seen at once).
    m_work.write("a.txt", "changed elsewhere\n");
    // No declines reloading; the question defaults to No because a reload would drop the unsaved
    // "X".
    m_prompts->answers = {ScriptedPrompts::No};
    m_app->mainFrame()->onApplicationActivated();
    ASSERT_EQ(m_prompts->asked.size(), 1u);
    EXPECT_TRUE(m_prompts->asked[0].text.endsWith("(If you do, you will lose the unsaved changes)"));
    EXPECT_EQ(m_prompts->asked[0].defaultButton, ScriptedPrompts::No);
    // A second activation with the file unchanged since the report asks nothing more.
    m_app->mainFrame()->onApplicationActivated();
    EXPECT_EQ(m_prompts->asked.size(), 1u) << "one change is reported once";
    (void)a;
}

TEST_F(App, ReadOnlyCommandFlipsTheFileAndTheIndicator)
{
    file("a.txt", "a\n");
    ASSERT_TRUE(m_app->startup({"a.txt"}));
    // The command clears the owner's write permission on the file itself, and the menu check and
    // status pane follow.
    ASSERT_TRUE(run(cmd::FileReadOnly));
    EXPECT_FALSE(QFile::permissions(workPath("a.txt")) & QFile::WriteOwner);
    m_app->commands().updateAll();
    EXPECT_TRUE(m_app->commands().action(cmd::FileReadOnly)->isChecked());
    EXPECT_TRUE(m_app->mainFrame()->readOnlyPane()->isEnabled());
    // Saving a read-only file goes to Save As.
    type(*m_app->documents().activeDocument(), "b");
    // An empty path cancels Save As; the Save command still reports success, and the proposed name
    // is the file's own path.
    m_prompts->saveAsResults = {{QString(), -1}};
    EXPECT_TRUE(run(cmd::FileSave));
    EXPECT_EQ(m_prompts->lastProposedName, workPath("a.txt"));
    // Running the command again gives the owner's write permission back.
    ASSERT_TRUE(run(cmd::FileReadOnly));
    EXPECT_TRUE(QFile::permissions(workPath("a.txt")) & QFile::WriteOwner);
}

TEST_F(App, OpenAssociatedFileUsesTheFileNameExtensionOnly)
{
    // A dot in a folder name is not an extension.
    std::filesystem::create_directories(m_work.path() / "v1.2");
    m_work.write("v1.2/util.cpp", "int u;\n");
    m_work.write("v1.2/util.h", "int u;\n");
    m_work.write("v1.h", "wrong\n");
    ASSERT_TRUE(m_app->startup({"v1.2/util.cpp"}));
    ASSERT_TRUE(run(cmd::FileOpenAssociated));
    EXPECT_EQ(m_app->documents().activeDocument()->pathName(), m_work.file("v1.2/util.h"));
}

// The shipped C language claims only .c, and .h opens as C++: the two still pair both ways.
TEST_F(App, OpenAssociatedFilePairsCSourcesAndHeaders)
{
    m_work.write("list.c", "int l;\n");
    m_work.write("list.h", "int l;\n");
    ASSERT_TRUE(m_app->startup({"list.c"}));
    ASSERT_TRUE(run(cmd::FileOpenAssociated));
    EXPECT_EQ(m_app->documents().activeDocument()->pathName(), m_work.file("list.h"));
    m_app->documents().closeDocument(*m_app->documents().activeDocument());
    ASSERT_TRUE(run(cmd::FileOpenAssociated)); // from list.c again: one document of each
    ASSERT_TRUE(run(cmd::FileOpenAssociated)); // from list.h back to list.c
    EXPECT_EQ(m_app->documents().activeDocument()->pathName(), m_work.file("list.c"));
}

TEST_F(App, ABrokenSettingsFileLeavesTheDefaults)
{
    // The settings file is filled with malformed lines and values; startup must still open the
    // file, and the recent-file count stays at its default of 4.
    std::filesystem::create_directories(m_config.path() / "Quintelle");
    m_config.write("Quintelle/Zephyrum.ini", std::string("[Preferences\n\x01\xff=\"\n[[]]\nMRUs=banana\nTabbed%20MDI=7\n", 48));
    file("a.txt", "a\n");
    ASSERT_TRUE(m_app->startup({"a.txt"}));
    EXPECT_EQ(m_app->context().preferences().mrus, 4u);
    EXPECT_EQ(m_app->documents().documents().size(), 1u);
}

TEST_F(App, TheActiveDocumentSurvivesTheMainWindowLosingAndRegainingActivation)
{
    file("a.txt", "a\n");
    ASSERT_TRUE(m_app->startup({"a.txt"}));
    CMainFrame &frame = *m_app->mainFrame();
    // Activation is set directly, so the test does not depend on a window manager.
    QApplication::setActiveWindow(&frame);
    CTextChildFrame *child = m_app->documents().activeFrame();
    ASSERT_NE(child, nullptr);

    // A window manager hands the activation to another window and back.
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_app->documents().activeFrame(), child) << "deactivated, the document stays the active one";
    QApplication::setActiveWindow(&frame);
    QCoreApplication::processEvents();
    ASSERT_EQ(m_app->documents().activeFrame(), child);

    // The user types: the title, the position pane and Ctrl+S all follow the document.
    child->view()->setFocus();
    QTest::keyClicks(child->view(), "xy");
    EXPECT_EQ(frame.windowTitle().toStdString(), "Zephyrum - a.txt *");
    EXPECT_EQ(frame.positionPane()->text().toStdString(), "Ln 1/1, Col 3");
    m_app->commands().updateAll();
    EXPECT_TRUE(m_app->commands().action(cmd::FileSave)->isEnabled());
    EXPECT_TRUE(m_app->commands().action(cmd::FileProperties)->isEnabled());
    QTest::keyClick(child->view(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(ztest::readFile(m_work.file("a.txt")), "xya\n");
}

TEST_F(App, ManyDocumentTabsKeepTheirNamesAndTheActiveOneInView)
{
    std::vector<std::string> names;
    // Thirty documents are enough to overflow a single row of tabs at 900 by 700.
    for (int i = 1; i <= 30; ++i) {
        const std::string name = "document-" + std::to_string(i) + ".txt";
        file(name.c_str(), "x\n");
        names.push_back(name);
    }
    ASSERT_TRUE(m_app->startup(names));
    CMainFrame &frame = *m_app->mainFrame();
    frame.resize(900, 700);
    CDocumentTabs &tabs = *frame.documentTabs();
    ASSERT_EQ(tabs.count(), 30);
    type(*m_app->documents().documents()[2], "y");
    // A tab counts as in view only if its whole rectangle lies inside the tab bar.
    const auto visible = [&tabs](int i) {
        const QRect r = tabs.tabRect(i);
        return !r.isEmpty() && tabs.rect().contains(r);
    };

    struct Case {
        bool multiline;
        QSize size;
        bool allInView;
    };
    // Wrapped rows show every tab while they fit in two fifths of the window, and scroll after.
    for (const Case c : {Case{true, {900, 700}, true}, Case{false, {900, 700}, false}, Case{true, {500, 300}, false}}) {
        SCOPED_TRACE(c.multiline ? "several rows" : "one row");
        frame.resize(c.size);
        frame.applyTabSettings({true, c.multiline, 0});
        QCoreApplication::processEvents();
        EXPECT_TRUE(tabs.isVisible());
        EXPECT_EQ(tabs.tabText(2).toStdString(), "document-3.txt *");
        EXPECT_EQ(tabs.tabText(29).toStdString(), "document-30.txt");
        EXPECT_EQ(tabs.lineCount() > 1, c.multiline);
        bool all = true;
        for (int i = 0; i < tabs.count(); ++i)
            all = all && visible(i);
        EXPECT_EQ(all, c.allInView);
        // The bar never exceeds two fifths of the central widget's height; the +1 allows for
        // integer rounding.
        EXPECT_LE(tabs.height(), frame.centralWidget()->height() * 2 / 5 + 1);
        // Activating the first, last, modified and middle documents must scroll each tab into view
        // and make it both the current tab and the active child.
        for (int i : {0, 29, 2, 15}) {
            frame.activateChild(tabs.window(i));
            EXPECT_EQ(tabs.current(), tabs.window(i));
            EXPECT_TRUE(visible(i)) << i;
            EXPECT_EQ(frame.activeChild(), tabs.window(i));
        }
    }

    // A click on a tab shows its document; the middle button closes it.
    frame.resize(900, 700);
    QCoreApplication::processEvents();
    ASSERT_TRUE(visible(14));
    // Tab 14 is document-15.txt. After the middle-click closes it, document-16.txt moves into
    // index 14 and becomes active.
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(14).center());
    EXPECT_EQ(m_app->documents().activeDocument()->pathName(), m_work.file("document-15.txt"));
    QTest::mouseClick(&tabs, Qt::MiddleButton, {}, tabs.tabRect(14).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(tabs.count(), 29);
    EXPECT_EQ(m_app->documents().documents().size(), 29u);
    // The neighbour takes its place.
    EXPECT_EQ(m_app->documents().activeDocument()->pathName(), m_work.file("document-16.txt"));
    EXPECT_EQ(frame.mdiArea()->currentSubWindow(), tabs.window(14));
}

TEST_F(App, ALongFileListOpensInSlicesWhileTheWindowAnswersAndHandOversAreServedAtOnce)
{
    std::vector<std::string> names{"missing.txt"}; // asked about and declined: the others still open
    for (int i = 1; i <= 40; ++i)
        names.push_back(file(("f" + std::to_string(i) + ".txt").c_str(), "x\n").toStdString());
    for (const char *name : {"late.txt", "g1.txt", "g2.txt", "g3.txt"})
        file(name, "x\n");
    m_prompts->answers = {ScriptedPrompts::No};
    m_app->setOpenTimes(0, 0); // open as little as possible at once: one file, then one per slice
    ASSERT_TRUE(m_app->startup(names));
    CMainFrame &frame = *m_app->mainFrame();
    EXPECT_TRUE(frame.isVisible());
    // Startup returns after opening one file: 41 names, minus the declined missing.txt and the
    // file already open, leaves 39 in the queue.
    EXPECT_EQ(m_app->documents().documents().size(), 1u);
    EXPECT_EQ(m_app->queuedFileCount(), 39);
    // Polls for up to about five seconds, 1000 waits of 5 ms, with the event loop running so
    // queued slices keep opening.
    const auto waitForQueue = [this] {
        for (int i = 0; i < 1000 && m_app->queuedFileCount() > 0; ++i)
            QTest::qWait(5);
        return m_app->queuedFileCount() == 0;
    };

    // Left alone, the list ends on its last file, as if it had opened at once.
    ASSERT_TRUE(waitForQueue());
    EXPECT_EQ(openPaths().size(), 40u);
    EXPECT_EQ(openPaths().back(), m_work.file("f40.txt"));
    EXPECT_EQ(m_app->documents().activeDocument()->pathName(), m_work.file("f40.txt"));
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Zephyrum - f40.txt"));
    EXPECT_EQ(frame.documentTabs()->count(), 40);

    // A hand-over while a list opens is carried out at once, and the window the user turns to
    // stays the active one while the rest opens.
    const auto handOver = [this](std::vector<std::string> files) {
        return m_app->receiveHandOver(QByteArray::fromStdString(
            buildHandOverText("zephyrum", parseCommandLine(files), m_work.path().string())));
    };
    // The hand-over opens g1.txt at once and makes it active; g2 and g3 wait in the queue, so the
    // count is 2.
    ASSERT_TRUE(handOver({"g1.txt", "g2.txt", "g3.txt"}));
    EXPECT_EQ(m_app->queuedFileCount(), 2);
    EXPECT_EQ(m_app->documents().activeDocument()->pathName(), m_work.file("g1.txt"));
    ASSERT_TRUE(handOver({"late.txt"}));
    EXPECT_EQ(m_app->documents().activeDocument()->pathName(), m_work.file("late.txt"));
    ASSERT_TRUE(waitForQueue());
    // 40 listed files plus the four handed over make 44, and late.txt, the last one the user asked
    // for, stays active.
    EXPECT_EQ(openPaths().size(), 44u);
    EXPECT_EQ(m_app->documents().activeDocument()->pathName(), m_work.file("late.txt"));
    // The MDI area's current subwindow must agree with the frame's active child after the queue
    // ends.
    EXPECT_EQ(frame.mdiArea()->currentSubWindow(), frame.activeChild());
}
