// The Find and Find & Replace dialogs on a real text view, and the search commands' enabling.
#include "commands/CommandIds.h"
#include "commands/CommandRegistry.h"
#include "document/EditHistory.h"
#include "document/TextDoc.h"
#include "editor/EditCommands.h"
#include "search/FindSettings.h"
#include "search/ui/FindDialog.h"
#include "search/ui/FindNext.h"
#include "search/ui/ReplaceDialog.h"
#include "search/ui/SearchCommands.h"
#include "view/TextView.h"

#include "support/TempDir.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "preferences/EditorContext.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace zephyrum;

namespace {

// Each test gets a fresh document and view, search settings kept under their own settings key, and
// one sub-match list that every dialog and search command of the test shares.
struct Fixture : testing::Test {
    CEditorContext context;
    CTextDoc doc{4};
    std::unique_ptr<CTextView> view;
    CFindSettings settings{"Software\\Quintelle\\Zephyrum\\Search"};
    SubMatchList groups;

    // Replaces the document's text, then builds a new view over it; showing it and processing
    // events lets the view handle its pending show and resize before a dialog reads it.
    void open(std::string_view text)
    {
        doc.setText("t.txt", {}, text);
        view = std::make_unique<CTextView>(&doc, context);
        view->resize(640, 400);
        view->show();
        QApplication::processEvents();
    }
    // Drops the view before the fixture's members are destroyed, while its document and context
    // still exist.
    void TearDown() override
    {
        view.reset();
    }
    // The caret is placed at to first, and the selection from from to to is set after it.
    void select(CTextPos from, CTextPos to)
    {
        view->placeCaret(to);
        view->setSelection({from, to});
    }
    std::string text() const { return doc.lines().getText({{0, 0}, {-1, 0}}, TextFormat::Unix); }
};

TEST_F(Fixture, FindStartsWithTheSelectionAndClosesOnceFound)
{
    open("alpha beta\nbeta gamma");
    select({0, 6}, {0, 10});
    settings.findHistory = {"older"};
    CFindDlg dialog(*view, settings, groups);
    EXPECT_EQ(dialog.windowTitle(), "Find text...");
    // The one-line selection "beta" (columns 6 to 10) becomes the find text and is shown in the
    // box ahead of the older entry, so the box holds two items.
    EXPECT_EQ(dialog.findBox()->currentText(), "beta");
    EXPECT_EQ(dialog.findBox()->count(), 2);
    EXPECT_EQ(settings.findHistory, std::vector<std::string>{"older"}); // the box, not the history

    dialog.findButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(settings.findHistory.front(), "beta");
    EXPECT_EQ(view->selection(), (CTextRange{{1, 0}, {1, 4}}));
    EXPECT_EQ(view->caret(), (CTextPos{1, 0}));
}

TEST_F(Fixture, RegularExpressionsSearchDownOnly)
{
    open("abc");
    settings.down = false;
    CFindDlg up(*view, settings, groups);
    EXPECT_TRUE(up.upButton()->isChecked());
    // Checking the regular-expression box turns the direction to down and disables Whole words and
    // the direction group.
    up.regexBox()->setChecked(true);
    EXPECT_TRUE(up.downButton()->isChecked());
    EXPECT_FALSE(up.wholeWordBox()->isEnabled());
    EXPECT_FALSE(up.directionBox()->isEnabled());

    // A dialog opened with regex already set shows down even though settings.down is still false.
    settings.regex = true;
    CFindDlg reopened(*view, settings, groups);
    EXPECT_TRUE(reopened.downButton()->isChecked());
    EXPECT_FALSE(reopened.upButton()->isEnabled());
}

TEST_F(Fixture, ReplaceEnablesReplaceOnlyForAMatchingSelection)
{
    open("Foo foo\nsecond line");
    select({0, 0}, {0, 3});
    CReplaceDlg dialog(*view, settings, groups);
    EXPECT_EQ(dialog.windowTitle(), "Find & Replace text...");
    EXPECT_EQ(dialog.findBox()->currentText(), "Foo");
    // Unlike the Find dialog, this dialog puts the selected text at the head of the history as
    // soon as it opens.
    EXPECT_EQ(settings.findHistory.front(), "Foo");
    EXPECT_TRUE(dialog.entireFileButton()->isChecked());
    // A selection within one line offers only the entire-file scope; since it equals the find
    // text, Replace is on and is the default button.
    EXPECT_FALSE(dialog.selectionButton()->isEnabled());
    EXPECT_TRUE(dialog.replaceButton()->isEnabled());
    EXPECT_TRUE(dialog.replaceButton()->isDefault());

    // Once the find text no longer matches the selection, Replace turns off and Find becomes the
    // default.
    dialog.findBox()->setEditText("other");
    EXPECT_FALSE(dialog.replaceButton()->isEnabled());
    EXPECT_TRUE(dialog.findButton()->isDefault());

    dialog.regexBox()->setChecked(true);
    EXPECT_FALSE(dialog.keepCaseBox()->isEnabled());
    EXPECT_FALSE(dialog.wholeWordBox()->isEnabled());

    // A selection over several lines: Replace in the selection, where "&Find" does not apply.
    select({0, 4}, {1, 3});
    // A selection over two lines opens with the selection scope and with Find disabled.
    CReplaceDlg several(*view, settings, groups);
    EXPECT_TRUE(several.selectionButton()->isChecked());
    EXPECT_TRUE(several.selectionButton()->isEnabled());
    EXPECT_FALSE(several.findButton()->isEnabled());
    EXPECT_EQ(several.findBox()->currentText(), "Foo"); // no initial text: the history's head
}

TEST_F(Fixture, ReplaceUsesTheGroupsOfTheSelectionAndFindsTheNext)
{
    open("x=1 y=2");
    CReplaceDlg dialog(*view, settings, groups);
    dialog.regexBox()->setChecked(true);
    dialog.findBox()->setEditText("(\\w)=(\\d)");
    dialog.replaceBox()->setEditText("$2=$1");
    // Find selects "x=1", columns 0 to 3.
    dialog.findButton()->click();
    EXPECT_EQ(view->selection(), (CTextRange{{0, 0}, {0, 3}}));
    groups = {"stale", "q", "9"}; // whatever another search left must not be used
    ASSERT_TRUE(dialog.replaceButton()->isEnabled());
    // Replace takes $1 and $2 from matching the selection again, giving "1=x", then selects the
    // next match "y=2" at columns 4 to 7.
    dialog.replaceButton()->click();
    EXPECT_EQ(text(), "1=x y=2");
    EXPECT_EQ(view->selection(), (CTextRange{{0, 4}, {0, 7}}));
    // After the second replacement nothing matches any more, so the status line says so and Close
    // becomes the default button.
    dialog.replaceButton()->click();
    EXPECT_EQ(text(), "1=x 2=y");
    EXPECT_EQ(dialog.statusLine()->text(), "No more \"(\\w)=(\\d)\"");
    EXPECT_TRUE(dialog.closeButton()->isDefault());
    EXPECT_EQ(settings.replaceHistory.front(), "$2=$1");
}

TEST_F(Fixture, ReplaceAllReportsAndUndoesInOneStep)
{
    open("cat dog cat\ncat");
    CReplaceDlg dialog(*view, settings, groups);
    dialog.findBox()->setEditText("cat");
    dialog.replaceBox()->setEditText("cow");
    // Three matches over two lines go in as one edit: a single undo restores them all and leaves
    // nothing more to undo.
    dialog.replaceAllButton()->click();
    EXPECT_EQ(text(), "cow dog cow\ncow");
    EXPECT_EQ(dialog.statusLine()->text(), "Done! 3 replacements");
    EXPECT_TRUE(dialog.closeButton()->isDefault());
    view->undo();
    EXPECT_EQ(text(), "cat dog cat\ncat");
    EXPECT_FALSE(view->canUndo());

    dialog.findBox()->setEditText("horse");
    // The wording differs by command: Replace All with no match says "Could not find", while Find
    // says "Cannot find".
    dialog.replaceAllButton()->click();
    EXPECT_EQ(dialog.statusLine()->text(), "Could not find \"horse\"");
    dialog.findButton()->click();
    EXPECT_EQ(dialog.statusLine()->text(), "Cannot find \"horse\"");
    dialog.findBox()->setEditText("dog");
    // The caret sits at the end of the last line, after the only "dog", so Find has to go past the
    // end of the file to reach it.
    view->placeCaret({1, 3});
    dialog.findButton()->click();
    EXPECT_EQ(dialog.statusLine()->text(), "Passed the end of file");
    dialog.findBox()->setEditText("a(b");
    // An unclosed group makes the pattern fail, and the status line carries the regular-expression
    // error text.
    dialog.regexBox()->setChecked(true);
    dialog.replaceAllButton()->click();
    EXPECT_NE(dialog.statusLine()->text().indexOf("missing closing parenthesis"), -1);
}

TEST_F(Fixture, AReadOnlyDocumentRefusesReplaceAll)
{
    ztest::TempDir dir;
    const std::string path = dir.write("ro.txt", "cat\n");
    open("");
    // Answers no to every question and drops every message and status text, so nothing waits for a
    // user.
    struct Quiet : CUserPrompts {
        bool askYesNo(const std::string &, bool) override { return false; }
        void message(const std::string &, Icon) override {}
        void status(const std::string &) override {}
    } ui;
    ASSERT_TRUE(doc.openDocument(path, ui));
    // The file becomes read-only on disk after it was opened; Replace All then leaves the text as
    // it was and writes nothing to the status line.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    CReplaceDlg dialog(*view, settings, groups);
    dialog.findBox()->setEditText("cat");
    dialog.replaceBox()->setEditText("cow");
    dialog.replaceAllButton()->click();
    EXPECT_EQ(text(), "cat");
    EXPECT_TRUE(dialog.statusLine()->text().isEmpty());
}

TEST_F(Fixture, FindNextAndPreviousNeedAHistory)
{
    open("one two one");
    CCommandRegistry registry;
    CTextView *active = view.get();
    // The commands reach the view through this lambda, so setting active to nullptr later leaves
    // them without a view.
    registerSearchCommands(registry, settings, groups, [&active] { return active; });
    // The actions' enabled states are read after updateAll recomputes them; with an empty find
    // history Repeat is off while Find is on.
    registry.updateAll();
    EXPECT_FALSE(registry.action(cmd::EditRepeat)->isEnabled());
    EXPECT_TRUE(registry.action(cmd::EditFind)->isEnabled());
    EXPECT_EQ(registry.action(cmd::EditFindPrevious)->shortcut(), QKeySequence(QStringLiteral("Shift+F3")));

    settings.findHistory = {"one"};
    registry.updateAll();
    ASSERT_TRUE(registry.action(cmd::EditRepeat)->isEnabled());
    // With "one" at the head of the history, Repeat searches down from the caret: first columns 0
    // to 3, then 8 to 11. Find Previous then goes back to 0 to 3.
    registry.run(cmd::EditRepeat);
    EXPECT_EQ(view->selection(), (CTextRange{{0, 0}, {0, 3}}));
    registry.run(cmd::EditRepeat);
    EXPECT_EQ(view->selection(), (CTextRange{{0, 8}, {0, 11}}));
    registry.run(cmd::EditFindPrevious);
    EXPECT_EQ(view->selection(), (CTextRange{{0, 0}, {0, 3}}));

    // A pattern that cannot run says why.
    settings.findHistory = {"a("};
    settings.regex = true;
    std::string problem;
    // FindNextDown returns 0 when the pattern cannot run and writes the reason, with its offset,
    // into problem.
    EXPECT_EQ(FindNextDown(*view, settings, groups, false, &problem), 0);
    EXPECT_NE(problem.find("missing closing parenthesis at offset 2"), std::string::npos) << problem;

    active = nullptr;
    registry.updateAll();
    EXPECT_FALSE(registry.action(cmd::EditFind)->isEnabled());
}

} // namespace
