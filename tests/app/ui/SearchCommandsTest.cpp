// The search commands in the running application, and the search settings across a restart.
#include "AppFixture.h"

#include "app/ui/DocumentManager.h"
#include "app/ui/MainFrame.h"
#include "app/ui/TextChildFrame.h"
#include "base/RegKey.h"
#include "commands/CommandIds.h"
#include "commands/CommandRegistry.h"
#include "document/TextDoc.h"
#include "search/ui/SearchCommands.h"
#include "view/TextView.h"

#include <QAction>

using namespace zephyrum;

namespace {

class Search : public ztest::AppFixture {};

} // namespace

// Seeds the stored search history, with "beta" as the latest entry, and turns match case on before
// startup, so Find Next works with no dialog shown.
TEST_F(Search, FindNextUsesTheStoredHistoryAndTheSettingsSurviveARestart)
{
    {
        CRegKey key;
        ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, "Software\\Quintelle\\Zephyrum\\Search", KEY_ALL_ACCESS));
        key.SetString("Find1", "beta");
        key.SetString("Find2", "alpha");
        key.SetNumber("MatchCase", 1);
    }
    file("a.txt", "alpha Beta beta\n");
    ASSERT_TRUE(m_app->startup({"a.txt"}));
    CCommandRegistry &commands = m_app->commands();
    commands.updateAll();
    EXPECT_TRUE(commands.action(cmd::EditFind)->isEnabled());
    ASSERT_TRUE(commands.action(cmd::EditRepeat)->isEnabled());
    ASSERT_TRUE(commands.run(cmd::EditRepeat));
    CTextView *view = m_app->documents().activeFrame()->view();
    // In "alpha Beta beta", match case skips "Beta" at columns 6 to 10 and selects "beta" at
    // columns 11 to 15.
    EXPECT_EQ(view->selection(), (CTextRange{{0, 11}, {0, 15}})); // match case: not "Beta"
    EXPECT_EQ(m_app->mainFrame()->message(), "");

    // Exit writes the search settings back: the history keeps "alpha" second, and the direction is
    // stored as Down = 1.
    m_app->exit();
    CRegKey key;
    ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, "Software\\Quintelle\\Zephyrum\\Search", KEY_READ));
    std::string second;
    EXPECT_TRUE(key.GetString("Find2", second));
    EXPECT_EQ(second, "alpha");
    std::uint32_t down = 0;
    EXPECT_TRUE(key.GetNumber("Down", down));
    EXPECT_EQ(down, 1u);
}
