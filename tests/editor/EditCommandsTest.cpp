// The editing commands of a view, before and after, each one undoable as one step.
#include "editor/CaretMotion.h"
#include "editor/EditCommands.h"
#include "document/EditHistory.h"
#include "document/TextDoc.h"
#include "document/UserPrompts.h"
#include "document/ViewState.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

using namespace zephyrum;

namespace {

// Declines every question and drops every message, so undo and redo never wait on a user.
struct QuietPrompts : CUserPrompts {
    bool askYesNo(const std::string &, bool) override { return false; }
    void message(const std::string &, Icon) override {}
    void status(const std::string &) override {}
};

// edit is declared after doc and state because it is built from them, and members are set up in
// declaration order.
struct Fixture {
    QuietPrompts ui;
    CTextDoc doc{4};
    CViewState state;
    CEditCommands edit{doc, state};
    int refusals = 0;
    bool readOnly = false;

    // The text is loaded as one closed edit and marked as the save point, so the load is not an
    // undo step and an undo of a single command must leave the document unmodified.
    explicit Fixture(std::string_view text)
    {
        CTextPos pos;
        doc.insertText(pos, text);
        doc.closeEdit();
        doc.markSavePoint();
        // The hooks read the fixture's fields, so a test can change readOnly after construction.
        edit.refuse = [this] { ++refusals; };
        edit.readOnly = [this] { return readOnly; };
    }
    // Lines are joined with '\n' and no final line end, matching the way the Case texts are
    // written.
    std::string all() const
    {
        std::string out;
        for (int i = 0; i < doc.lineCount(); ++i) {
            if (i)
                out += '\n';
            out += doc.lineText(i);
        }
        return out;
    }
};

struct Case {
    const char *name;
    std::string before;
    CTextPos caret;
    CTextRange selection;
    std::function<void(Fixture &)> command;
    std::string after;
    // A caretAfter line below zero, as in noCheck, skips the caret check.
    CTextPos caretAfter;
};

void runCases(const std::vector<Case> &cases)
{
    for (const Case &c : cases) {
        Fixture f(c.before);
        f.state.setCaret(c.caret);
        f.state.setSelection(c.selection);
        c.command(f);
        EXPECT_EQ(f.all(), c.after) << c.name;
        if (c.caretAfter.line >= 0) {
            EXPECT_EQ(f.state.caret(), c.caretAfter) << c.name;
        }
        // Every command is one undo step that restores the text.
        if (f.all() != c.before) {
            // Exactly one undo step per command that changes text. Undo must restore the text and
            // the unmodified state, and redo must give the result again.
            EXPECT_EQ(f.edit.history().undoStack().count(), 1) << c.name;
            f.edit.undo(f.ui);
            EXPECT_EQ(f.all(), c.before) << c.name << " (undo)";
            EXPECT_FALSE(f.doc.isModified()) << c.name;
            f.edit.redo(f.ui);
            EXPECT_EQ(f.all(), c.after) << c.name << " (redo)";
        }
    }
}

const CTextPos noCheck{-1, 0};

TEST(EditCommands, TypingEnterBackspaceDelete)
{
    auto type = [](const char *s, bool over = false) { return [=](Fixture &f) { f.edit.typeChar(s, over); }; };
    // With a right margin of 7, typing 'c' after "aaaa bbbb" moves "bbbbc" to a new line; the
    // caret ends at column 5, or at 7 when the left margin indents the new line by 2.
    auto wrap = [](int lm) {
        return [=](Fixture &f) {
            f.edit.settings.wordWrap = true;
            f.edit.settings.rightMargin = 7;
            f.edit.settings.leftMargin = lm;
            f.edit.typeChar("c", false);
        };
    };
    auto enter = [](bool auto_) { return [=](Fixture &f) { f.edit.settings.autoIndent = auto_; f.edit.newLine(); }; };
    // Backspace on blanks goes back to the previous tab stop of 4: from column 8 to 4, and from 6
    // to 4 too.
    auto bs = [](Fixture &f) { f.edit.backspace(); };
    auto del = [](Fixture &f) { f.edit.deleteForward(); };
    runCases({
        {"insert", "ab", {0, 1}, {}, type("X"), "aXb", {0, 2}},
        {"insert UTF-8", "ab", {0, 2}, {}, type("\xC3\xA9"), "ab\xC3\xA9", {0, 4}},
        {"overwrite a whole character", "a\xC3\xA9" "c", {0, 1}, {}, type("X", true), "aXc", {0, 2}},
        {"overwrite at the end inserts", "ab", {0, 2}, {}, type("X", true), "abX", {0, 3}},
        {"typing replaces the selection", "abcd", {0, 3}, {{0, 1}, {0, 3}}, type("X"), "aXd", {0, 2}},
        {"wrap moves the word", "aaaa bbbb", {0, 9}, {}, wrap(0), "aaaa \nbbbbc", {1, 5}},
        {"wrap indents to the left margin", "aaaa bbbb", {0, 9}, {}, wrap(2), "aaaa \n  bbbbc", {1, 7}},
        {"enter with auto-indent", "  ab", {0, 3}, {}, enter(true), "  a\n  b", {1, 2}},
        {"enter without auto-indent", "  ab", {0, 3}, {}, enter(false), "  a\nb", {1, 0}},
        {"enter replaces the selection by a bare line feed", "  abcd", {0, 4}, {{0, 3}, {0, 5}}, enter(true), "  a\nd", {1, 0}},
        {"backspace on blanks to the tab stop", "        ", {0, 8}, {}, bs, "    ", {0, 4}},
        {"backspace on blanks, mid stop", "        ", {0, 6}, {}, bs, "    " "  ", {0, 4}},
        {"backspace joins", "ab\ncd", {1, 0}, {}, bs, "abcd", {0, 2}},
        {"backspace a whole character", "a\xE6\xBC\xA2", {0, 4}, {}, bs, "a", {0, 1}},
        {"backspace at the start does nothing", "ab", {0, 0}, {}, bs, "ab", {0, 0}},
        {"delete a character", "a\xC3\xA9" "b", {0, 1}, {}, del, "ab", {0, 1}},
        {"delete joins", "ab\ncd", {0, 2}, {}, del, "abcd", {0, 2}},
        {"delete at the very end does nothing", "ab", {0, 2}, {}, del, "ab", noCheck},
        {"delete the selection", "ab\ncd", {1, 1}, {{0, 1}, {1, 1}}, del, "ad", {0, 1}},
    });
}

TEST(EditCommands, TabIndentAndUnindent)
{
    auto tab = [](bool spaces, bool shift = false, bool over = false) {
        return [=](Fixture &f) { f.edit.settings.insertSpaces = spaces; f.edit.tabKey(shift, over); };
    };
    // The multi-line tab cases show that a selection ending at column 0 leaves that line alone.
    // Unindent removes only an exact one-indent prefix: "  \t" and one of the two tabs, but only
    // two of six spaces.
    const std::string six = "l0\nl1\nl2\nl3\nl4\nl5";
    runCases({
        {"tab inserts a tab", "ab", {0, 1}, {}, tab(false), "a\tb", {0, 2}},
        {"tab inserts spaces to the stop", "ab", {0, 1}, {}, tab(true), "a   b", {0, 4}},
        {"tab replaces a one-line selection", "abcdef", {0, 4}, {{0, 2}, {0, 4}}, tab(true), "ab  ef", noCheck},
        {"selection ending at column 0 leaves that line", six, {5, 0}, {{3, 2}, {5, 0}}, tab(false), "l0\nl1\nl2\n\tl3\n\tl4\nl5", noCheck},
        {"selection into the last line", six, {5, 1}, {{3, 2}, {5, 1}}, tab(false), "l0\nl1\nl2\n\tl3\n\tl4\n\tl5", noCheck},
        {"unindent removes exact prefixes", "  \tx\n\t\ty\n      z", {2, 1}, {{0, 0}, {2, 1}}, tab(true, true), "x\n\ty\n  z", noCheck},
        {"overwrite tab moves within the line", "abcdefgh", {0, 1}, {}, tab(false, false, true), "abcdefgh", {0, 4}},
        {"overwrite tab extends a short line", "ab", {0, 1}, {}, tab(true, false, true), "ab  ", {0, 4}},
    });
}

TEST(EditCommands, SelectionCommands)
{
    // An identity wrapper, so each lambda becomes a std::function in the case list.
    auto all = [](std::function<void(Fixture &)> cmd) { return cmd; };
    runCases({
        {"tabify", "a   b", {0, 5}, {{0, 0}, {0, 5}}, all([](Fixture &f) { f.edit.tabify(true); }), "a\tb", {0, 3}},
        {"untabify", "a\tb", {0, 3}, {{0, 0}, {0, 3}}, all([](Fixture &f) { f.edit.tabify(false); }), "a   b", noCheck},
        {"capitalise", "hELLO wORLD", {0, 0}, {{0, 0}, {0, 11}}, all([](Fixture &f) { f.edit.changeCase(CaseChange::Capitalise); }), "Hello World", noCheck},
        {"upper case of UTF-8", "x\xC3\xA9y", {0, 0}, {{0, 0}, {0, 4}}, all([](Fixture &f) { f.edit.changeCase(CaseChange::Upper); }), "X\xC3\x89Y", noCheck},
        {"html tag around the selection", "abc", {0, 2}, {{0, 1}, {0, 2}}, all([](Fixture &f) { f.edit.htmlTag("<b>", "</b>"); }), "a<b>b</b>c", {0, 9}},
        {"html break without selection", "ab", {0, 1}, {}, all([](Fixture &f) { f.edit.htmlTag("<br>", ""); }), "a<br>b", {0, 5}},
        {"justify the paragraph at the caret", "x\n\naa bb\ncc dd ee\n\ny", {3, 1}, {},
         all([](Fixture &f) { f.edit.settings.rightMargin = 9; f.edit.refill(RefillMode::Justify); }), "x\n\naa bb  cc\ndd ee\n\ny", {2, 0}},
        {"refill of a blank line does nothing", "a\n \nb", {1, 0}, {},
         all([](Fixture &f) { f.edit.refill(RefillMode::Left); }), "a\n \nb", noCheck},
    });
}

TEST(EditCommands, DropMovesCopiesOrOnlyPlacesTheCaret)
{
    {
        Fixture f("hello world");
        f.state.setSelection({{0, 0}, {0, 5}});
        // Dropping inside the selection changes nothing and returns false; it only places the
        // caret and drops the selection.
        EXPECT_FALSE(f.edit.dropSelection({0, 2}, false));
        EXPECT_EQ(f.all(), "hello world");
        EXPECT_EQ(f.state.caret(), (CTextPos{0, 2}));
        EXPECT_FALSE(f.state.hasSelection());
    }
    {
        Fixture f("hello world\nnext");
        f.state.setSelection({{0, 0}, {0, 6}});
        EXPECT_TRUE(f.edit.dropSelection({1, 4}, false));
        EXPECT_EQ(f.all(), "world\nnexthello ");
        EXPECT_EQ(f.state.selection(), (CTextRange{{1, 4}, {1, 10}}));
        f.edit.undo(f.ui);
        EXPECT_EQ(f.all(), "hello world\nnext");
        f.edit.redo(f.ui);
        EXPECT_EQ(f.all(), "world\nnexthello ");
    }
    {
        Fixture f("ab\ncd\nef");
        f.state.setSelection({{1, 0}, {2, 1}});
        // A copy leaves the source in place, and the selection covers the inserted copy from {0,
        // 1} to {1, 1}.
        EXPECT_TRUE(f.edit.dropSelection({0, 1}, true));
        EXPECT_EQ(f.all(), "acd\neb\ncd\nef");
        EXPECT_EQ(f.state.selection(), (CTextRange{{0, 1}, {1, 1}}));
    }
    {
        Fixture f("abcdef");
        f.state.setSelection({{0, 3}, {0, 5}});
        // Moving "de" back to column 1 of the same line must be a single undo step.
        EXPECT_TRUE(f.edit.dropSelection({0, 1}, false));
        EXPECT_EQ(f.all(), "adebcf");
        f.edit.undo(f.ui);
        EXPECT_EQ(f.all(), "abcdef");
    }
}

TEST(EditCommands, ReadOnlyRefusesEveryEdit)
{
    Fixture f("abc");
    f.readOnly = true;
    f.state.setCaret({0, 1});
    f.edit.typeChar("x", false);
    f.edit.newLine();
    f.edit.backspace();
    f.edit.deleteForward();
    f.edit.tabKey(false, false);
    EXPECT_EQ(f.all(), "abc");
    // Each of the five commands calls refuse, and none of them leaves an undo step.
    EXPECT_EQ(f.refusals, 5);
    EXPECT_FALSE(f.edit.canUndo());
}

TEST(EditCommands, BookmarksWrapAndNeedAnotherLine)
{
    Fixture f("a\nb\nc\nd");
    f.state.setCaret({1, 0});
    EXPECT_EQ(f.edit.nextBookmark(), -1);
    f.edit.toggleBookmark();
    EXPECT_EQ(f.edit.nextBookmark(), -1); // only the caret line
    f.state.setCaret({3, 0});
    EXPECT_EQ(f.edit.nextBookmark(), 1);  // wraps past the last line
    f.state.setCaret({1, 0});
    f.edit.toggleBookmark();
    EXPECT_EQ(f.edit.nextBookmark(), -1);
}

TEST(EditCommands, RandomEditsUndoAndRedoRestoreTheText)
{
    // A fixed seed makes the 400 random steps the same on every run.
    std::mt19937 rng(20261212);
    Fixture f("int main()\n{\n\treturn 0;\n}\n\xC3\xA9t\xC3\xA9 \xE6\xBC\xA2\xE5\xAD\x97");
    // The limits are raised so no undo or redo step is dropped, which the full walk back and forth
    // at the end needs.
    f.edit.history().undoStack().setLimit(100000);
    f.edit.history().redoStack().setLimit(100000);
    std::vector<std::string> texts{f.all()};
    const char *chars[] = {"a", " ", "\t", "\xC3\xA9", "\xE6\xBC\xA2", "{", "Z"};
    for (int step = 0; step < 400; ++step) {
        const int line = static_cast<int>(rng() % static_cast<unsigned>(f.doc.lineCount()));
        // The column drawn is 0..11 and may lie past the line end, so clampPos keeps the caret
        // inside the text.
        CTextPos caret = clampPos(f.doc.lines(), {line, static_cast<int>(rng() % 12)});
        f.state.setCaret(caret);
        f.state.clearSelection();
        if (rng() % 4 == 0) {
            CTextPos other = clampPos(f.doc.lines(), {static_cast<int>(rng() % static_cast<unsigned>(f.doc.lineCount())), static_cast<int>(rng() % 12)});
            f.state.setSelection({caret, other});
        }
        f.edit.settings.autoIndent = rng() % 2;
        f.edit.settings.insertSpaces = rng() % 2;
        f.edit.settings.wordWrap = rng() % 5 == 0;
        f.edit.settings.rightMargin = 6;
        const int before = f.edit.history().undoStack().count();
        switch (rng() % 12) {
        case 0: case 1: case 2: f.edit.typeChar(chars[rng() % 7], rng() % 3 == 0); break;
        case 3: f.edit.newLine(); break;
        case 4: f.edit.backspace(); break;
        case 5: f.edit.deleteForward(); break;
        case 6: f.edit.tabKey(rng() % 2, rng() % 4 == 0); break;
        case 7: f.edit.tabify(rng() % 2); break;
        case 8: f.edit.changeCase(static_cast<CaseChange>(rng() % 4)); break;
        case 9: f.edit.refill(static_cast<RefillMode>(rng() % 4)); break;
        case 10: f.edit.dropSelection(clampPos(f.doc.lines(), {static_cast<int>(rng() % static_cast<unsigned>(f.doc.lineCount())), static_cast<int>(rng() % 8)}), rng() % 2); break;
        case 11: f.edit.htmlTag("<i>", "</i>"); break;
        }
        const int after = f.edit.history().undoStack().count();
        // A command may add at most one undo step; texts records the text after each step that
        // adds one, and a command that adds none must not change the text.
        ASSERT_LE(after, before + 1) << "step " << step;
        if (after == before + 1)
            texts.push_back(f.all());
        else
            ASSERT_EQ(f.all(), texts.back()) << "step " << step << ": a change without an undo step";
    }
    // Undo walks back through every recorded text to the loaded one, which must count as
    // unmodified; redo then walks forward through all of them again.
    for (size_t i = texts.size() - 1; i > 0; --i) {
        ASSERT_TRUE(f.edit.undo(f.ui));
        ASSERT_EQ(f.all(), texts[i - 1]) << "undo to state " << i - 1;
    }
    EXPECT_FALSE(f.doc.isModified());
    for (size_t i = 1; i < texts.size(); ++i) {
        ASSERT_TRUE(f.edit.redo(f.ui));
        ASSERT_EQ(f.all(), texts[i]) << "redo to state " << i;
    }
}

} // namespace
