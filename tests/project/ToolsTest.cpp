// The user tools: their settings layout, and their jobs staying with their tools whatever happens
// to the list.
#include "base/RegKey.h"
#include "project/ToolJobs.h"
#include "project/ToolsCheck.h"
#include "project/ToolsCmds.h"
#include "support/SettingsFixture.h"
#include "support/TestPaths.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Builds a tool entry from a menu text, a command and optional arguments; the command goes through
// setCommand, which trims it, as the stored "wc" below shows.
CToolsCmd tool(const std::string &menu, const std::string &command, const std::string &args = {})
{
    CToolsCmd t;
    t.m_menuText = menu;
    t.setCommand(command);
    t.m_arguments = args;
    return t;
}

// Reads back every tool subkey under kToolsKey as "name=menu text" in the order SubKeyNames gives;
// it returns an empty list when nothing has been saved and the key cannot be opened.
std::vector<std::string> storedMenus()
{
    std::vector<std::string> out;
    CRegKey key;
    if (!key.Open(HKEY_CURRENT_USER, kToolsKey))
        return out;
    for (const std::string &name : key.SubKeyNames()) {
        CRegKey sub;
        std::string menu;
        sub.Open(key, name);
        sub.GetString("Menu", menu);
        out.push_back(name + "=" + menu);
    }
    return out;
}

using ToolsSettings = SettingsFixture;

} // namespace

TEST_F(ToolsSettings, EveryFieldSurvivesTheRoundTripInItsNamedValue)
{
    // The last two arguments bound the menu identifiers handed to the tools; the ToolsList test
    // below checks how those identifiers follow list positions.
    CToolsCmds tools(kToolsKey, 33123, 33222);
    // The command is padded with a blank and a tab, which must not reach the stored value.
    CToolsCmd a = tool("&Count lines", "  wc\t", "-l \"%p\"");
    // Blanks, non-ASCII letters and a percent sequence must come back from the store byte for
    // byte.
    a.m_folder = "/tmp/dir with blanks/ünï%n";
    a.m_filePattern = "^([^:]+):";
    a.m_linePattern = ":(\\d+):";
    a.m_useOutputWindow = false;
    a.m_promptForArguments = true;
    a.m_closeOnExit = true;
    tools.commands() = {a, tool("Second", "ls")};
    ASSERT_TRUE(tools.save());
    reopenFromDisk();

    // The stored layout itself: one subkey per tool, texts as strings, switches as numbers.
    CRegKey sub;
    // Tools are stored by position, the first one as subkey Tool0.
    ASSERT_TRUE(sub.Open(HKEY_CURRENT_USER, std::string(kToolsKey) + "\\Tool0"));
    std::string text;
    // Preset to 7 so that reading back 0 proves the stored switch, not an untouched variable.
    std::uint32_t number = 7;
    EXPECT_TRUE(sub.GetString("Cmd", text));
    EXPECT_EQ(text, "wc"); // trimmed when set
    EXPECT_TRUE(sub.GetString("Dir", text));
    EXPECT_EQ(text, a.m_folder);
    EXPECT_TRUE(sub.GetNumber("UseOutWnd", number));
    EXPECT_EQ(number, 0u);
    EXPECT_TRUE(sub.GetNumber("CloseOnExit", number));
    EXPECT_EQ(number, 1u);
    // Nine named values per tool, one for each saved field: menu, command, arguments, folder, two
    // patterns and three switches.
    EXPECT_EQ(sub.ValueNames().size(), 9u);
    sub.Close();

    CToolsCmds read(kToolsKey, 33123, 33222);
    ASSERT_TRUE(read.load());
    ASSERT_EQ(read.size(), 2u);
    const CToolsCmd &r = read.commands()[0];
    EXPECT_EQ(r.m_menuText, a.m_menuText);
    EXPECT_EQ(r.command(), "wc");
    EXPECT_EQ(r.m_arguments, a.m_arguments);
    EXPECT_EQ(r.m_folder, a.m_folder);
    EXPECT_EQ(r.m_filePattern, a.m_filePattern);
    EXPECT_EQ(r.m_linePattern, a.m_linePattern);
    EXPECT_EQ(std::tuple(r.m_useOutputWindow, r.m_promptForArguments, r.m_closeOnExit), std::tuple(false, true, true));
    const CToolsCmd &second = read.commands()[1];
    // The second tool never had its switches set, so it comes back with the defaults: output
    // window on, no prompt, no close on exit.
    EXPECT_EQ(std::tuple(second.m_useOutputWindow, second.m_promptForArguments, second.m_closeOnExit),
              std::tuple(true, false, false));
    // Each tool keeps its own identity, so two loaded tools never share one.
    EXPECT_NE(r.identity(), second.identity());
}

TEST_F(ToolsSettings, SavingRewritesTheWholeList)
{
    CToolsCmds tools(kToolsKey, 33123, 33222);
    for (const char *name : {"A", "B", "C"})
        tools.commands().push_back(tool(name, "true"));
    ASSERT_TRUE(tools.save());
    // Subkeys are numbered from Tool0 with no gaps, in list order.
    EXPECT_EQ(storedMenus(), (std::vector<std::string>{"Tool0=A", "Tool1=B", "Tool2=C"}));
    tools.commands().erase(tools.commands().begin() + 1);
    ASSERT_TRUE(tools.save());
    // After B is erased, C is renumbered to Tool1 and the old Tool2 is gone, so the save replaced
    // the whole stored list rather than updating entries in place.
    EXPECT_EQ(storedMenus(), (std::vector<std::string>{"Tool0=A", "Tool1=C"}));
}

TEST_F(ToolsSettings, ReadingStopsAtTheFirstGapAndKeepsDefaultsForMissingValues)
{
    CToolsCmds tools(kToolsKey, 33123, 33222);
    tools.commands().push_back(tool("kept", "true"));
    // With nothing stored, load fails and keeps the list already in memory.
    EXPECT_FALSE(tools.load()); // nothing stored yet: the list stays
    EXPECT_EQ(tools.size(), 1u);

    CRegKey key;
    // Tool0 and Tool2 are written by hand with Tool1 left out, leaving a gap in the numbering.
    ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, std::string(kToolsKey) + "\\Tool0", KEY_ALL_ACCESS));
    key.SetString("Menu", "Only a name");
    key.Close();
    ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, std::string(kToolsKey) + "\\Tool2", KEY_ALL_ACCESS));
    key.SetString("Menu", "After the gap");
    key.Close();

    // Load now succeeds and replaces the list, but stops at the missing Tool1, so the entry after
    // the gap is never read.
    ASSERT_TRUE(tools.load());
    ASSERT_EQ(tools.size(), 1u);
    const CToolsCmd &t = tools.commands()[0];
    EXPECT_EQ(t.m_menuText, "Only a name");
    // Values absent from the subkey keep their defaults: no command, output window on, no prompt.
    EXPECT_EQ(t.command(), "");
    EXPECT_TRUE(t.m_useOutputWindow);
    EXPECT_FALSE(t.m_promptForArguments);
}

TEST(ToolsList, MenuIdentifiersFollowThePositionWithinTheRange)
{
    // The range 100 to 101 holds only two identifiers for three tools.
    CToolsCmds tools(kToolsKey, 100, 101);
    for (const char *name : {"A", "B", "C"})
        tools.commands().push_back(tool(name, "true"));
    // The identifier is the start of the range plus the position: index 1 gives 101.
    EXPECT_EQ(tools.commandId(1), 101);
    // Index 2 would need 102, which lies past the end of the range, so it gets -1.
    EXPECT_EQ(tools.commandId(2), -1); // beyond the range
    EXPECT_EQ(tools.indexOfCommandId(100), 0);
    EXPECT_EQ(tools.indexOfCommandId(102), -1);
    // An edited copy stands for the same tool; a new tool is another.
    const CToolsCmd copy = tools.commands()[1];
    // Identity travels with a copy of the tool, so the copy still finds position 1; a newly made
    // tool has an identity no entry in the list shares.
    EXPECT_EQ(tools.indexOf(copy.identity()), 1);
    EXPECT_EQ(tools.indexOf(CToolsCmd().identity()), -1);
}

// Jobs are looked up by tool identity, not list position, so reordering or deleting tools cannot
// hand one tool's job to another.
TEST(ToolJobs, JobsStayWithTheirToolsWhenTheListIsReorderedOrCutWhileOneRuns)
{
    CToolsCmds tools(kToolsKey, 33123, 33222);
    for (const char *name : {"A", "B", "C"})
        tools.commands().push_back(tool(name, "sleep"));
    const int a = tools.commands()[0].identity();
    const int b = tools.commands()[1].identity();
    const int c = tools.commands()[2].identity();

    CToolJobs jobs;
    // job(b) gives the job belonging to identity b, making it on first use.
    CRunJob &running = jobs.job(b);
    running.setSpawner(ztest::binDir() + "/spindle");
    running.prepare({});
    running.commandLine = "sleep 30";
    ASSERT_EQ(running.start(), RunStart::Started);
    jobs.job(c); // C has run before and is idle

    // Reorder (B first), then delete A and the running B itself.
    std::swap(tools.commands()[0], tools.commands()[1]);
    EXPECT_EQ(tools.indexOf(b), 0);
    EXPECT_TRUE(jobs.isRunning(b));
    EXPECT_FALSE(jobs.isRunning(c));
    // A tool that never ran has no job at all.
    EXPECT_EQ(jobs.find(a), nullptr);
    tools.commands().erase(tools.commands().begin(), tools.commands().begin() + 2);
    EXPECT_EQ(tools.indexOf(c), 0);

    // The running job of the deleted tool is kept until it has ended; the idle one of C stays.
    EXPECT_TRUE(jobs.prune(tools).empty());
    EXPECT_EQ(jobs.find(b), &running);
    EXPECT_NE(jobs.find(c), nullptr);
    running.requestStop();
    running.wait();
    // Once the job has ended, prune drops it and returns the identities it removed; C's idle job
    // stays because C is still in the list.
    EXPECT_EQ(jobs.prune(tools), std::vector<int>{b});
    EXPECT_EQ(jobs.find(b), nullptr);
    EXPECT_NE(jobs.find(c), nullptr);
    EXPECT_FALSE(jobs.anyRunning());
}

TEST(ToolsCheck, BlankEntriesAndMissingCommandsMakeOneQuestion)
{
    CToolsCmds tools(kToolsKey, 33123, 33222);
    tools.commands() = {tool("", "true"), tool("Fine", "sh"), tool("Lost", "no-such-program-here")};
    // The blank menu text and the command that cannot be found give one finding each; "sh" is
    // found and gives none.
    const std::vector<std::string> findings = toolsFindings(tools);
    EXPECT_EQ(findings, (std::vector<std::string>{
                            "Tools entry 0 is blank and will be removed",
                            "I cannot find the command \"no-such-program-here\" for the menu entry \"Lost\".",
                        }));
    // A single finding is shown as it is, followed by the closing question.
    EXPECT_EQ(findingsQuestion({findings[0]}), findings[0] + "\n\nDo you want to change this?");
    // With no findings there is no question to ask.
    EXPECT_EQ(findingsQuestion({}), "");

    // Eleven findings: nine listed, then "more..." once.
    std::vector<std::string> eleven;
    for (int i = 0; i < 11; ++i)
        eleven.push_back("F" + std::to_string(i));
    // Several findings get a heading line and the plural closing question; past nine, only the
    // first nine are listed, then "more..." once.
    EXPECT_EQ(findingsQuestion(eleven), "The following items look kind of funny...\n\nF0\nF1\nF2\nF3\nF4\nF5\nF6\nF7\nF8"
                                        "\nmore...\n\nDo you want to change any them?");
}
