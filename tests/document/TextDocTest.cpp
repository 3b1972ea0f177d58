#include "document/Hint.h"
#include "document/TextDoc.h"
#include "document/View.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

using namespace zephyrum;

namespace {

struct RecordingView : CView {
    std::vector<std::tuple<int, int, int, int>> hints;
    int titleChanges = 0;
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
    doc.insertText(pos, "Q");
    doc.deleteRange({{0, 2}, {0, 1}});
    doc.deleteRange({{0, 1}, {1, 1}});
    pos = {0, 0};
    EXPECT_FALSE(doc.insertText(pos, ""));
    pos = {0, 0};
    doc.insertText(pos, "zz\n", false);

    EXPECT_EQ(view.hints, (std::vector<H>{{4, 0, 0, 0}, {2, 1, 1, 0}, {2, 1, 1, 0}, {3, 1, 0, 3},
                                          {4, 0, 0, 0}, {4, 0, 0, 0}, {2, 0, 0, 0}, {6, 0, 1, 3},
                                          {5, 0, 1, 3}}));
    EXPECT_EQ(doc.getText({{0, 0}, {-1, 0}}), "zz\r\naef");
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
    auto [before, after] = doc.closeEdit();
    EXPECT_NE(before, after);
    doc.restoreState(before);
    EXPECT_FALSE(doc.isModified());
    doc.restoreState(after);
    EXPECT_TRUE(doc.isModified());
}

} // namespace
