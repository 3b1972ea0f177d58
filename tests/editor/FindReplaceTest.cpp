// Find next and previous with their wrap-around, the Replace dialog's selection test, and Replace
// All as one undoable step.
#include "editor/FindReplace.h"
#include "document/EditHistory.h"
#include "document/TextDoc.h"
#include "document/UserPrompts.h"
#include "document/ViewState.h"

#include <gtest/gtest.h>

using namespace zephyrum;

namespace {

// Prompt sink for the history's undo and redo calls: every yes/no question is answered no, and
// messages and status texts are dropped, so no test stops to interact.
struct QuietPrompts : CUserPrompts {
    bool askYesNo(const std::string &, bool) override { return false; }
    void message(const std::string &, Icon) override {}
    void status(const std::string &) override {}
};

// Each test builds its own document, view, edit history and prompts, so no caret, selection or
// undo state carries over from one case to the next.
struct Fixture {
    CTextDoc doc;
    CViewState view;
    CEditHistory history;
    QuietPrompts ui;

    explicit Fixture(std::string_view text) { doc.setText("t.txt", {}, text); }
    // The range {0,0} to {-1,0} reads back the whole text with Unix line breaks, which is what
    // each comparison with the full expected text needs.
    std::string text() const { return doc.lines().getText({{0, 0}, {-1, 0}}, TextFormat::Unix); }
    // Puts the caret at `to` before setting the selection, so the caret sits on the selection's
    // end, as after a forward drag.
    void select(CTextPos from, CTextPos to)
    {
        view.setCaret(to);
        view.setSelection({from, to});
    }
};

CTextRange range(int l1, int c1, int l2, int c2)
{
    return {{l1, c1}, {l2, c2}};
}

TEST(FindNext, WrapsAroundBothWays)
{
    struct Case {
        const char *name;
        CTextPos caret;
        std::uint32_t flags;
        int result;
        CTextRange match;
    };
    // In "one two\nxx one" the two hits are (0,0)-(0,3) and (1,3)-(1,6). A caret at (1,6) has
    // nothing after it, so a search down wraps to the first hit. A caret at (0,0) has nothing
    // before it, so a search up wraps to the last. The regex case going up from (1,6) must return
    // the nearest hit behind, (1,3), and not the document's first.
    const Case cases[] = {
        {"down, found ahead", {0, 1}, FIND_DOWN, FIND_FOUND, range(1, 3, 1, 6)},
        {"down, after the last: wraps to the first", {1, 6}, FIND_DOWN, FIND_WRAPPED, range(0, 0, 0, 3)},
        {"up, found behind", {1, 6}, 0, FIND_FOUND, range(1, 3, 1, 6)},
        {"up, before the first: wraps to the last", {0, 0}, 0, FIND_WRAPPED, range(1, 3, 1, 6)},
        {"regex up: the nearest, not the first", {1, 6}, FIND_REGEX, FIND_FOUND, range(1, 3, 1, 6)},
        {"regex down wraps too", {1, 6}, FIND_DOWN | FIND_REGEX, FIND_WRAPPED, range(0, 0, 0, 3)},
    };
    for (const Case &c : cases) {
        Fixture f("one two\nxx one");
        f.view.setCaret(c.caret);
        const FindOutcome out = findNext(f.doc, f.view, "one", c.flags, nullptr);
        EXPECT_EQ(out.result, c.result) << c.name;
        EXPECT_EQ(out.match, c.match) << c.name;
    }
}

TEST(FindNext, OneOccurrenceIsFoundAgainByWrapping)
{
    Fixture f("abc needle abc");
    // The only occurrence is selected, so a search down finds nothing after it and wraps back to
    // the same range.
    f.select({0, 4}, {0, 10});
    FindOutcome out = findNext(f.doc, f.view, "needle", FIND_DOWN, nullptr);
    EXPECT_EQ(out.result, FIND_WRAPPED);
    EXPECT_EQ(out.match, range(0, 4, 0, 10));
    // Up with the caret inside it: the wrap reaches back to the start of the caret's word.
    f.view.clearSelection();
    f.view.setCaret({0, 6});
    out = findNext(f.doc, f.view, "needle", 0, nullptr);
    EXPECT_EQ(out.result, FIND_WRAPPED);
    EXPECT_EQ(out.match, range(0, 4, 0, 10));
    // A missing plain term gives FIND_NONE with an empty problem, while the invalid pattern "("
    // also gives FIND_NONE but fills problem. This is how a caller tells "not found" apart from
    // "bad pattern".
    out = findNext(f.doc, f.view, "absent", FIND_DOWN, nullptr);
    EXPECT_EQ(out.result, FIND_NONE);
    EXPECT_TRUE(out.problem.empty());
    out = findNext(f.doc, f.view, "(", FIND_DOWN | FIND_REGEX, nullptr);
    EXPECT_EQ(out.result, FIND_NONE);
    EXPECT_FALSE(out.problem.empty());
}

TEST(FindNext, AnEmptyMatchDoesNotRepeatForEver)
{
    Fixture f("ab\ncd");
    std::vector<CTextPos> seen;
    // "^" matches an empty string at each line start. The expected sequence alternates (1,0),
    // (0,0), and so on, so an empty match at the caret is stepped past rather than returned again
    // on every call.
    for (int i = 0; i < 4; ++i) {
        const FindOutcome out = findNext(f.doc, f.view, "^", FIND_DOWN | FIND_REGEX, nullptr);
        ASSERT_NE(out.result, FIND_NONE);
        seen.push_back(out.match.start);
        f.view.setCaret(out.match.start);
        f.view.setSelection(out.match);
    }
    EXPECT_EQ(seen, (std::vector<CTextPos>{{1, 0}, {0, 0}, {1, 0}, {0, 0}}));
}

// The plain test folds case only with FIND_IGNORECASE. The regex test must cover the whole
// selection: "abab" matches "a|(ab)+" whole, with the group holding its last repetition "ab",
// while "ab" matches only part of it. Without a selection the result is false even for an empty
// pattern.
TEST(SelectionMatches, PlainComparesTheTextRegexMatchesTheWholeSelection)
{
    Fixture f("Hello abab");
    f.select({0, 0}, {0, 5});
    EXPECT_TRUE(selectionMatches(f.doc, f.view, "hello", FIND_IGNORECASE, nullptr));
    EXPECT_FALSE(selectionMatches(f.doc, f.view, "hello", 0, nullptr));
    f.select({0, 6}, {0, 10});
    SubMatchList groups;
    EXPECT_TRUE(selectionMatches(f.doc, f.view, "a|(ab)+", FIND_REGEX, &groups));
    EXPECT_EQ(groups, (SubMatchList{"abab", "ab"}));
    EXPECT_FALSE(selectionMatches(f.doc, f.view, "ab", FIND_REGEX, nullptr));
    f.view.clearSelection();
    EXPECT_FALSE(selectionMatches(f.doc, f.view, "", FIND_REGEX, nullptr));
}

TEST(ReplaceAll, IsOneUndoStep)
{
    Fixture f("aaa\nbab");
    // Each of the four 'a's in "aaa\nbab" doubles. The selection ends on the last replacement,
    // (1,1)-(1,3). A single undo restores the text and the unmodified flag, and then leaves
    // nothing to undo.
    const ReplaceAllOutcome out = replaceAll(f.doc, f.view, f.history, {"a", "aa", 0, false}, false);
    EXPECT_EQ(out.count, 4);
    EXPECT_EQ(f.text(), "aaaaaa\nbaab");
    EXPECT_EQ(f.view.selection(), range(1, 1, 1, 3));
    EXPECT_TRUE(f.doc.isModified());
    ASSERT_TRUE(f.history.undo(f.doc, f.view, f.ui));
    EXPECT_EQ(f.text(), "aaa\nbab");
    EXPECT_FALSE(f.history.canUndo());
    EXPECT_FALSE(f.doc.isModified());
    ASSERT_TRUE(f.history.redo(f.doc, f.view, f.ui));
    EXPECT_EQ(f.text(), "aaaaaa\nbaab");
}

TEST(ReplaceAll, ASelectionWithMultiLineMatchesKeepsItsEnd)
{
    // Each match joins two lines and the replacement makes three of them: the range end moves by
    // lines and by columns, so the last match inside is replaced and the first outside is not.
    Fixture f("ab\ncd\nab\ncd\nab\ncd");
    // The selection ends at (3,1), the end of the second match. The first replacement turns two
    // lines into three, so that end moves to (4,1) and the second match still lies inside. The
    // third match, at (4,1)-(5,1) originally, stays outside. The final selection is the last
    // replacement, (3,1)-(5,1).
    f.select({0, 0}, {3, 1});
    const ReplaceAllOutcome out =
        replaceAll(f.doc, f.view, f.history, {"b\\nc", "1\\n2\\n3", FIND_REGEX, false}, true);
    EXPECT_EQ(out.count, 2);
    EXPECT_EQ(f.text(), "a1\n2\n3d\na1\n2\n3d\nab\ncd");
    EXPECT_EQ(f.view.selection(), range(3, 1, 5, 1));
    ASSERT_TRUE(f.history.undo(f.doc, f.view, f.ui));
    EXPECT_EQ(f.text(), "ab\ncd\nab\ncd\nab\ncd");
}

TEST(ReplaceAll, ReplacementsSharingALineAreOneEdit)
{
    Fixture f("ab\ncab\nc x");
    const ReplaceAllOutcome out =
        replaceAll(f.doc, f.view, f.history, {"b\\nc", "X", FIND_REGEX, false}, false);
    EXPECT_EQ(out.count, 2);
    EXPECT_EQ(f.text(), "aXaX x");
    EXPECT_EQ(f.view.selection(), range(0, 3, 0, 4));
    ASSERT_TRUE(f.history.undo(f.doc, f.view, f.ui));
    EXPECT_EQ(f.text(), "ab\ncab\nc x");
    ASSERT_TRUE(f.history.redo(f.doc, f.view, f.ui));
    EXPECT_EQ(f.text(), "aXaX x");
}

TEST(ReplaceAll, NothingFoundChangesNothing)
{
    Fixture f("abc");
    // When no match is found, count stays 0, nothing is pushed onto the history and the document
    // is not marked modified.
    const ReplaceAllOutcome out = replaceAll(f.doc, f.view, f.history, {"z", "y", 0, false}, false);
    EXPECT_EQ(out.count, 0);
    EXPECT_FALSE(f.history.canUndo());
    EXPECT_FALSE(f.doc.isModified());
}

} // namespace
