// Two views of one document edit and undo in turn: each view's undo follows the other's edits,
// and never touches text it did not record.
#include "editor/CaretMotion.h"
#include "editor/EditCommands.h"
#include "document/EditHistory.h"
#include "document/TextDoc.h"
#include "document/UserPrompts.h"
#include "document/ViewState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

using namespace zephyrum;

namespace {

// Records only the latest status text; the second test reads the kCutShort report from it after a
// failed undo.
struct LastStatus : CUserPrompts {
    std::string last;
    bool askYesNo(const std::string &, bool) override { return false; }
    void message(const std::string &, Icon) override {}
    void status(const std::string &text) override { last = text; }
};

std::string allText(const CTextDoc &doc)
{
    return doc.lines().getText({{0, 0}, {-1, 0}}, TextFormat::Unix);
}

// Every letter the test writes is a distinct CJK character, so the text tells which edit wrote
// each one; line breaks, tabs and spaces are counted only.
std::string letter(int n)
{
    // Encodes 0x4E00 + n as three-byte UTF-8: a lead byte 0xE0 carrying the top four bits, then
    // two continuation bytes of six bits each. shapeOf relies on every letter starting with a byte
    // of at least 0xE0.
    const char32_t c = 0x4E00 + static_cast<char32_t>(n);
    return {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
}

struct Shape {
    std::vector<std::string> letters;
    int lineBreaks = 0;
};

// Walks the text byte by byte. A byte of 0xE0 or more starts a letter, which is kept whole as
// three bytes. Any other byte only adds to the count when it is '\n', so tabs and spaces leave no
// trace.
Shape shapeOf(const std::string &text)
{
    Shape s;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        if (b >= 0xE0) {
            s.letters.push_back(text.substr(i, 3));
            i += 3;
            continue;
        }
        s.lineBreaks += b == '\n';
        ++i;
    }
    return s;
}

// What one recorded edit did: letters it removed and wrote, the letters whose order it may have
// changed, and how many line breaks it added.
struct Edit {
    std::set<std::string> removed, written, touched;
    int lineBreaks = 0;
};

// removed and written are the set differences of the letters before and after the edit. touched is
// what remains once the longest common prefix and suffix are stripped from both sequences. For
// example, [A,B,C,D] to [A,X,D] gives head 1 and tail 1, so touched is {B,C,X}. The tail loop
// stops where head begins, so the prefix and suffix never overlap.
Edit editBetween(const Shape &before, const Shape &after)
{
    Edit e;
    const std::set<std::string> b(before.letters.begin(), before.letters.end());
    const std::set<std::string> a(after.letters.begin(), after.letters.end());
    std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::inserter(e.removed, e.removed.end()));
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::inserter(e.written, e.written.end()));
    std::size_t head = 0, tail = 0;
    const auto &x = before.letters, &y = after.letters;
    while (head < x.size() && head < y.size() && x[head] == y[head])
        ++head;
    while (tail + head < x.size() && tail + head < y.size() && x[x.size() - 1 - tail] == y[y.size() - 1 - tail])
        ++tail;
    e.touched.insert(x.begin() + long(head), x.end() - long(tail));
    e.touched.insert(y.begin() + long(head), y.end() - long(tail));
    e.lineBreaks = after.lineBreaks - before.lineBreaks;
    return e;
}

std::vector<std::string> without(const std::vector<std::string> &letters, const std::set<std::string> &skip)
{
    std::vector<std::string> out;
    for (const std::string &l : letters)
        if (!skip.count(l))
            out.push_back(l);
    return out;
}

// Each view owns its state and command object; undo and redo model the entries that view's history
// should hold, newest at the back.
struct Window {
    CViewState state;
    std::unique_ptr<CEditCommands> edit;
    std::vector<Edit> undo, redo; // the model of the two stacks, top last
};

TEST(TwoViews, EditsAndUndosInTurnNeverTouchTextTheUndoDidNotRecord)
{
    // A fixed seed makes every run take the same random steps, so a failing round and step can be
    // reproduced.
    std::mt19937 rng(20261213);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    for (int round = 0; round < 60; ++round) {
        int nextLetter = 0;
        CTextDoc doc(4);
        std::string start;
        for (int line = 0; line < 6; ++line) {
            for (int i = 0; i < 5; ++i)
                start += letter(nextLetter++);
            start += '\n';
        }
        CTextPos pos;
        doc.insertText(pos, start);
        doc.closeEdit();
        Window w[2];
        for (Window &win : w) {
            win.edit = std::make_unique<CEditCommands>(doc, win.state);
            win.edit->settings.autoIndent = false;
            // readOnly always reports false and refuse does nothing, so every command is allowed
            // to edit.
            win.edit->readOnly = [] { return false; };
            win.edit->refuse = [] {};
        }
        LastStatus ui;
        auto randomPos = [&] {
            // Picks any existing line and a column from 0 to 19, then clamps the column into that
            // line.
            const int line = pick(std::max(1, doc.lineCount()));
            return clampPos(doc.lines(), {line, pick(20)});
        };
        for (int step = 0; step < 150; ++step) {
            Window &win = w[pick(2)];
            CEditCommands &edit = *win.edit;
            win.state.setCaret(randomPos());
            win.state.clearSelection();
            if (pick(3) == 0)
                win.state.setSelection({win.state.caret(), randomPos()});
            const std::string before = allText(doc);
            const Shape b = shapeOf(before);
            // Ops 0 to 7 edit the text, 8 to 10 undo and 11 redoes.
            const int op = pick(12);
            if (op >= 8) {
                const bool isUndo = op < 11;
                std::vector<Edit> &from = isUndo ? win.undo : win.redo;
                std::vector<Edit> &to = isUndo ? win.redo : win.undo;
                const bool done = isUndo ? edit.undo(ui) : edit.redo(ui);
                const Shape a = shapeOf(allText(doc));
                // An undo or redo that fails must leave the text unchanged. The model's stack for
                // that direction is emptied to match a history that ended there.
                if (!done) {
                    ASSERT_EQ(allText(doc), before) << "round " << round << " step " << step;
                    from.clear(); // the history ended here
                    continue;
                }
                ASSERT_FALSE(from.empty()) << "undid or redid an edit never recorded, step " << step;
                const Edit e = from.back();
                from.pop_back();
                // Undo may remove only letters that the recorded edit wrote and restore only those
                // it removed; redo works the other way round. Letters outside touched must keep
                // their order, and the line-break change must be the edit's own, negated for undo.
                const Edit change = editBetween(b, a);
                const std::set<std::string> &mayRemove = isUndo ? e.written : e.removed;
                const std::set<std::string> &mayWrite = isUndo ? e.removed : e.written;
                for (const std::string &l : change.removed)
                    ASSERT_TRUE(mayRemove.count(l)) << "round " << round << " step " << step << ": removed a letter it did not write";
                for (const std::string &l : change.written)
                    ASSERT_TRUE(mayWrite.count(l)) << "round " << round << " step " << step << ": wrote a letter it did not remove";
                ASSERT_EQ(without(a.letters, e.touched), without(b.letters, e.touched))
                    << "round " << round << " step " << step << ": other text moved";
                ASSERT_EQ(a.lineBreaks - b.lineBreaks, isUndo ? -e.lineBreaks : e.lineBreaks)
                    << "round " << round << " step " << step;
                to.push_back(e);
                continue;
            }
            // The top pointer and the count are taken before the command runs. If both are
            // unchanged afterwards, the command recorded nothing (for example, a backspace at the
            // very start), and the model is left alone.
            const CCmd *top = edit.history().undoStack().top();
            const int recorded = edit.history().undoStack().count();
            switch (op) {
            case 0: case 1: case 2: edit.typeChar(letter(nextLetter++), false); break;
            case 3: edit.newLine(); break;
            case 4: edit.backspace(); break;
            case 5: edit.deleteForward(); break;
            case 6: edit.tabKey(pick(2), false); break;
            case 7: edit.dropSelection(randomPos(), false); break;
            }
            // A new command on top (a recording may also drop older commands).
            if (edit.history().undoStack().top() == top && edit.history().undoStack().count() == recorded)
                continue;
            win.undo.push_back(editBetween(b, shapeOf(allText(doc))));
            // A newly recorded edit empties the modelled redo stack.
            win.redo.clear();
        }
    }
}

TEST(TwoViews, UndoOfTextAnotherViewDeletedEndsTheHistoryWithAMessage)
{
    CTextDoc doc(4);
    CTextPos pos;
    doc.insertText(pos, "a\nb\nc\nd\n");
    doc.closeEdit();
    CViewState s1, s2;
    CEditCommands one(doc, s1), two(doc, s2);
    for (CEditCommands *e : {&one, &two}) {
        e->readOnly = [] { return false; };
        e->refuse = [] {};
    }
    LastStatus ui;
    s1.setCaret({0, 1});
    one.typeChar("Y", false); // line 1, which the other view keeps
    s1.setCaret({3, 0});
    one.typeChar("X", false);
    s2.setCaret({3, 2});
    s2.setSelection({{0, 0}, {3, 2}});
    two.backspace(); // takes lines 1 to 4, with the X
    EXPECT_EQ(allText(doc), "\n");
    EXPECT_FALSE(one.undo(ui));
    EXPECT_EQ(ui.last, CEditHistory::kCutShort);
    EXPECT_EQ(allText(doc), "\n");

    // Shifted but intact: the undo takes back exactly its own letter.
    ASSERT_TRUE(two.undo(ui));
    s1.setCaret({3, 1});
    one.typeChar("Z", false);
    s2.setCaret({0, 0});
    two.newLine();
    ASSERT_TRUE(one.undo(ui));
    EXPECT_EQ(allText(doc), "\naY\nb\nc\nXd\n");
}

} // namespace
