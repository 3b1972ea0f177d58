// The editor context as documents see it: their language comes from it, the UseSyntax preference
// switches languages off, and the file history hears of them through it.
#include "document/TextDoc.h"
#include "preferences/EditorContext.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zephyrum;

namespace {

TEST(EditorContext, DocumentsChooseTheirLanguageAndTellTheHistoryThroughIt)
{
    CEditorContext context;
    ASSERT_TRUE(context.languages().LoadAll(ztest::sourceDir() + "/syntax"));
    const CLanguage *c = context.languages().FindForFile("x.c");
    ASSERT_NE(c, nullptr);

    CTextDoc doc(5, &context);
    // The extension is the file name's: a dot in a folder name does not count.
    doc.setText("/src/v1.txt/main.c", {}, "int x;\n");
    EXPECT_EQ(doc.language(), c);
    doc.setText("/src/v1.c/README", {}, "text\n");
    EXPECT_EQ(doc.language(), nullptr);

    doc.setPathName("/src/main.c");
    context.preferences().useSyntax = false;
    doc.settingsChanged();
    EXPECT_EQ(doc.language(), nullptr);
    context.preferences().useSyntax = true;
    doc.settingsChanged();
    EXPECT_EQ(doc.language(), c);

    // Without a context a document has no language and tells no one.
    CTextDoc alone;
    alone.setText("main.c", {}, "int x;\n");
    EXPECT_EQ(alone.language(), nullptr);
    alone.onCloseDocument();

    std::vector<std::string> told;
    context.setHistoryHook([&](CTextDoc &d) { told.push_back(d.pathName()); });
    doc.onCloseDocument();
    EXPECT_EQ(told, std::vector<std::string>{"/src/main.c"});
}

} // namespace
