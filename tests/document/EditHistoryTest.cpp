/*
 * Tests CEditHistory by applying each edit to a CTextDoc directly and then recording it with the
 * matching record call. Undo and redo must then give back every earlier text exactly. The
 * roundTrip helper walks back from the last state to the first and forward again. Other tests
 * cover where moveText lands, BlockIndent's handling of line ends and prefixes, the modified mark
 * around a save point, two histories sharing one document, CCmdStack's limit and counter, and a
 * seeded random run of every kind of edit.
 */
#include "document/BlockIndent.h"
#include "document/EditHistory.h"
#include "document/Hint.h"
#include "document/SelectionEdit.h"
#include "document/TextDoc.h"
#include "document/TextMove.h"
#include "document/ViewState.h"

#include "ScriptedPrompts.h"

#include <gtest/gtest.h>

#include <random>

using namespace zephyrum;

namespace {

std::string allText(const CTextDoc &doc)
{
    return doc.lines().getText({{0, 0}, {-1, 0}}, TextFormat::Unix);
}

struct Fixture : testing::Test {
    CTextDoc doc;
    CViewState view;
    CEditHistory history;
    ScriptedPrompts ui;

    void load(std::string_view text) { doc.setText("t.txt", {}, text); }

    // Undoes everything and redoes everything, checking the text at every step.
    void roundTrip(const std::vector<std::string> &states)
    {
        // states[0] is the text before any recorded edit, and each later entry adds one recorded
        // command. states must not be empty, since size minus one would wrap. With only one state,
        // just the two refusals are checked.
        for (std::size_t i = states.size() - 1; i > 0; --i) {
            ASSERT_TRUE(history.undo(doc, view, ui));
            EXPECT_EQ(allText(doc), states[i - 1]) << "undo to state " << i - 1;
        }
        EXPECT_FALSE(history.undo(doc, view, ui));
        for (std::size_t i = 1; i < states.size(); ++i) {
            ASSERT_TRUE(history.redo(doc, view, ui));
            EXPECT_EQ(allText(doc), states[i]) << "redo to state " << i;
        }
        EXPECT_FALSE(history.redo(doc, view, ui));
    }
};

TEST_F(Fixture, EveryKindUndoesAndRedoes)
{
    load("alpha\nbeta\ngamma\n");
    std::vector<std::string> states{allText(doc)};
    // Checks the current text and appends it as the next state for roundTrip.
    auto expect = [&](const std::string &text) {
        EXPECT_EQ(allText(doc), text);
        states.push_back(text);
    };

    // 1: insert
    CTextPos p{0, 5};
    doc.insertText(p, "1\n2");
    history.recordInsert(doc, {0, 5}, p, "1\n2", {0, 5}, p);
    expect("alpha1\n2\nbeta\ngamma");
    // 2: delete across lines
    std::string removed = doc.lines().getText({{1, 1}, {2, 2}}, TextFormat::Unix);
    doc.deleteRange({{1, 1}, {2, 2}});
    history.recordDelete(doc, {1, 1}, {2, 2}, removed, {2, 2}, {1, 1});
    expect("alpha1\n2ta\ngamma");
    // 3: a replace that shortens the line (as tabify does)
    doc.deleteRange({{0, 0}, {0, 4}});
    p = {0, 0};
    doc.insertText(p, "\t");
    // "alph" becomes "\t", and the caret goes from column 4 to column 1.
    history.recordReplace(doc, {0, 0}, "alph", "\t", {0, 4}, {0, 1});
    expect("\ta1\n2ta\ngamma");
    // 6 and 7: split and join
    doc.splitLine(0, 2);
    history.recordSplit(doc, {0, 2}, {1, 0});
    expect("\ta\n1\n2ta\ngamma");
    doc.joinLines(1);
    history.recordJoin(doc, {1, 1}, {2, 0}, {1, 1});
    expect("\ta\n12ta\ngamma");
    // 8: move forward, then backward
    CTextRange landed = moveText(doc, {{0, 0}, {0, 2}}, {1, 3});
    history.recordMove(doc, {{0, 0}, {0, 2}}, {1, 3}, landed, "\ta", {0, 0}, landed.end);
    expect("\n12t\taa\ngamma");
    landed = moveText(doc, {{1, 3}, {2, 1}}, {0, 0});
    // Takes "\taa", the line break and "g", and moves them to the start. The text is read back
    // from the landed range.
    history.recordMove(doc, {{1, 3}, {2, 1}}, {0, 0}, landed, doc.lines().getText(landed, TextFormat::Unix), {1, 3}, landed.end);
    expect("\taa\ng\n12tamma");
    // 4 and 5: indent and unindent
    view.setSelection({{0, 0}, {1, 1}});
    ASSERT_TRUE(BlockIndent::indent(doc, view, history, "  "));
    expect("  \taa\n  g\n12tamma");
    view.setSelection({{0, 1}, {1, 1}});
    ASSERT_TRUE(BlockIndent::unindent(doc, view, history, 4));
    expect("aa\ng\n12tamma");

    roundTrip(states);
}

TEST_F(Fixture, MoveLandsWhereAsked)
{
    load("abcdef\nghij\nkl");
    // Forward on the end line: the destination shifts left by the removed part.
    EXPECT_EQ(moveText(doc, {{0, 1}, {0, 3}}, {0, 5}), (CTextRange{{0, 3}, {0, 5}}));
    EXPECT_EQ(allText(doc), "adebcf\nghij\nkl");
    // Forward over lines: the destination moves up by the removed line breaks.
    EXPECT_EQ(moveText(doc, {{0, 4}, {1, 1}}, {2, 1}), (CTextRange{{1, 1}, {2, 1}}));
    EXPECT_EQ(allText(doc), "adebhij\nkcf\ngl");
    // Backward: lands at the destination.
    EXPECT_EQ(moveText(doc, {{2, 0}, {2, 2}}, {0, 0}), (CTextRange{{0, 0}, {0, 2}}));
    EXPECT_EQ(allText(doc), "gladebhij\nkcf\n");
}

TEST_F(Fixture, PasteReplacingASelectionUndoesAndRedoesExactly)
{
    load("one two three");
    view.setCaret({0, 7});
    view.setSelection({{0, 4}, {0, 7}});
    const std::string removed = doc.getText(view.selection());
    // replaceSelection leaves the caret after the inserted text, at 4 plus 10, which is 14. Undo
    // and redo bring it back there.
    replaceSelection(doc, view, "0123456789");
    history.recordReplace(doc, {0, 4}, removed, "0123456789", {0, 7}, view.caret());
    EXPECT_EQ(allText(doc), "one 0123456789 three");
    roundTrip({"one two three", "one 0123456789 three"});
    EXPECT_EQ(view.caret(), (CTextPos{0, 14}));
}

TEST_F(Fixture, UnindentRemembersTheExactPrefixOfEachLine)
{
    // Each line loses the prefix unindentLength gives: three, one and four characters, and nothing
    // from "w". Undo restores each line's exact blanks.
    load("  \tx\n\ty\n    z\nw\n");
    view.setSelection({{0, 0}, {3, 1}});
    ASSERT_TRUE(BlockIndent::unindent(doc, view, history, 4));
    EXPECT_EQ(allText(doc), "x\ny\nz\nw");
    EXPECT_EQ(view.selection(), (CTextRange{{0, 0}, {3, 1}}));
    ASSERT_TRUE(history.undo(doc, view, ui));
    EXPECT_EQ(allText(doc), "  \tx\n\ty\n    z\nw");
    view.setSelection({{0, 0}, {0, 0}});
    view.setSelection({{3, 0}, {3, 1}});
    // Only "w" is selected and it has no leading blank, so unindent records nothing and returns
    // false.
    EXPECT_FALSE(BlockIndent::unindent(doc, view, history, 4));
}

TEST_F(Fixture, IndentLeavesOutAnEndLineSelectedAtColumnZero)
{
    load("a\nb\nc\nd\ne\nf");
    view.setSelection({{3, 2}, {5, 0}});
    view.setCaret({5, 0});
    ASSERT_TRUE(BlockIndent::indent(doc, view, history, "\t"));
    EXPECT_EQ(allText(doc), "a\nb\nc\n\td\n\te\nf");
    EXPECT_EQ(view.selection(), (CTextRange{{3, 0}, {5, 0}}));
    view.setSelection({{3, 2}, {5, 1}});
    ASSERT_TRUE(BlockIndent::indent(doc, view, history, "\t"));
    EXPECT_EQ(allText(doc), "a\nb\nc\n\t\td\n\t\te\n\tf");
    EXPECT_EQ(view.selection(), (CTextRange{{3, 0}, {5, 2}}));
}

TEST_F(Fixture, UndoToTheSavePointClearsTheModifiedMark)
{
    load("abc");
    EXPECT_FALSE(doc.isModified());
    // Inserts one character at the caret, records it and moves the caret one column to the right.
    auto type = [&](char c) {
        CTextPos at = view.caret();
        doc.insertChar(c, at.line, at.col);
        history.recordInsert(doc, at, {at.line, at.col + 1}, std::string(1, c), at, {at.line, at.col + 1});
        view.setCaret({at.line, at.col + 1});
    };
    type('x');
    type('y');
    EXPECT_TRUE(doc.isModified());
    doc.markSavePoint(); // saved with "xyabc"
    type('z');
    ASSERT_TRUE(history.undo(doc, view, ui));
    EXPECT_FALSE(doc.isModified());
    ASSERT_TRUE(history.undo(doc, view, ui));
    EXPECT_TRUE(doc.isModified()); // past the save point
    ASSERT_TRUE(history.undo(doc, view, ui));
    // The save point is at "xyabc", so the loaded "abc" counts as modified.
    EXPECT_TRUE(doc.isModified()); // the loaded text is not what is on disk now
    EXPECT_EQ(ui.statuses.back(), "Undo complete");
    ASSERT_TRUE(history.redo(doc, view, ui));
    ASSERT_TRUE(history.redo(doc, view, ui));
    EXPECT_FALSE(doc.isModified());
    ASSERT_TRUE(history.redo(doc, view, ui));
    EXPECT_TRUE(doc.isModified());
    EXPECT_EQ(ui.statuses.back(), "Redo complete");

    // A new edit after an undo empties the redo stack.
    history.undo(doc, view, ui);
    type('q');
    EXPECT_FALSE(history.canRedo());
}

// Both histories edit the same document. Undoing this view's "x" leaves the other view's "y", so
// the document stays modified and the other history gains nothing to redo.
TEST_F(Fixture, AnotherViewsEditKeepsTheDocumentModified)
{
    load("abc");
    CViewState other;
    CEditHistory otherHistory;
    doc.insertChar('x', 0, 0);
    history.recordInsert(doc, {0, 0}, {0, 1}, "x", {0, 0}, {0, 1});
    doc.insertChar('y', 0, 3);
    otherHistory.recordInsert(doc, {0, 3}, {0, 4}, "y", {0, 3}, {0, 4});
    ASSERT_TRUE(history.undo(doc, view, ui));
    EXPECT_EQ(allText(doc), "abyc");
    EXPECT_TRUE(doc.isModified());
    EXPECT_FALSE(otherHistory.redoStack().count());
}

// Pushing null is refused. With the limit of 100, the 101st push drops the oldest command. The
// counter counts pushes minus pops, clear resets it to zero, and popping an empty stack gives
// null.
TEST(CmdStack, LimitDropsTheOldestAndTheCounterCounts)
{
    CCmdStack stack;
    EXPECT_FALSE(stack.push(nullptr));
    for (int i = 0; i < 101; ++i) {
        auto cmd = std::make_unique<CCmd>();
        cmd->rangeStart = {i, 0};
        stack.push(std::move(cmd));
    }
    EXPECT_EQ(stack.count(), 100);
    EXPECT_EQ(stack.counter(), 101);
    EXPECT_EQ(stack.pop()->rangeStart.line, 100);
    EXPECT_EQ(stack.counter(), 100);
    stack.clear();
    EXPECT_EQ(stack.counter(), 0);
    EXPECT_EQ(stack.pop(), nullptr);

    CEditHistory history;
    // A settings hint applies the given limit to both stacks, and a reload hint empties the undo
    // stack.
    history.onHint(CHint(HintSettingsChanged), 300);
    EXPECT_EQ(history.undoStack().limit(), 300);
    EXPECT_EQ(history.redoStack().limit(), 300);
    history.undoStack().push(std::make_unique<CCmd>());
    history.onHint(CHint(HintReloaded), 300);
    EXPECT_TRUE(history.undoStack().empty());
}

// Random edits of every kind, then undo to the start and redo to the end: the text must match
// at every step.
TEST_F(Fixture, RandomEditsAlwaysUndoAndRedo)
{
    // The fixed seed makes every run the same.
    std::mt19937 rng(20261212);
    // Gives a value from 0 up to n minus one.
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    auto randomPos = [&]() {
        CTextPos p;
        p.line = pick(doc.lineCount());
        // The column can equal the line length, so end-of-line positions are chosen too.
        p.col = pick(doc.lineLength(p.line) + 1);
        return p;
    };
    // The pieces include CR LF, a lone CR, a tab and a zero byte.
    const std::string pieces[] = {"x", "\n", "ab\ncd", "\r\n", "  ", "\t", std::string(1, '\0'), "zz\rq"};
    for (int round = 0; round < 20; ++round) {
        load("first line\n  second\n\tthird\nfourth\n" + std::string(120, 'L') + "\n");
        history.undoStack().clear();
        history.redoStack().clear();
        // The limit is raised so that no command of the 40 steps is dropped and the undo can reach
        // the loaded text.
        history.undoStack().setLimit(1000);
        std::vector<std::string> states{allText(doc)};
        for (int step = 0; step < 40; ++step) {
            // A step that records nothing, such as an indent that changes no line, pushes no
            // state, so states keeps in step with the undo stack.
            const int recorded = history.undoStack().count();
            switch (pick(6)) {
            case 0: {
                CTextPos at = randomPos(), end = at;
                const std::string &text = pieces[pick(8)];
                doc.insertText(end, text);
                history.recordInsert(doc, at, end, text, at, end);
                break;
            }
            case 1: {
                CTextRange r = CTextRange{randomPos(), randomPos()}.normalised();
                std::string removed = doc.lines().getText(r, TextFormat::Unix);
                doc.deleteRange(r);
                history.recordDelete(doc, r.start, r.end, removed, r.end, r.start);
                break;
            }
            case 2: {
                CTextRange r = CTextRange{randomPos(), randomPos()}.normalised();
                std::string removed = doc.lines().getText(r, TextFormat::Unix);
                view.setCaret(r.end);
                view.setSelection(r);
                replaceSelection(doc, view, "R\nS");
                history.recordReplace(doc, r.start, removed, "R\nS", r.start, view.caret());
                break;
            }
            case 3: {
                CTextRange r = CTextRange{randomPos(), randomPos()}.normalised();
                CTextPos dest = randomPos();
                // Empty ranges and destinations inside the range are skipped; the continue goes to
                // the next step without pushing a state.
                if (r.empty() || (r.start <= dest && dest <= r.end))
                    continue;
                CTextRange landed = moveText(doc, r, dest);
                history.recordMove(doc, r, dest, landed, doc.lines().getText(landed, TextFormat::Unix), r.start,
                                   landed.end);
                break;
            }
            case 4: {
                view.setCaret(randomPos());
                view.setSelection({randomPos(), randomPos()});
                if (pick(2))
                    BlockIndent::indent(doc, view, history, pick(2) ? "\t" : "  ");
                else
                    BlockIndent::unindent(doc, view, history, 3);
                break;
            }
            case 5: {
                CTextPos at = randomPos();
                if (pick(2)) {
                    doc.splitLine(at.line, at.col);
                    history.recordSplit(doc, at, {at.line + 1, 0});
                } else if (at.line + 1 < doc.lineCount()) {
                    // The join point is the end of the upper line, and the caret is recorded
                    // there.
                    CTextPos joint{at.line, doc.lineLength(at.line)};
                    doc.joinLines(at.line);
                    history.recordJoin(doc, joint, {at.line + 1, 0}, joint);
                } else {
                    continue;
                }
                break;
            }
            }
            if (history.undoStack().count() == recorded)
                continue;
            states.push_back(allText(doc));
        }
        roundTrip(states);
        if (HasFailure())
            return;
        // After redoing to the end, the document is modified unless there was no edit.
        EXPECT_TRUE(doc.isModified() || states.size() == 1);
        // Undoing every state again brings back the loaded text, which is the save point, so the
        // modified mark clears.
        for (std::size_t i = 1; i < states.size(); ++i)
            history.undo(doc, view, ui);
        EXPECT_FALSE(doc.isModified());
    }
}

} // namespace
