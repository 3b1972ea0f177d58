/*
 * Tests ClipboardTransfer's copy, cut and paste against a FakeClipboard whose flags make one
 * clipboard step fail at a time. Each test checks the document text, the messages recorded by
 * ScriptedPrompts and that the clipboard is closed again. Edits go into CEditHistory, so tests
 * also undo and redo them. A last test covers recording and playing back a CMacroStore macro.
 */
#include "document/Clipboard.h"
#include "document/ClipboardTransfer.h"
#include "document/EditHistory.h"
#include "document/MacroStore.h"
#include "document/TextDoc.h"
#include "document/ViewState.h"

#include "ScriptedPrompts.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <optional>
#include <sys/stat.h>

using namespace zephyrum;

namespace {

using namespace std::string_literals;

// Keeps the clipboard text in an optional, so unset means no text. Each fail flag makes its own
// call return false without touching the text.
struct FakeClipboard : CClipboard {
    std::optional<std::string> text;
    bool failOpen = false, failEmpty = false, failSet = false, failGet = false;
    bool isOpen = false;
    // The assignment inside the expression sets isOpen only when the open succeeds. close clears
    // it, so tests read isOpen to see whether close was called.
    bool open() override { return !failOpen && (isOpen = true); }
    bool empty() override
    {
        if (failEmpty)
            return false;
        text.reset();
        return true;
    }
    bool setText(std::string_view t) override
    {
        if (failSet)
            return false;
        text = std::string(t);
        return true;
    }
    bool hasText() override { return text.has_value(); }
    bool getText(std::string &out) override
    {
        if (failGet)
            return false;
        // Dereferences text without a check, so it relies on hasText having returned true first.
        out = *text;
        return true;
    }
    void close() override { isOpen = false; }
};

// Reads the range from the start to line -1, which gives the whole text with Unix line feeds. A
// trailing line break reads back as nothing, so loading "\n" gives "".
std::string allText(const CTextDoc &doc)
{
    return doc.lines().getText({{0, 0}, {-1, 0}}, TextFormat::Unix);
}

struct Clip : testing::Test {
    CTextDoc doc;
    CViewState view;
    CEditHistory history;
    FakeClipboard clipboard;
    ScriptedPrompts ui;
};

TEST_F(Clip, CopyJoinsLinesWithCrLfWhateverTheFormat)
{
    doc.setText("u", {}, "one\ntwo\nthree\n");
    ASSERT_EQ(doc.format(), TextFormat::Unix);
    view.setSelection({{0, 1}, {2, 3}});
    ASSERT_TRUE(ClipboardTransfer::copy(doc, view, clipboard, ui));
    EXPECT_EQ(clipboard.text, "ne\r\ntwo\r\nthr");
    EXPECT_FALSE(clipboard.isOpen);
}

TEST_F(Clip, FailuresGiveTheirMessagesAndCloseTheClipboard)
{
    doc.setText("u", {}, "abc");
    view.setSelection({{0, 0}, {0, 2}});
    struct Case {
        // A pointer to a bool member lets each case set one fail flag on a fresh board.
        bool FakeClipboard::*flag;
        const char *message;
    } cases[] = {
        {&FakeClipboard::failOpen, "Cannot open the Clipboard"},
        {&FakeClipboard::failEmpty, "Cannot empty the Clipboard"},
        {&FakeClipboard::failSet, "Unable to set Clipboard data"},
    };
    for (const Case &c : cases) {
        FakeClipboard board;
        board.*c.flag = true;
        ScriptedPrompts prompts;
        EXPECT_FALSE(ClipboardTransfer::copy(doc, view, board, prompts));
        EXPECT_EQ(prompts.messages, std::vector<std::string>{c.message});
        EXPECT_FALSE(board.isOpen);
    }
    // When getText fails, paste still returns true. It gives the memory message and leaves both
    // the text and the history untouched.
    clipboard.text = "x";
    clipboard.failGet = true;
    view.setCaret({0, 3});
    view.clearSelection();
    ASSERT_TRUE(ClipboardTransfer::paste(doc, view, history, clipboard, ui));
    EXPECT_EQ(ui.messages, std::vector<std::string>{"Not enough memory to paste"});
    EXPECT_EQ(allText(doc), "abc");
    EXPECT_FALSE(history.canUndo());
}

TEST_F(Clip, PasteBreaksLinesKeepsZeroBytesAndUndoes)
{
    doc.setText("u", {}, "\n");
    clipboard.text = "x\r\ny\0z"s;
    ASSERT_TRUE(ClipboardTransfer::paste(doc, view, history, clipboard, ui));
    EXPECT_EQ(allText(doc), "x\ny\0z"s);
    EXPECT_EQ(view.caret(), (CTextPos{1, 3}));
    ASSERT_TRUE(history.undo(doc, view, ui));
    EXPECT_EQ(allText(doc), "");
    EXPECT_FALSE(doc.isModified());
    ASSERT_TRUE(history.redo(doc, view, ui));
    EXPECT_EQ(allText(doc), "x\ny\0z"s);
}

TEST_F(Clip, PasteOverASelectionWithoutClipboardTextDeletesIt)
{
    doc.setText("u", {}, "hello world");
    view.setCaret({0, 11});
    view.setSelection({{0, 5}, {0, 11}});
    // The clipboard holds no text, so paste only deletes the selected " world", and that deletion
    // is undoable.
    ASSERT_TRUE(ClipboardTransfer::paste(doc, view, history, clipboard, ui));
    EXPECT_EQ(allText(doc), "hello");
    ASSERT_TRUE(history.undo(doc, view, ui));
    EXPECT_EQ(allText(doc), "hello world");

    clipboard.text = "there";
    view.setSelection({{0, 6}, {0, 11}});
    ASSERT_TRUE(ClipboardTransfer::paste(doc, view, history, clipboard, ui));
    EXPECT_EQ(allText(doc), "hello there");
    ASSERT_TRUE(history.undo(doc, view, ui));
    EXPECT_EQ(allText(doc), "hello world");
    ASSERT_TRUE(history.redo(doc, view, ui));
    EXPECT_EQ(allText(doc), "hello there");
}

TEST_F(Clip, CutDeletesEvenWhenTheCopyFailsAndIsRefusedOnReadOnlyFiles)
{
    doc.setText("u", {}, "ab\ncd");
    view.setCaret({1, 1});
    // The selection "b", line break, "c" is removed, leaving "ad". The deletion happens and is
    // recorded even though setText fails and gives its message.
    view.setSelection({{0, 1}, {1, 1}});
    clipboard.failSet = true;
    ASSERT_TRUE(ClipboardTransfer::cut(doc, view, history, clipboard, ui));
    EXPECT_EQ(allText(doc), "ad");
    EXPECT_EQ(ui.messages, std::vector<std::string>{"Unable to set Clipboard data"});
    ASSERT_TRUE(history.undo(doc, view, ui));
    EXPECT_EQ(allText(doc), "ab\ncd");

    ztest::TempDir dir;
    const std::string path = dir.write("ro.txt", "locked\n");
    ::chmod(path.c_str(), 0444);
    CTextDoc ro;
    ASSERT_TRUE(ro.openDocument(path, ui));
    CViewState roView;
    roView.setCaret({0, 3});
    roView.setSelection({{0, 0}, {0, 3}});
    EXPECT_FALSE(ClipboardTransfer::cut(ro, roView, history, clipboard, ui));
    EXPECT_FALSE(ClipboardTransfer::paste(ro, roView, history, clipboard, ui));
    EXPECT_EQ(ui.refusals, 2);
    EXPECT_EQ(allText(ro), "locked");
}

// toggleRecording returns whether recording is now on. Keys are stored only while recording. The
// key's third field, 7 when recorded, comes back as 0 on playback.
TEST(MacroStore, RecordsDefaultAndPlaysItBack)
{
    CMacroStore store;
    ASSERT_FALSE(store.isRecording());
    EXPECT_TRUE(store.toggleRecording());
    EXPECT_FALSE(store.canPlayBack());
    store.keyHandled({CKeyEvent::KeyDown | CKeyEvent::Ctrl, 'S', 7});
    store.keyHandled({0, 'a', 0});
    EXPECT_FALSE(store.toggleRecording());
    store.keyHandled({0, 'b', 0}); // not recording any more
    std::vector<CKeyEvent> played;
    ASSERT_TRUE(store.playBack([&](const CKeyEvent &e) { played.push_back(e); }));
    EXPECT_EQ(played, (std::vector<CKeyEvent>{{CKeyEvent::KeyDown | CKeyEvent::Ctrl, 'S', 0}, {0, 'a', 0}}));
    // A new recording empties the macro.
    store.toggleRecording();
    // Turning recording on and straight off again with no keys leaves the "default" macro empty.
    store.toggleRecording();
    EXPECT_TRUE(store.macro("default")->empty());
}

} // namespace
