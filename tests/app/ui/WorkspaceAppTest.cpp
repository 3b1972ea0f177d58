/*
 * Drives the running application through quit-and-restart cycles to check what the saved workspace
 * brings back: carets, bookmarks, fixed languages, the active window and window numbers. A file
 * that vanished between runs is reported in a single question. restart closes the main frame as a
 * user would, exits, and builds a new application with fresh scripted prompts over the same
 * settings and work folder, so the record of questions asked starts empty after each restart. The
 * tests also cover the offer to restore a closed file's last settings when it is reopened, and the
 * question asked at closing when automatic workspace saving is off.
 */
#include "AppFixture.h"

#include "app/ui/DocumentManager.h"
#include "app/ui/MainFrame.h"
#include "app/ui/TextChildFrame.h"
#include "app/ui/WorkspaceWindows.h"
#include "document/TextDoc.h"
#include "syntax/LanguageMgr.h"
#include "view/TextView.h"

#include <QMdiArea>
#include <QTest>

using namespace zephyrum;
using ztest::ScriptedPrompts;

namespace {

class WorkspaceApp : public ztest::AppFixture {
protected:
    // Quits as the user does and starts a fresh program with the same settings and folder.
    void restart(const std::vector<std::string> &args = {})
    {
        // The restart fails here if the close is refused, for example when a scripted answer
        // cancels it; answers queued before restart are consumed by this close.
        ASSERT_TRUE(m_app->mainFrame()->close());
        m_app->exit();
        auto prompts = std::make_unique<ScriptedPrompts>();
        m_prompts = prompts.get();
        m_app = std::make_unique<CZephyrumApp>(std::move(prompts));
        ASSERT_TRUE(m_app->startup(args));
        // Runs pending events so work queued during startup has happened before the test inspects
        // windows.
        QCoreApplication::processEvents();
    }
    // Returns the first frame of the named work file, or nullptr when that file is not open.
    CTextChildFrame *frameFor(const char *name)
    {
        CTextDoc *doc = m_app->documents().findDocument(workPath(name));
        return doc ? m_app->documents().framesOf(*doc).front() : nullptr;
    }
    static std::string lines(int n)
    {
        std::string text;
        for (int i = 0; i < n; ++i)
            text += "line " + std::to_string(i) + "\n";
        return text;
    }
};

} // namespace

TEST_F(WorkspaceApp, WindowsComeBackWithCaretsBookmarksAndLanguagesAndMissingFilesAreNamedOnce)
{
    file("a.c", lines(300));
    file("b.txt", lines(50));
    file("gone.txt", "x\n");
    ASSERT_TRUE(m_app->startup({"a.c", "b.txt", "gone.txt"}));
    CTextChildFrame *a = frameFor("a.c");
    ASSERT_NE(a, nullptr);
    a->view()->placeCaret({200, 3});
    a->document().lineRecord(7).setBookmarked(true);
    const CLanguage *perl = m_app->languages().FindByName("Perl");
    ASSERT_NE(perl, nullptr);
    frameFor("b.txt")->document().setLanguage(perl);
    frameFor("b.txt")->document().setLanguageFixed(true);
    m_app->documents().activate(a->document());
    QFile::remove(workPath("gone.txt"));
    file("b.txt", lines(10)); // shorter now: the caret is clamped

    frameFor("b.txt")->view()->placeCaret({40, 2});
    restart();
    // gone.txt was deleted, so only a.c and b.txt come back, and the single question asked names
    // the missing file.
    ASSERT_EQ(m_app->documents().documents().size(), 2u);
    a = frameFor("a.c");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->view()->caret(), (CTextPos{200, 3}));
    EXPECT_EQ(a->document().bookmarkList(), "7");
    EXPECT_EQ(m_app->documents().activeFrame(), a);
    CTextChildFrame *b = frameFor("b.txt");
    ASSERT_NE(b->document().language(), nullptr);
    EXPECT_EQ(b->document().language()->Name(), "Perl");
    EXPECT_EQ(b->view()->caret(), (CTextPos{9, 2}));
    ASSERT_EQ(m_prompts->asked.size(), 1u);
    EXPECT_TRUE(m_prompts->asked[0].text.contains("gone.txt"));
    // Window numbers go on from 1 in the order the windows came back.
    EXPECT_EQ(m_app->workspace().numberOf(m_app->workspaceWindows()->idOf(a)), 1);
}

TEST_F(WorkspaceApp, ReopeningAFileOffersItsSettingsAndShowsWhereItWasLeft)
{
    file("a.c", lines(300));
    ASSERT_TRUE(m_app->startup({"a.c"}));
    CTextChildFrame *a = frameFor("a.c");
    a->document().setTabSize(8);
    a->view()->placeCaret({250, 0});
    m_app->documents().closeDocument(a->document());
    QCoreApplication::processEvents();

    m_prompts->answers = {ScriptedPrompts::Yes};
    ASSERT_NE(m_app->openDocumentFile(workPath("a.c")), nullptr);
    ASSERT_EQ(m_prompts->asked.size(), 1u);
    EXPECT_TRUE(m_prompts->asked[0].text.startsWith("The last time you edited '"));
    EXPECT_TRUE(m_prompts->asked[0].text.contains("the tab size set to 8"));
    a = frameFor("a.c");
    EXPECT_EQ(a->document().tabSize(), 8);
    EXPECT_EQ(a->view()->caret().line, 250);
    // Closing and reopening the same file leaves one history record, not two.
    ASSERT_EQ(m_app->history().records().size(), 1u);
}

TEST_F(WorkspaceApp, WithAutomaticSavingOffTheUserIsAskedAndNoForgetsTheWindows)
{
    file("a.txt", "a\n");
    ASSERT_TRUE(m_app->startup({"a.txt"}));
    // With saving off, closing asks about the workspace: Cancel keeps the window open, and the No
    // queued before restart makes the next close forget the windows, so the new start opens
    // nothing.
    m_app->context().preferences().saveWorkspace = false;
    m_app->context().preferences().Save();
    m_prompts->answers = {ScriptedPrompts::Cancel};
    EXPECT_FALSE(m_app->mainFrame()->close());
    m_prompts->answers = {ScriptedPrompts::No};
    restart();
    EXPECT_TRUE(m_app->documents().documents().empty());
}
