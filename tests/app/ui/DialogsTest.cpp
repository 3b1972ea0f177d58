/*
 * Drives the application's dialogs through a full CZephyrumApp from AppFixture: file properties,
 * the window list, the keyboard map and the toolbar customiser, plus a few menu details. Each test
 * starts the app on files in the work folder, builds a dialog on the live document manager,
 * command registry or main frame, changes it through the dialog's own accessors, and checks the
 * document, the file on disk or the registry. Settings go through CRegKey into the fixture's
 * config folder, and restart() replaces the app so a test can check what a new instance reads
 * back.
 */
#include "AppFixture.h"

#include "base/RegKey.h"
#include "commands/CommandIds.h"
#include "commands/CommandRegistry.h"
#include "app/ui/CustomiseDialog.h"
#include "app/ui/DocumentManager.h"
#include "app/ui/FilePropertiesDialog.h"
#include "app/ui/KeyboardMapDialog.h"
#include "app/ui/MainFrame.h"
#include "app/ui/TextChildFrame.h"
#include "view/ViewCommands.h"
#include "app/ui/WindowsDialog.h"
#include "document/TextDoc.h"
#include "syntax/Language.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

using namespace zephyrum;
using ztest::ScriptedPrompts;

namespace {

class Dialogs : public ztest::AppFixture {
protected:
    // Finds the first push button whose text matches exactly, mnemonic ampersand included; returns
    // nullptr when there is none, and callers use the result directly.
    QPushButton *button(QWidget &dialog, const QString &text)
    {
        for (QPushButton *b : dialog.findChildren<QPushButton *>())
            if (b->text() == text)
                return b;
        return nullptr;
    }
    // The main frame must agree to close before the app is destroyed. Fresh scripted prompts are
    // needed because m_prompts points into the old app's prompts.
    void restart()
    {
        ASSERT_TRUE(m_app->mainFrame()->close());
        m_app.reset();
        auto prompts = std::make_unique<ScriptedPrompts>();
        m_prompts = prompts.get();
        m_app = std::make_unique<CZephyrumApp>(std::move(prompts));
        ASSERT_TRUE(m_app->startup({}));
    }
};

} // namespace

TEST_F(Dialogs, PropertiesShowTheFileAndApplyFormatTabSizeAndLanguage)
{
    file("a.c", "int a;\r\nint b;\r\n");
    ASSERT_TRUE(m_app->startup({"a.c"}));
    CTextDoc &doc = *m_app->documents().activeDocument();
    CFilePropertiesDialog dialog(workPath("a.c"), &doc, m_app->languageChoices());
    // Two lines of 8 bytes each with CRLF give 16 bytes; the counts give 13 characters because the
    // inner line end counts as one character and the final one is not counted, and 4 words for
    // "int", "a;", "int" and "b;".
    EXPECT_EQ(dialog.sizeLabel()->text(), "16 bytes 2 lines");
    EXPECT_EQ(dialog.languageBox()->currentText(), "C");
    EXPECT_EQ(dialog.formatBox()->currentText(), "DOS");
    EXPECT_NE(dialog.modifiedLabel()->text(), "never");
    EXPECT_EQ(dialog.countsLabel()->text(), "13 Chars / 4 Words / 2 Lines");

    // "UNIX" is stored as format 0, and saving afterwards writes LF line ends, turning the 16
    // bytes into the 14 checked below.
    dialog.formatBox()->setCurrentText("UNIX");
    dialog.tabSizeBox()->setValue(8);
    // Choosing "(none)" leaves the document with no language and marks the choice as fixed.
    dialog.languageBox()->setCurrentIndex(0); // "(none)"
    EXPECT_TRUE(dialog.apply());
    EXPECT_EQ(doc.format(), 0);
    EXPECT_EQ(doc.tabSize(), 8);
    EXPECT_EQ(doc.language(), nullptr);
    EXPECT_TRUE(doc.languageFixed());
    ASSERT_TRUE(m_app->commands().run(cmd::FileSave));
    EXPECT_EQ(ztest::readFile(m_work.file("a.c")), "int a;\nint b;\n");

    // With no file on disk and no document, the dialog shows its defaults.
    CFilePropertiesDialog none(workPath("missing.c"), nullptr, {});
    EXPECT_EQ(none.modifiedLabel()->text(), "never");
    EXPECT_EQ(none.sizeLabel()->text(), "0 bytes");
    EXPECT_EQ(none.formatBox()->currentText(), "(unknown)");
}

// A big document is counted on a worker thread: the dialog comes up at once and the counts follow.
TEST_F(Dialogs, PropertiesCountABigDocumentApart)
{
    std::string text;
    // Each line is 13 bytes, giving 1,300,000 bytes; the counts expect one character fewer because
    // the final line end is not counted, 2 words per line and 100,000 lines.
    for (int i = 0; i < 100000; ++i)
        text += "word another\n";
    file("big.txt", text);
    ASSERT_TRUE(m_app->startup({"big.txt"}));
    CTextDoc &doc = *m_app->documents().activeDocument();
    CFilePropertiesDialog dialog(workPath("big.txt"), &doc, m_app->languageChoices());
    // qWaitFor keeps events running and polls for up to 10 s until the "Counting..." placeholder
    // is replaced.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.countsLabel()->text() != "Counting..."; }, 10000));
    // The last line end ends the text and is no character of it.
    EXPECT_EQ(dialog.countsLabel()->text().toStdString(), "1,299,999 Chars / 200,000 Words / 100,000 Lines");
}

// Small departures found by reading the menus: the Redo key shown, the labels' mnemonics, the
// recent-file entries a key can be given to, and the syntax reload in the menu.
TEST_F(Dialogs, MenuKeysLabelsAndSyntaxReload)
{
    file("a.c", "int a;\n");
    ASSERT_TRUE(m_app->startup({"a.c"}));
    CCommandRegistry &registry = m_app->commands();
    const QList<QKeySequence> redo = registry.action(cmd::EditRedo)->shortcuts();
    // Redo carries two shortcuts, and their order is checked too.
    ASSERT_EQ(redo.size(), 2);
    EXPECT_EQ(redo[0], QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
    EXPECT_EQ(redo[1], QKeySequence(QStringLiteral("Ctrl+Y")));

    // Only as many recent-file entries as the list holds (4 by default), evenly named.
    QStringList recent;
    // The "Recent files" category holds one command for each slot the list has.
    for (int id : registry.commandsInCategory(QStringLiteral("Recent files")))
        recent.append(QString::fromUtf8(registry.def(id)->label));
    EXPECT_EQ(recent, QStringList({"Recent File 1", "Recent File 2", "Recent File 3", "Recent File 4"}));

    CCustomiseDialog customise(*m_app->mainFrame());
    // Every label that has a mnemonic must have a buddy for its key to move focus to.
    for (QLabel *label : customise.findChildren<QLabel *>()) {
        if (label->text().contains(QLatin1Char('&'))) {
            EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString();
        }
    }

    CTextDoc &doc = *m_app->documents().activeDocument();
    const CLanguage *before = doc.language();
    ASSERT_NE(before, nullptr);
    // After the syntax files are reloaded, the document gets its language again and is still
    // detected as C.
    ASSERT_TRUE(registry.run(cmd::FileReloadSyntax));
    ASSERT_NE(doc.language(), nullptr);
    EXPECT_EQ(doc.language()->Name(), "C");
}

TEST_F(Dialogs, WindowsDialogSavesClosesAndRemembersItsRectangle)
{
    file("a.txt", "a\n");
    file("b.txt", "b\n");
    ASSERT_TRUE(m_app->startup({"a.txt", "b.txt"}));
    auto docs = m_app->documents().documents();
    CTextPos pos;
    // A default CTextPos inserts at the start, so a.txt becomes "Aa\n" and its row shows " *".
    docs[0]->insertText(pos, "A");
    {
        CWindowsDialog dialog(m_app->documents());
        QTreeWidget *list = dialog.list();
        ASSERT_EQ(list->topLevelItemCount(), 2);
        EXPECT_EQ(list->topLevelItem(0)->text(0), "a.txt *");
        EXPECT_EQ(list->topLevelItem(0)->text(1), workPath("a.txt"));
        EXPECT_FALSE(list->topLevelItem(0)->text(2).isEmpty()); // the desktop's name of the file type
        // Activate is enabled only while exactly one row is selected; Save is enabled for several
        // rows.
        EXPECT_FALSE(button(dialog, "&Activate")->isEnabled());
        list->topLevelItem(1)->setSelected(true);
        EXPECT_TRUE(button(dialog, "&Activate")->isEnabled());
        list->topLevelItem(0)->setSelected(true);
        EXPECT_FALSE(button(dialog, "&Activate")->isEnabled());
        EXPECT_TRUE(button(dialog, "&Save")->isEnabled());

        // Saves every selected document; the modified one is written and loses its " *".
        dialog.saveSelected(); // both, modified or not
        EXPECT_EQ(list->topLevelItem(0)->text(0), "a.txt");
        EXPECT_EQ(ztest::readFile(m_work.file("a.txt")), "Aa\n");

        list->clearSelection();
        list->topLevelItem(1)->setSelected(true);
        dialog.closeSelected();
        // Processing events lets the close take effect before the rows are counted.
        QCoreApplication::processEvents();
        EXPECT_EQ(list->topLevelItemCount(), 1);
        // The size set here is stored when the dialog goes out of scope, and a new dialog opens
        // with it.
        dialog.resize(700, 333);
    }
    EXPECT_EQ(m_app->documents().documents().size(), 1u);
    CRegKey key;
    ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, "Software\\Quintelle\\Zephyrum\\WindowPlacement\\WindowsDlg", KEY_READ));
    EXPECT_GT(key.GetBinarySize("Dialog"), 0u);
    CWindowsDialog again(m_app->documents());
    EXPECT_EQ(again.size(), QSize(700, 333));
}

TEST_F(Dialogs, KeyboardMapMovesATakenKeyAfterAskingAndKeepsItForTheNextRun)
{
    ASSERT_TRUE(m_app->startup({}));
    CCommandRegistry &r = m_app->commands();
    {
        CKeyboardMapDialog dialog(r, *m_prompts);
        // Answering No to the question about moving Ctrl+O leaves the key with Open; the question
        // names that command.
        m_prompts->answers = {ScriptedPrompts::No};
        EXPECT_FALSE(dialog.assign(cmd::FileNew, QKeySequence(QStringLiteral("Ctrl+O"))));
        EXPECT_TRUE(m_prompts->lastText().contains("\"Open\""));
        m_prompts->answers = {ScriptedPrompts::Yes};
        // Answering Yes moves the key to New and leaves Open with no shortcut at all.
        EXPECT_TRUE(dialog.assign(cmd::FileNew, QKeySequence(QStringLiteral("Ctrl+O"))));
        EXPECT_EQ(r.commandForShortcut(QKeySequence(QStringLiteral("Ctrl+O"))), cmd::FileNew);
        EXPECT_TRUE(r.action(cmd::FileOpen)->shortcuts().isEmpty());
    }
    restart();
    EXPECT_EQ(m_app->commands().commandForShortcut(QKeySequence(QStringLiteral("Ctrl+O"))), cmd::FileNew);
    // New keeps its own Ctrl+N next to the moved key.
    EXPECT_TRUE(m_app->commands().action(cmd::FileNew)->shortcuts().contains(QKeySequence(QStringLiteral("Ctrl+N"))));
    CKeyboardMapDialog dialog(m_app->commands(), *m_prompts);
    // resetAll restores the default map, giving Ctrl+O back to Open.
    dialog.resetAll();
    EXPECT_EQ(m_app->commands().commandForShortcut(QKeySequence(QStringLiteral("Ctrl+O"))), cmd::FileOpen);
}

TEST_F(Dialogs, CustomiseBuildsUserToolbarsThatSurviveARestart)
{
    ASSERT_TRUE(m_app->startup({}));
    CMainFrame &frame = *m_app->mainFrame();
    {
        CCustomiseDialog dialog(frame);
        QToolBar *bar = dialog.newToolbar("Mine");
        ASSERT_NE(bar, nullptr);
        dialog.selectToolbar(bar);
        dialog.addCommand(cmd::FileSaveAll);
        dialog.addCommand(0);
        dialog.addCommand(cmd::WindowWindows);
        // Moves the third entry one place to the left, so the entries that were SaveAll, 0,
        // Windows become SaveAll, Windows, 0.
        dialog.moveButton(2, -1);
        EXPECT_EQ(frame.toolbarCommands(bar), (std::vector<int>{cmd::FileSaveAll, cmd::WindowWindows, 0}));
        dialog.selectToolbar(frame.standardToolbar());
        // Removes the first button of the standard toolbar.
        dialog.removeButton(0); // New
        EXPECT_NE(frame.toolbarCommands(frame.standardToolbar()).front(), cmd::FileNew);
    }
    restart();
    CMainFrame &again = *m_app->mainFrame();
    ASSERT_EQ(again.userToolbars().size(), 1u);
    EXPECT_EQ(again.userToolbars()[0]->windowTitle(), "Mine");
    EXPECT_EQ(again.toolbarCommands(again.userToolbars()[0]),
              (std::vector<int>{cmd::FileSaveAll, cmd::WindowWindows, 0}));
    // After the restart the standard toolbar starts with Open, so the removal was kept.
    EXPECT_EQ(again.toolbarCommands(again.standardToolbar()).front(), cmd::FileOpen);
    m_app->commands().updateAll();
    // After updateAll, the first user-toolbar command takes the title of the first user toolbar.
    EXPECT_EQ(m_app->commands().action(cmd::UserToolbarFirst)->text(), "Mine");
}

TEST_F(Dialogs, AnAssignedKeyWorksEvenWhereTheWindowsHadItsOwnUse)
{
    file("a.txt", "a\n");
    ASSERT_TRUE(m_app->startup({"a.txt"}));
    // The main frame must be the active window for the key presses below to reach the shortcuts.
    QApplication::setActiveWindow(m_app->mainFrame());
    CKeyboardMapDialog dialog(m_app->commands(), *m_prompts);
    // Ctrl+W is assigned to FileClose; an empty document list afterwards shows that the key press
    // closed the only document.
    ASSERT_TRUE(dialog.assign(cmd::FileClose, QKeySequence(QStringLiteral("Ctrl+W"))));
    QWidget *view = m_app->documents().activeFrame()->widget();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_W, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_app->documents().documents().empty());
}

TEST_F(Dialogs, TheTextViewsOwnKeysFollowTheKeyboardMap)
{
    file("a.txt", "a\nb\n");
    ASSERT_TRUE(m_app->startup({"a.txt"}));
    QApplication::setActiveWindow(m_app->mainFrame());
    CTextDoc &doc = *m_app->documents().activeDocument();
    QWidget *view = m_app->documents().activeFrame()->widget();
    view->setFocus();
    CKeyboardMapDialog dialog(m_app->commands(), *m_prompts);
    dialog.removeKeys(cmd::EditToggleBookmark);
    QTest::keyClick(view, Qt::Key_F2, Qt::ControlModifier);
    EXPECT_FALSE(doc.lineRecord(0).bookmarked()) << "a key taken off the command does nothing";
    ASSERT_TRUE(dialog.assign(cmd::EditToggleBookmark, QKeySequence(QStringLiteral("F9"))));
    QTest::keyClick(view, Qt::Key_F9);
    EXPECT_TRUE(doc.lineRecord(0).bookmarked());
}
