// The text view as a widget: keys, mouse, clipboard, undo, two views, refusals and drawing.
#include "support/TestPaths.h"
#include "editor/EditCommands.h"
#include "document/MacroStore.h"
#include "document/TextDoc.h"
#include "preferences/EditorContext.h"
#include "syntax/LanguageMgr.h"
#include "commands/CommandIds.h"
#include "commands/CommandRegistry.h"
#include "view/GotoDialog.h"
#include "view/KeyCodes.h"
#include "view/ViewCommands.h"
#include "view/QtClipboard.h"
#include "view/TextView.h"

#include "support/TempDir.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

using namespace zephyrum;

namespace {

// Joins the document's lines with "\n" and adds none at the end, so a document ending in a line
// end gives a trailing "\n" for its empty last line.
std::string textOf(const CTextDoc &doc)
{
    std::string out;
    for (int i = 0; i < doc.lineCount(); ++i) {
        if (i)
            out += '\n';
        out += doc.lineText(i);
    }
    return out;
}

// Builds a document and a shown, focused view on it. Members are destroyed in reverse order, so
// the view, which holds the document's pointer and the context, goes before both.
struct ViewFixture {
    CEditorContext context;
    std::unique_ptr<CTextDoc> doc = std::make_unique<CTextDoc>(4);
    std::unique_ptr<CTextView> view;

    // The text is inserted and the save point marked before the view exists, so the view starts on
    // an unmodified document; the preferences are copied in before the view is made for the same
    // reason.
    explicit ViewFixture(std::string_view text, const CPreferences &prefs = CPreferences())
    {
        CTextPos pos;
        doc->insertText(pos, text);
        doc->closeEdit();
        doc->markSavePoint();
        context.preferences() = prefs;
        view = std::make_unique<CTextView>(doc.get(), context);
        view->resize(640, 400);
        view->show();
        view->setFocus();
        // Processing events lets the show and the focus take effect before any key is sent.
        QApplication::processEvents();
    }
    void keys(std::initializer_list<std::pair<Qt::Key, Qt::KeyboardModifiers>> list)
    {
        for (const auto &[key, mods] : list)
            QTest::keyClick(view.get(), key, mods);
    }
    // A point one pixel inside the left edge of a display column's cell, at the middle of the
    // line, in viewport coordinates.
    QPoint at(int line, int display) const
    {
        const auto &g = view->geometry();
        return {g.xOfDisplay(display) + 1, g.yOfLine(line) + g.lineHeight / 2};
    }
    // sendEvent delivers the event at once, so the view's state can be checked on the very next
    // line.
    void mouse(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods = {})
    {
        QMouseEvent e(type, p, view->viewport()->mapToGlobal(p), button, buttons, mods);
        QApplication::sendEvent(view->viewport(), &e);
    }
    void click(QPoint p, Qt::KeyboardModifiers mods = {})
    {
        mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, mods);
        mouse(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, mods);
    }
    // The modifiers go only with the move and the release; the copying drag uses this with Ctrl.
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = {})
    {
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        QTest::qWait(100); // past the 80 ms in which moves are ignored
        mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, mods);
        mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, mods);
    }
};

// Short names for the modifier sets used in the key tables.
constexpr Qt::KeyboardModifiers None = Qt::NoModifier;
constexpr Qt::KeyboardModifiers Shift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;

TEST(TextView, KeySequencesMoveAndSelect)
{
    // Each case starts from a caret with a matching goal column, sends its keys, then checks the
    // caret and the selection; an empty selection means none.
    struct Case {
        const char *name;
        std::string text;
        CTextPos start;
        std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
        CTextPos caret;
        CTextRange selection;
    };
    const std::string three = "long line here\nab\nlong line here";
    const Case cases[] = {
        {"shift-right thrice, shift-left once", "abcdef", {0, 0},
         {{Qt::Key_Right, Shift}, {Qt::Key_Right, Shift}, {Qt::Key_Right, Shift}, {Qt::Key_Left, Shift}}, {0, 2}, {{0, 0}, {0, 2}}},
        {"up over a short line keeps the goal", three, {2, 10}, {{Qt::Key_Up, None}, {Qt::Key_Up, None}}, {0, 10}, {}},
        {"down clamps to a short line", three, {0, 10}, {{Qt::Key_Down, None}}, {1, 2}, {}},
        {"right over a line end", "ab\ncd", {0, 2}, {{Qt::Key_Right, None}}, {1, 0}, {}},
        {"left over a line start", "ab\ncd", {1, 0}, {{Qt::Key_Left, None}}, {0, 2}, {}},
        {"left at the start stays", "ab", {0, 0}, {{Qt::Key_Left, None}}, {0, 0}, {}},
        {"right steps over a whole character", "\xC3\xA9\xE6\xBC\xA2", {0, 0}, {{Qt::Key_Right, None}, {Qt::Key_Right, None}}, {0, 5}, {}},
        {"ctrl-right to the next word", "foo bar", {0, 0}, {{Qt::Key_Right, Ctrl}}, {0, 4}, {}},
        {"ctrl-end and ctrl-home", "ab\ncd", {0, 1}, {{Qt::Key_End, Ctrl}}, {1, 2}, {}},
        {"shift-end selects to the end", "abc", {0, 1}, {{Qt::Key_End, Shift}}, {0, 3}, {{0, 1}, {0, 3}}},
        {"left collapses a selection to its start", "abcdef", {0, 1},
         {{Qt::Key_Right, Shift}, {Qt::Key_Right, Shift}, {Qt::Key_Left, None}}, {0, 1}, {}},
        {"escape clears the selection", "abc", {0, 0}, {{Qt::Key_Right, Shift}, {Qt::Key_Escape, None}}, {0, 1}, {}},
    };
    for (const Case &c : cases) {
        ViewFixture f(c.text);
        f.view->placeCaret(c.start);
        // Vertical moves aim for the goal column, so it is set to the start column to match.
        f.view->setGoalColumn(c.start.col);
        f.keys({});
        for (const auto &[key, mods] : c.keys)
            QTest::keyClick(f.view.get(), key, mods);
        EXPECT_EQ(f.view->caret(), c.caret) << c.name;
        // A view without a selection is compared as an empty range.
        EXPECT_EQ(f.view->hasSelection() ? f.view->selection() : CTextRange{}, c.selection) << c.name;
    }
}

TEST(TextView, PageDownAndCtrlScroll)
{
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "line " + std::to_string(i) + "\n";
    ViewFixture f(text);
    // A page-down moves the caret down by one less than the visible lines and scrolls by the same
    // amount, so the old bottom line stays on screen.
    const int visible = f.view->geometry().visibleLines();
    QTest::keyClick(f.view.get(), Qt::Key_PageDown);
    EXPECT_EQ(f.view->caret().line, visible - 1);
    EXPECT_EQ(f.view->scrollPosition().y, (visible - 1) * f.view->geometry().lineHeight);
    QTest::keyClick(f.view.get(), Qt::Key_PageUp);
    EXPECT_EQ(f.view->caret().line, 0);
    QTest::keyClick(f.view.get(), Qt::Key_PageUp); // at the top: caret to line 0
    EXPECT_EQ(f.view->caret().line, 0);
    // Ctrl-Down scrolls rather than moves; the caret is kept on or below the first visible line.
    for (int i = 0; i < visible + 2; ++i)
        QTest::keyClick(f.view.get(), Qt::Key_Down, Ctrl);
    EXPECT_GE(f.view->caret().line, f.view->scrollPosition().y / f.view->geometry().lineHeight);
    f.view->goToLine(150);
    EXPECT_EQ(f.view->caret(), (CTextPos{150, 0}));
    const int lh = f.view->geometry().lineHeight;
    // goToLine centres the line: the first visible line is 150 less half the viewport's lines, in
    // integer division. With a 384-pixel viewport and 16-pixel lines that is 150 - 12 = 138, at y
    // 2208.
    EXPECT_EQ(f.view->scrollPosition().y, (150 - f.view->viewport()->height() / 2 / lh) * lh); // centred
}

TEST(TextView, ClicksTabsGutterAndWords)
{
    CPreferences prefs;
    prefs.lineNrs = true;
    ViewFixture f("a\tb\nfoo_bar baz\nlast", prefs);
    const int cw = f.view->geometry().charWidth;
    // With line numbers on, the gutter is 19 pixels plus 6 character widths; on failure the
    // measures are printed.
    EXPECT_EQ(f.view->geometry().gutterWidth, 19 + 6 * cw) << "cw " << cw << " lh " << f.view->geometry().lineHeight;
    struct Hit { int line, display; CTextPos expected; };
    const Hit hits[] = {{0, 2, {0, 1}}, {0, 3, {0, 1}}, {0, 4, {0, 2}}, {0, 40, {0, 3}}, {9, 1, {2, 1}}};
    for (const Hit &h : hits) {
        // Moving back the one pixel that at() adds hits the exact left edge of the cell.
        f.click(f.at(h.line, h.display) - QPoint(1, 0));
        EXPECT_EQ(f.view->caret(), h.expected) << h.line << "," << h.display;
    }
    // The gutter selects whole lines.
    f.click(QPoint(3, f.at(1, 0).y()));
    // A gutter click selects the line with its line end, up to the next line's start.
    EXPECT_EQ(f.view->selection(), (CTextRange{{1, 0}, {2, 0}}));
    f.click(QPoint(3, f.at(2, 0).y()));
    // On the last line there is no next line, so the selection ends at the line's end.
    EXPECT_EQ(f.view->selection(), (CTextRange{{2, 0}, {2, 4}}));
    // A double-click selects the word; shift-click stretches the selection.
    f.click(f.at(1, 2));
    // The underscore counts as a word character, so the double-click selects "foo_bar", columns 0
    // to 7.
    f.mouse(QEvent::MouseButtonDblClick, f.at(1, 2), Qt::LeftButton, Qt::LeftButton);
    f.mouse(QEvent::MouseButtonRelease, f.at(1, 2), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(f.view->selection(), (CTextRange{{1, 0}, {1, 7}}));
    // A third click soon after selects the line.
    f.click(f.at(1, 2));
    EXPECT_EQ(f.view->selection(), (CTextRange{{1, 0}, {1, 11}}));
    f.mouse(QEvent::MouseButtonDblClick, f.at(1, 2), Qt::LeftButton, Qt::LeftButton);
    f.mouse(QEvent::MouseButtonRelease, f.at(1, 2), Qt::LeftButton, Qt::NoButton);
    // Waiting past the double-click interval keeps the shift-click from counting as one more click
    // of the series; it then stretches from the line's start to column 10.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    f.click(f.at(1, 10), Shift);
    EXPECT_EQ(f.view->selection(), (CTextRange{{1, 0}, {1, 10}}));
    // A drag selects character by character.
    f.drag(f.at(0, 0), f.at(1, 3));
    EXPECT_EQ(f.view->selection(), (CTextRange{{0, 0}, {1, 3}}));
}

TEST(TextView, DragAndDropOfTheSelection)
{
    ViewFixture f("hello world\nnext");
    f.view->placeCaret({0, 5});
    f.view->setSelection({{0, 0}, {0, 5}});
    // A drag that starts and ends inside the selection moves nothing: the selection is dropped and
    // the caret goes to where the button was released.
    f.drag(f.at(0, 2), f.at(0, 3));   // inside itself: only the caret moves
    EXPECT_EQ(textOf(*f.doc), "hello world\nnext");
    EXPECT_FALSE(f.view->hasSelection());
    EXPECT_EQ(f.view->caret(), (CTextPos{0, 3}));

    f.view->setSelection({{0, 0}, {0, 6}});
    // The selected "hello " moves after "next", the moved text stays selected at its new place,
    // and one undo puts everything back.
    f.drag(f.at(0, 2), f.at(1, 4));
    EXPECT_EQ(textOf(*f.doc), "world\nnexthello ");
    EXPECT_EQ(f.view->selection(), (CTextRange{{1, 4}, {1, 10}}));
    f.view->undo();
    EXPECT_EQ(textOf(*f.doc), "hello world\nnext");

    f.view->setSelection({{0, 0}, {0, 5}});
    f.drag(f.at(0, 1), f.at(1, 0), Ctrl);
    EXPECT_EQ(textOf(*f.doc), "hello world\nhellonext");

    // Escape cancels a drag: nothing moves.
    f.view->setSelection({{0, 0}, {0, 5}});
    f.mouse(QEvent::MouseButtonPress, f.at(0, 1), Qt::LeftButton, Qt::LeftButton);
    QTest::qWait(100);
    f.mouse(QEvent::MouseMove, f.at(1, 2), Qt::NoButton, Qt::LeftButton);
    // Escape pressed while dragging ends the drag, so the later release drops nothing.
    QTest::keyClick(f.view.get(), Qt::Key_Escape);
    f.mouse(QEvent::MouseButtonRelease, f.at(1, 2), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(textOf(*f.doc), "hello world\nhellonext");
}

TEST(TextView, TypingUndoRedoAndStatus)
{
    ViewFixture f("");
    QString status;
    QObject::connect(f.view.get(), &CTextView::statusMessage, [&](const QString &s) { status = s; });
    QTest::keyClicks(f.view.get(), "abc");
    EXPECT_EQ(textOf(*f.doc), "abc");
    EXPECT_TRUE(f.doc->isModified());
    QTest::keyClick(f.view.get(), Qt::Key_Return);
    QTest::keyClicks(f.view.get(), "d");
    EXPECT_EQ(f.view->positionText(), "Ln 2/2, Col 2");
    // Each of the five keystrokes (a, b, c, Return, d) is its own undo step, so five undos empty
    // the document and bring it back to the save point, unmodified.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(f.view.get(), Qt::Key_Z, Ctrl);
    EXPECT_EQ(textOf(*f.doc), "");
    EXPECT_EQ(status, "Undo complete");
    EXPECT_FALSE(f.doc->isModified());
    EXPECT_TRUE(f.view->canRedo());
    // Ctrl+Shift+Z redoes a single step, giving back "a".
    QTest::keyClick(f.view.get(), Qt::Key_Z, Ctrl | Shift);
    EXPECT_EQ(textOf(*f.doc), "a");
    QTest::keyClicks(f.view.get(), "x");
    EXPECT_FALSE(f.view->canRedo()); // a new edit empties the redo stack
    // Insert toggles overwrite mode, shown as "OVR".
    QTest::keyClick(f.view.get(), Qt::Key_Insert);
    EXPECT_EQ(f.view->overwriteText(), "OVR");
}

TEST(TextView, CommandsRouteToTheViewWithTheirEnabling)
{
    using namespace zephyrum;
    ViewFixture f("hello world\nsecond line");
    // The registry holds two edit commands plus the view's own; with the view as the only target,
    // each action's enabling and checked state come from it.
    CCommandRegistry registry;
    registry.add(CommandDef{cmd::EditUndo, "EditUndo", "&Undo", "", "", "Edit", "&Edit"});
    registry.add(CommandDef{cmd::EditCopy, "EditCopy", "&Copy", "", "", "Edit", "&Edit"});
    registerViewCommands(registry);
    registry.setTargetChain([&] { return std::vector<CCommandTarget *>{f.view.get()}; });
    registry.updateAll();
    EXPECT_FALSE(registry.action(cmd::EditUndo)->isEnabled());
    EXPECT_FALSE(registry.action(cmd::FormatUpperCase)->isEnabled()); // needs a selection
    EXPECT_FALSE(registry.action(cmd::EditCopy)->isEnabled());
    f.view->setSelection({{0, 0}, {0, 5}});
    registry.updateAll();
    EXPECT_TRUE(registry.action(cmd::FormatUpperCase)->isEnabled());
    EXPECT_TRUE(registry.run(cmd::FormatUpperCase));
    EXPECT_EQ(textOf(*f.doc), "HELLO world\nsecond line");
    f.view->setSelection({{1, 0}, {1, 6}});
    // HtmlBold wraps the selected "second" in <b> and </b>.
    registry.run(cmd::HtmlBold);
    EXPECT_EQ(textOf(*f.doc), "HELLO world\n<b>second</b> line");
    registry.updateAll();
    EXPECT_TRUE(registry.action(cmd::EditUndo)->isEnabled());
    registry.run(cmd::FormatWordWrap);
    registry.updateAll();
    EXPECT_TRUE(registry.action(cmd::FormatWordWrap)->isChecked());
    // The chain is emptied so the registry keeps no callback into the fixture's view.
    registry.setTargetChain({});
}

TEST(TextView, GotoAcceptsOnlyAnExistingLine)
{
    CGotoDialog dialog(3, 10);
    EXPECT_EQ(dialog.entry()->text(), "3");
    dialog.show();
    for (const char *bad : {"0", "11", "x", "", "-2"}) {
        dialog.entry()->setText(QString::fromLatin1(bad));
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Rejected) << bad;
        EXPECT_TRUE(dialog.isVisible()) << bad;
    }
    // Blanks around the number are allowed.
    dialog.entry()->setText(QStringLiteral(" 10 "));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.line(), 10);
}

TEST(TextView, StatusGroupsDigits)
{
    std::string text(1234, '\n');
    ViewFixture f(text);
    f.view->goToLine(1233);
    EXPECT_EQ(f.view->positionText(), "Ln 1,234/1,235, Col 1");
}

TEST(TextView, ClipboardKeepsBytesAndUsesCrLf)
{
    ViewFixture f("one\ntwo\n\xFF" "three");
    f.view->setSelection({{0, 1}, {2, 3}});
    CQtClipboard clipboard;
    std::string got;
    ASSERT_TRUE(f.view->copy());
    ASSERT_TRUE(clipboard.getText(got));
    EXPECT_EQ(got, "ne\r\ntwo\r\n\xFF" "th");
    f.view->setSelection({{0, 0}, {0, 0}});
    f.view->placeCaret({0, 0});
    clipboard.setText("x\r\ny");
    f.view->paste();
    EXPECT_EQ(textOf(*f.doc), "x\nyone\ntwo\n\xFF" "three");
    EXPECT_EQ(f.view->caret(), (CTextPos{1, 1}));
    f.view->undo();
    EXPECT_EQ(textOf(*f.doc), "one\ntwo\n\xFF" "three");
    f.view->setSelection({{1, 0}, {1, 3}});
    f.view->cut();
    EXPECT_EQ(textOf(*f.doc), "one\n\n\xFF" "three");
    ASSERT_TRUE(clipboard.getText(got));
    EXPECT_EQ(got, "two");
}

TEST(TextView, ReadOnlyRefusesEdits)
{
    ztest::TempDir dir;
    const std::string path = dir.write("ro.txt", "abc");
    // Only the owner may read the file, so the document opens read-only.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    ViewFixture f("");
    ASSERT_TRUE(f.doc->openDocument(path, f.view->prompts()));
    ASSERT_TRUE(f.view->isReadOnly());
    // Typing, Backspace, Return, Insert and cut are all refused: the text, the insert mode and the
    // empty undo history stay as they were.
    QTest::keyClicks(f.view.get(), "xy");
    QTest::keyClick(f.view.get(), Qt::Key_Backspace);
    QTest::keyClick(f.view.get(), Qt::Key_Return);
    QTest::keyClick(f.view.get(), Qt::Key_Insert);
    f.view->setSelection({{0, 0}, {0, 2}});
    f.view->cut();
    EXPECT_EQ(textOf(*f.doc), "abc");
    EXPECT_EQ(f.view->overwriteText(), "INS");
    EXPECT_FALSE(f.view->canUndo());
}

TEST(TextView, FileChangedOnDiskKeepsTheCaretInsideAndDropsTheHistory)
{
    ztest::TempDir dir;
    const std::string path = dir.write("changing.txt", "one\ntwo\nthree\nfour\n");
    ViewFixture f("");
    ASSERT_TRUE(f.doc->openDocument(path, f.view->prompts()));
    f.view->placeCaret({3, 4});
    QTest::keyClicks(f.view.get(), "!");
    EXPECT_TRUE(f.view->canUndo());
    dir.write("changing.txt", "x");
    ASSERT_TRUE(f.doc->reload(f.view->prompts()));
    EXPECT_EQ(textOf(*f.doc), "x");
    EXPECT_EQ(f.view->caret(), (CTextPos{0, 1}));
    EXPECT_FALSE(f.view->canUndo());
    QTest::keyClicks(f.view.get(), "y");
    EXPECT_EQ(textOf(*f.doc), "xy");
    // The view still paints after the text is swapped.
    EXPECT_FALSE(f.view->viewport()->grab().isNull());
}

TEST(TextView, TwoViewsFollowEditsWithSeparateHistories)
{
    ViewFixture f("one\ntwo\nthree");
    // A second view on the same document and context, with its own caret and undo history.
    CTextView second(f.doc.get(), f.context);
    second.resize(300, 200);
    second.placeCaret({2, 5});
    f.view->setSelection({{0, 3}, {2, 5}});
    f.view->placeCaret({2, 5});
    QTest::keyClick(f.view.get(), Qt::Key_Delete);
    EXPECT_EQ(textOf(*f.doc), "one");
    EXPECT_EQ(second.caret(), (CTextPos{0, 3})); // kept inside the shorter document
    EXPECT_TRUE(f.view->canUndo());
    // The edit is only in the history of the view that made it.
    EXPECT_FALSE(second.canUndo());
    f.view->undo();
    EXPECT_EQ(textOf(*f.doc), "one\ntwo\nthree");
}

TEST(TextView, MacroRecordsAndReplaysKeyRecords)
{
    ViewFixture f("ab");
    CMacroStore &store = f.context.macros();
    // toggleRecording returns true when it starts recording and false when it stops.
    ASSERT_TRUE(store.toggleRecording());
    QTest::keyClick(f.view.get(), Qt::Key_End);
    QTest::keyClicks(f.view.get(), "x");
    QTest::keyClick(f.view.get(), Qt::Key_Return);
    f.click(f.at(0, 0)); // the mouse is ignored while recording
    EXPECT_EQ(f.view->caret(), (CTextPos{1, 0}));
    EXPECT_FALSE(store.toggleRecording());
    const std::vector<CKeyEvent> *macro = store.macro(CMacroStore::DefaultName);
    // Three records: End as a key-down with VK_END, "x" as a record of kind 0 with the character,
    // and Return.
    ASSERT_TRUE(macro && macro->size() == 3u);
    EXPECT_EQ((*macro)[0], (CKeyEvent{CKeyEvent::KeyDown, VK_END, 0}));
    EXPECT_EQ((*macro)[1], (CKeyEvent{0, 'x', 0}));
    f.view->playBackMacro();
    EXPECT_EQ(textOf(*f.doc), "abx\nx\n");
}

// The source tree.
std::string sourceDir()
{
    return ztest::sourceDir();
}

// True when any pixel in the area, edges included, comes within 60 of the colour in every channel,
// so antialiased pixels still count.
bool hasColour(const QImage &image, QRect area, const QColor &colour)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (std::abs(image.pixelColor(x, y).red() - colour.red()) < 60 &&
                std::abs(image.pixelColor(x, y).green() - colour.green()) < 60 &&
                std::abs(image.pixelColor(x, y).blue() - colour.blue()) < 60)
                return true;
    return false;
}

TEST(TextView, ColoursAndMatesComeFromTheLanguage)
{
    CLanguageMgr languages;
    // The shipped language files are loaded; on failure their error report is printed.
    ASSERT_TRUE(languages.LoadAll(sourceDir() + "/syntax")) << languages.ErrorReport();
    const CLanguage *c = languages.FindForFile("x.c");
    ASSERT_NE(c, nullptr);
    ViewFixture f("int main(void)\n{\n\treturn (1 + 2);\n}\n");
    // Without a language there is no mate to go to.
    f.view->placeCaret({1, 0});
    f.view->gotoMate(false);
    EXPECT_EQ(f.view->caret(), (CTextPos{1, 0}));
    f.doc->setLanguage(c);
    f.doc->setLanguageFixed(true);
    // settingsChanged makes the view pick up the new, fixed language.
    f.doc->settingsChanged();
    ASSERT_TRUE(f.view->hasLanguage());
    f.view->placeCaret({1, 0});
    EXPECT_EQ(f.view->mateHighlight()[1], (CTextRange{{3, 0}, {3, 1}}));
    f.view->gotoMate(false);
    EXPECT_EQ(f.view->caret(), (CTextPos{3, 0}));
    f.view->placeCaret({2, 8});
    // gotoMate(true) selects from the "(" at column 8 through the ")" at column 13, so the range
    // ends at 14.
    f.view->gotoMate(true);
    EXPECT_EQ(f.view->selection(), (CTextRange{{2, 8}, {2, 14}}));
    // The keyword colour shows on "return"; the highlight on the bracket pair.
    const auto colours = ViewOptions::defaultColours();
    f.view->placeCaret({1, 0});
    const QImage image = f.view->viewport()->grab().toImage();
    // Setting ZEPHYRUM_SHOTS to a folder saves the grabbed image there.
    if (!qgetenv("ZEPHYRUM_SHOTS").isEmpty())
        image.save(QString::fromLocal8Bit(qgetenv("ZEPHYRUM_SHOTS")) + "/colours.png");
    const int lh = f.view->geometry().lineHeight;
    EXPECT_TRUE(hasColour(image, QRect(f.view->geometry().gutterWidth, 2 * lh, 200, lh),
                          colours[CI_KEYWORD].foreground));
    EXPECT_TRUE(hasColour(image, QRect(f.view->geometry().gutterWidth, 3 * lh, 30, lh),
                          colours[CI_HIGHLIGHT].background));
}

// While the states above the page are still being caught up, a keystroke's repaint of its line
// draws it provisionally and leaves the catching up to idle time: it lexes nothing above the page.
TEST(TextView, RepaintingTheSamePageLexesNothingAboveIt)
{
    CLanguageMgr languages;
    ASSERT_TRUE(languages.LoadAll(sourceDir() + "/syntax")) << languages.ErrorReport();
    std::string text;
    for (int i = 0; i < 30000; ++i)
        text += "int value = " + std::to_string(i) + "; // a line of code\n";
    ViewFixture f(text);
    f.doc->setLanguage(languages.FindForFile("x.c"));
    f.doc->setLanguageFixed(true);
    f.doc->settingsChanged();
    const int line = 29990;
    f.view->placeCaret({line, 0});
    // repaint() paints at once; afterwards the states above the page are still unknown, which is
    // checked before anything is measured.
    f.view->viewport()->repaint();
    CLineStateCache &states = f.doc->lineStates();
    ASSERT_FALSE(states.StateKnownBefore(f.view->geometry().firstLineIn(0)));

    const std::uint64_t before = states.LexCount();
    // Inserting a character on the shown line and repainting only that line must lex fewer than
    // 100 lines.
    f.doc->insertChar('x', line, 0);
    const int y = f.view->geometry().yOfLine(line);
    f.view->viewport()->repaint(0, y, f.view->viewport()->width(), f.view->geometry().lineHeight);
    EXPECT_LT(states.LexCount() - before, 100u);
}

TEST(TextView, DrawsAnyBytesWithoutTrouble)
{
    // Control characters, a 100000-character line, invalid UTF-8 and NUL bytes.
    std::string text = "int main() {\n\treturn 0;\f\x01\n}\n";
    text += std::string(100000, 'x') + "\n";
    text += "\xC3\xA9t\xC3\xA9 \xE6\xBC\xA2\xE5\xAD\x97 \xFF\xFE\xC3\n";
    // The length 6 keeps the two NUL bytes, at which a C string would end.
    text += std::string("\0\0zero", 6);
    CPreferences prefs;
    prefs.showInvisibles = true;
    prefs.lineNrs = true;
    ViewFixture f(text, prefs);
    f.view->setSelection({{0, 2}, {4, 3}});
    QImage image = f.view->viewport()->grab().toImage();
    ASSERT_FALSE(image.isNull());
    // The selection colour shows on the first line, right of the gutter.
    const QColor selected = ViewOptions::defaultColours()[CI_SELECTED_TEXT].background;
    bool found = false;
    const int y = f.view->geometry().lineHeight / 2;
    for (int x = f.view->geometry().gutterWidth; x < image.width() && !found; ++x)
        found = image.pixelColor(x, y) == selected;
    EXPECT_TRUE(found);
    // Scrolling far right, past the long line's end, must still paint.
    f.view->scrollTo(800000, 0);
    EXPECT_FALSE(f.view->viewport()->grab().isNull());
    // The NULs reach the document unchanged.
    EXPECT_EQ(f.doc->lineText(5), std::string_view("\0\0zero", 6));
}

} // namespace

TEST(TextView, ContextMenuOffersTheFilesTheClickedLineNames)
{
    ztest::TempDir dir;
    // A folder named sub.h inside the project folder; folders are never offered.
    std::filesystem::create_directories(dir.path() / "proj" / "sub.h"); // a folder: never offered
    const std::string beside = dir.write("util.h", "x");
    const std::string inProject = dir.write("proj/p.h", "x");
    ViewFixture f("#include \"util.h\"\n#include <p.h> \"sub.h\" \"gone.h\"\nplain\n");
    f.doc->setPathName(dir.file("main.c"));
    // The lookup gives the project folder, where p.h is found.
    f.view->setProjectFolderLookup([&dir] { return (dir.path() / "proj").string(); });
    QStringList opened;
    QObject::connect(f.view.get(), &CTextView::openFileRequested, [&opened](const QString &p) { opened.append(p); });
    // Prepares the menu for a line and keeps only its entries that start with "Open \"".
    auto entries = [&f](int line) {
        f.view->prepareContextMenu(line);
        QList<QAction *> out;
        for (QAction *a : f.view->contextMenu()->actions())
            if (a->text().startsWith(QStringLiteral("Open \"")))
                out.append(a);
        return out;
    };
    QList<QAction *> first = entries(0);
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first[0]->text(), QStringLiteral("Open \"util.h\""));
    // Triggering an entry emits openFileRequested with the file's full path, which is collected in
    // opened.
    first[0]->trigger();
    QList<QAction *> second = entries(1); // the entries are built afresh each time
    ASSERT_EQ(second.size(), 1);
    EXPECT_EQ(second[0]->text(), QStringLiteral("Open \"p.h\""));
    second[0]->trigger();
    EXPECT_EQ(opened, (QStringList{QString::fromStdString(beside), QString::fromStdString(inProject)}));
    EXPECT_TRUE(entries(2).isEmpty());
    // A line past the end gives no entries.
    EXPECT_TRUE(entries(99).isEmpty());
    // The menu's own entries stay.
    EXPECT_EQ(f.view->contextMenu()->actions().first()->text(), QStringLiteral("Cu&t"));
}
