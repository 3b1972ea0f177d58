/*
 * Tests the views a CTextDoc serves: the hint each edit sends, title-change notices and the
 * removal of destroyed views. It also tests that all views share the document's one lexer state
 * cache, recoloured once per edit, and that the modified mark follows the save point and the
 * states returned by closeEdit.
 */
#include "document/Hint.h"
#include "document/TextDoc.h"
#include "document/View.h"
#include "support/TestPaths.h"
#include "syntax/LanguageMgr.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

using namespace zephyrum;

namespace {

struct RecordingView : CView {
    std::vector<std::tuple<int, int, int, int>> hints;
    int titleChanges = 0;
    // Records code, line, column and extra of each hint as one tuple.
    void onUpdate(const CHint &h) override { hints.emplace_back(h.code, h.line, h.col, h.extra); }
    void onTitleChanged() override { ++titleChanges; }
};

TEST(TextDoc, EditOperationsSendTheirHints)
{
    CTextDoc doc;
    RecordingView view;
    doc.addView(&view);
    using H = std::tuple<int, int, int, int>;

    CTextPos pos;
    doc.insertText(pos, "abc\ndef");
    doc.insertChar('x', 1, 1);
    doc.overwriteChar('y', 1, 1);
    doc.deleteChar(1, 0);
    doc.splitLine(0, 1);
    doc.joinLines(0);
    pos = {0, 1};
    doc.insertText(pos, "Q"); // within the line: changed from its column on
    // A reversed range is accepted and removes the "Q".
    doc.deleteRange({{0, 2}, {0, 1}});
    doc.deleteRange({{0, 1}, {1, 1}});
    pos = {0, 0};
    EXPECT_FALSE(doc.insertText(pos, ""));
    pos = {0, 0};
    doc.insertText(pos, "zz\n", false);

    // Nine hints for ten calls that reach the document: the refused empty insert and the insert
    // passed false send none.
    EXPECT_EQ(view.hints, (std::vector<H>{{4, 0, 0, 0},
                                          {2, 1, 1, 0},
                                          {2, 1, 1, 0},
                                          {3, 1, 0, 3},
                                          {4, 0, 0, 0},
                                          {4, 0, 0, 0},
                                          {2, 0, 1, 0},
                                          {6, 0, 1, 3},
                                          {5, 0, 1, 3}}));
    // Without a file, getText puts CR LF between lines.
    EXPECT_EQ(doc.getText({{0, 0}, {-1, 0}}), "zz\r\naef");
}

// A view that shows the lines down to `last` and keeps the repaint each hint brought it.
struct ShowingView : CView {
    explicit ShowingView(int last) : last(last) {}
    int last;
    std::vector<CLineStateCache::Repaint> repaints;
    void onUpdate(const CHint &) override
    {
        // The document's recoloured() at the moment of each hint.
        repaints.push_back(static_cast<CTextDoc *>(document())->recoloured());
    }
    int lastVisibleLine() const override { return last; }
};

TEST(TextDoc, ViewsShareOneLexerCacheRecolouredOncePerEdit)
{
    CLanguageMgr languages;
    ASSERT_TRUE(languages.LoadFiles({ztest::dataDir() + "/syntax/lexer.syntax"}));
    CTextDoc doc;
    CTextPos pos;
    doc.insertText(pos, "a\nb\nc\nd\ne\nf\ng\nh");
    doc.setLanguage(languages.FindByName("TestC"));
    ShowingView shorter(3), longer(5);
    doc.addView(&shorter);
    doc.addView(&longer);
    CLineStateCache &states = doc.lineStates();
    EXPECT_EQ(states.Language(), doc.language());
    // Both views draw their lines: what one lexed, the other finds stored.
    for (int n = 0; n <= 3; ++n)
        states.LexLine(n);
    EXPECT_EQ(states.StateBefore(6), CLineState());
    const std::uint64_t drawn = states.LexCount();
    EXPECT_EQ(drawn, 4u + 2u);

    // Opening a comment re-colours lines 1 to 5 once, down to the lowest line a view shows, and
    // both views repaint the same lines.
    doc.insertChar('*', 1, 0);
    doc.insertChar('/', 1, 0);
    ASSERT_EQ(shorter.repaints.size(), 2u);
    ASSERT_EQ(longer.repaints.size(), 2u);
    EXPECT_EQ(states.LexCount() - drawn, 1u + 5u);
    for (const ShowingView *view : {&shorter, &longer}) {
        EXPECT_EQ(view->repaints[1].line, 1);
        EXPECT_EQ(view->repaints[1].lastLine, 5);
    }
    EXPECT_TRUE(states.StateBefore(6).inBlockComment);
}

TEST(TextDoc, TitleCarriesTheModifiedMarkOnce)
{
    CTextDoc doc;
    RecordingView view;
    doc.addView(&view);
    doc.setPathName("/tmp/some/file.txt");
    EXPECT_EQ(doc.title(), "file.txt");
    doc.setModified(true);
    doc.setModified(true);
    EXPECT_EQ(doc.title(), "file.txt *");
    doc.setModified(false);
    EXPECT_EQ(doc.title(), "file.txt");
    doc.setModified(false);
    EXPECT_EQ(doc.title(), "file.txt");
    // Three changes: the path, the first true and the first false. Repeated calls that leave the
    // title as it is send nothing.
    EXPECT_EQ(view.titleChanges, 3);
}

TEST(TextDoc, ViewsUnregisterWhenDestroyed)
{
    CTextDoc doc;
    {
        RecordingView view;
        doc.addView(&view);
        EXPECT_EQ(doc.views().size(), 1u);
    }
    // The destroyed view is gone, so the edit after it sends no hint to freed memory.
    EXPECT_TRUE(doc.views().empty());
    doc.insertChar('a', 0, 0);
}

TEST(TextDoc, EditsMarkModifiedAndSavePointClearsIt)
{
    CTextDoc doc;
    doc.markSavePoint();
    EXPECT_FALSE(doc.isModified());
    doc.insertChar('a', 0, 0);
    EXPECT_TRUE(doc.isModified());
    // closeEdit gives the states before and after the edit. Restoring the earlier one returns to
    // the save point and clears the mark.
    auto [before, after] = doc.closeEdit();
    EXPECT_NE(before, after);
    doc.restoreState(before);
    EXPECT_FALSE(doc.isModified());
    doc.restoreState(after);
    EXPECT_TRUE(doc.isModified());
}

} // namespace
