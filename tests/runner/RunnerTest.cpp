// The process runner against real commands run through the built spindle.
#include "runner/Launch.h"
#include "runner/OutputLine.h"
#include "runner/ProgramSearch.h"
#include "runner/RunJob.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <thread>

using namespace zephyrum;

namespace {

// Path of the built spindle helper that each job runs its commands through.
std::string spindle() { return ztest::binDir() + "/spindle"; }

// Whether any process runs with `marker` in its command line.
bool processRuns(const std::string &marker)
{
    // Lists the command line of every process, without a header line.
    FILE *ps = popen("ps -eo args=", "r");
    std::string all;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, ps))
        all.append(buf, n);
    pclose(ps);
    std::size_t at = 0;
    // Tries each place where the marker occurs and cuts out the whole line that contains it.
    while ((at = all.find(marker, at)) != std::string::npos) {
        std::size_t lineStart = all.rfind('\n', at);
        // A match on the first line has no newline before it, so the line starts at 0; a match on
        // the last line runs to the end of the text.
        std::string line = all.substr(lineStart == std::string::npos ? 0 : lineStart + 1,
                                      all.find('\n', at) - (lineStart == std::string::npos ? 0 : lineStart + 1));
        // Lines belonging to the ps command itself are not counted as a match.
        if (line.find("ps -eo") == std::string::npos)
            return true;
        // Moves past this match so the search cannot find the same place again.
        at += marker.size();
    }
    return false;
}

// What one command run produced: all of its captured output and the result of starting it.
struct CommandRun {
    std::string out;
    RunStart start;
};

// Runs `command`; with `stopWhen`, requests Stop once that text has arrived (at once when empty).
CommandRun runCommand(const std::string &command, const std::string &folder = {}, const char *stopWhen = nullptr)
{
    CRunJob job;
    job.setSpawner(spindle());
    job.prepare({});
    job.commandLine = command;
    job.startFolder = folder;
    // The output starts empty; the start result is kept so callers can tell a refused start from a
    // run.
    CommandRun run{{}, job.start()};
    if (run.start != RunStart::Started)
        return run;
    while (job.isRunning()) {
        run.out += job.queue()->take();
        // An empty stopWhen matches at once, because finding an empty string in any text succeeds.
        if (stopWhen && run.out.find(stopWhen) != std::string::npos)
            job.requestStop();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Output posted after isRunning turned false is still waiting in the queue, so it is drained
    // once more after wait.
    job.wait();
    while (!job.queue()->empty())
        run.out += job.queue()->take();
    return run;
}

// Returns the last line without its newline. Example: "a\nb\n" has end 3, the newline before it at
// 1, so the result is "b"; empty text gives "".
std::string lastLine(const std::string &text)
{
    std::size_t end = text.size() - (text.empty() || text.back() != '\n' ? 0 : 1);
    std::size_t start = text.rfind('\n', end == 0 ? 0 : end - 1);
    return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1));
}

} // namespace

// Every run must end with a closing line that states how the command ended and how long it took.
TEST(Runner, CommandsEndWithTheirStatus)
{
    const struct {
        const char *command;
        const char *output; // expected in the output
        const char *last;   // the start of the last line
    } cases[] = {
        {"printf 'one\\n'; echo two >&2", "one\ntwo\n", "Finished (took "},
        {"read x; echo \"got:$x:\"", "got::\n", "Finished (took "}, // standard input is empty, never a hang
        {"echo \"x y\" 'a\"b'", "x y a\"b\n", "Finished (took "},
        {"exit 3", "", "Failed with exit status 3 (took "},
        {"no_such_program_zq 2>&1", "not found", "Failed with exit status 127 (took "},
        {"kill -SEGV $$", "", "Ended by signal 11"},
        {"(sleep 4712 &); echo started", "started\n", "Finished (took "}, // the helper left behind goes
    };
    for (const auto &c : cases) {
        CommandRun run = runCommand(c.command);
        ASSERT_EQ(run.start, RunStart::Started);
        EXPECT_NE(run.out.find(c.output), std::string::npos) << c.command << "\n" << run.out;
        // rfind with position 0 only matches at the start, so this checks the last line begins
        // with the expected text.
        EXPECT_EQ(lastLine(run.out).rfind(c.last, 0), 0u) << c.command << "\n" << run.out;
    }
    // The background sleep started by the last case must not outlive its run.
    EXPECT_FALSE(processRuns("sleep 4712"));
}

TEST(Runner, FloodWithoutLineEndsArrivesWhole)
{
    // Three million bytes in a single line with no newline anywhere, testing that none are lost.
    CommandRun run = runCommand("head -c 3000000 /dev/zero | tr '\\0' x");
    ASSERT_EQ(run.start, RunStart::Started);
    EXPECT_EQ(run.out.find_first_not_of('x'), 3000000u);
    // A newline is put before the closing status, so it starts a line of its own even though the
    // output did not end with one.
    EXPECT_EQ(run.out.substr(3000000, 16), "\nFinished (took "); // the closing line is a line of its own
}

// Each marker number is unique, so processRuns can only see processes left behind by these cases.
TEST(Runner, StopEndsTheWholeCommandAtEveryStage)
{
    const struct {
        const char *command;
        const char *stopWhen;
    } cases[] = {
        {"sleep 4713", ""},                                       // silent
        {"echo go; sleep 4714 & sleep 4715; wait", "go\n"},       // children holding the pipe
        {"echo go; yes flood-4716", "flood-4716"},                // flooding
        {"trap '' TERM; echo go; sleep 4717", "go\n"},            // ignoring the polite request
    };
    for (const auto &c : cases) {
        CommandRun run = runCommand(c.command, {}, c.stopWhen);
        ASSERT_EQ(run.start, RunStart::Started);
        EXPECT_EQ(lastLine(run.out), "Stopped") << c.command;
    }
    // Stop must have ended every process of each command, including background children and the
    // one that ignores TERM.
    for (const char *marker : {"sleep 4713", "sleep 4714", "sleep 4715", "flood-4716", "sleep 4717"})
        EXPECT_FALSE(processRuns(marker)) << marker;
}

TEST(Runner, RunsInItsFolderOrNotAtAll)
{
    ztest::TempDir dir;
    std::filesystem::create_directory(dir.path() / "with blank");
    const std::string folder = (dir.path() / "with blank").string();
    CommandRun run = runCommand("pwd", folder);
    // pwd's first line must be the requested folder, blank in its name included.
    EXPECT_EQ(run.out.rfind(folder + "\n", 0), 0u) << run.out;

    // A folder that does not exist is refused before anything runs.
    EXPECT_EQ(runCommand("pwd", dir.file("missing")).start, RunStart::NoFolder);

    CRunJob job;
    job.commandLine = "true";
    job.setSpawner(dir.file("spindle")); // not there
    EXPECT_EQ(job.start(), RunStart::NoSpawner);
    // A bare name is refused, because the spawner is not searched for on PATH or in the current
    // folder.
    job.setSpawner("spindle"); // never looked up through PATH or the current folder
    EXPECT_EQ(job.start(), RunStart::NoSpawner);
    job.setSpawner(spindle());
    // A command line of 200000 characters is refused at start instead of being run.
    job.commandLine = std::string(200000, 'x');
    EXPECT_EQ(job.start(), RunStart::CommandTooLong);
}

TEST(Runner, QueueIsSharedAndNotifiesOncePerBatch)
{
    int notified = 0;
    // The callback counts notifications, so the test can see when the queue tells its taker there
    // is new text.
    auto queue = std::make_shared<COutputQueue>([&] { ++notified; });
    queue->post("a");
    queue->post("b");
    queue->post("");
    // Three posts before any take produce only one notification.
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(queue->take(1), "a"); // a partial take leaves the rest for the taker to fetch
    queue->post("c");
    // After a partial take no new notification comes, since text is still waiting to be fetched.
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(queue->take(), "bc");
    queue->post("d");
    // Once the queue has been emptied by a full take, the next post notifies again.
    EXPECT_EQ(notified, 2);
    EXPECT_EQ(queue->take(), "d");
    // A text longer than the taker wants comes in slices.
    queue->post(std::string(4000, 'x') + "yz");
    // A take of 3000 returns exactly 3000 characters; the next take returns the remaining 1000
    // plus "yz".
    EXPECT_EQ(queue->take(3000).size(), 3000u);
    EXPECT_EQ(queue->take(3000), std::string(1000, 'x') + "yz");
    EXPECT_TRUE(queue->empty());

    CRunJob job;
    auto first = job.prepare({});
    auto second = job.prepare({});
    // Each prepare gives a new queue, while one handed out before stays usable for whoever still
    // holds it.
    EXPECT_NE(first, second);
    first->post("still usable");
    EXPECT_EQ(first->take(), "still usable");
}

TEST(Runner, FindProgramWalksThePath)
{
    ztest::TempDir dir;
    std::filesystem::create_directories(dir.path() / "b");
    const std::string tool = dir.write("b/tool-zq", "#!/bin/sh\necho hi\n");
    chmod(tool.c_str(), 0755);
    dir.write("b/plain-zq", "not executable");
    // The search path has a folder a that does not exist, then an empty entry, then folder b.
    const std::string path = dir.file("a") + "::" + dir.file("b");
    // The blanks around the name are ignored, and the empty entry does not end the search before
    // b.
    EXPECT_EQ(FindProgram("  tool-zq ", path.c_str()), tool); // an empty entry does not end the walk
    // A file that is not executable is never reported as found.
    EXPECT_EQ(FindProgram("plain-zq", path.c_str()), "");
    // A name containing a slash is resolved against the given folder rather than the search path.
    EXPECT_EQ(FindProgram("b/tool-zq", path.c_str(), dir.path().string()), tool);
    EXPECT_EQ(FindProgram("", path.c_str()), "");
    EXPECT_TRUE(IsConsoleProgram("tool-zq", path.c_str()));
    EXPECT_TRUE(IsConsoleProgram("sh"));
    EXPECT_FALSE(IsConsoleProgram("plain-zq", path.c_str()));
    const std::string editor = ztest::binDir() + "/zephyrum";
    // The editor binary may be absent from the build folder, so this check only runs when it
    // exists.
    if (std::filesystem::exists(editor)) {
        EXPECT_FALSE(IsConsoleProgram(editor)) << "the editor is a window program";
    }
}

TEST(Runner, OutputLinesGiveFileAndLine)
{
    const struct {
        const char *file;
        const char *line;
        const char *text;
        const char *wantFile; // nullptr: does not parse
        int wantLine;
    } cases[] = {
        {"(.*)\\(", "\\((\\d*)", "src\\main.c(12): error", "src\\main.c", 12},
        {"(.*)\\(", "\\(([\\d,.]*)", "f(1,234)", "f", 1234},
        {"(.*)\\(", "\\(([\\d,.]*)", "f(12.5)", "f", 12},
        {"(.*)\\(", "\\(([\\d,.]*)", "f(12,34)", nullptr, 0},
        {kFindFilePattern, kFindLinePattern, "/opt/Program Files (x86)/a.c (7): x = (3): y", "/opt/Program Files (x86)/a.c", 7},
        {kFindFilePattern, kFindLinePattern, "/tmp/a b/c.txt (42): \n", "/tmp/a b/c.txt", 42},
        {kFindFilePattern, kFindLinePattern, "Searching '/tmp'...", nullptr, 0},
        {"", kFindLinePattern, "/a (1): x", nullptr, 0},
    };
    for (const auto &c : cases) {
        auto ref = parseOutputLine(c.file, c.line, c.text);
        if (!c.wantFile) {
            EXPECT_FALSE(ref) << c.text;
            continue;
        }
        ASSERT_TRUE(ref) << c.text;
        EXPECT_EQ(ref->file, c.wantFile);
        EXPECT_EQ(ref->line, c.wantLine);
    }
}

TEST(Runner, LaunchChoosesTheWayAndSaysWhatWentWrong)
{
    ztest::TempDir dir;
    EXPECT_EQ(planLaunch("sh", true, {}).way, LaunchWay::Captured);
    EXPECT_EQ(planLaunch("sh", false, {}).way, LaunchWay::Terminal);
    // Failure 2 is a program that cannot be found; failure 3 is a start folder that does not
    // exist.
    EXPECT_EQ(planLaunch("no-such-program-zq", true, {}).failure, 2);
    EXPECT_EQ(planLaunch("sh", true, dir.file("missing")).failure, 3);
    const std::string editor = ztest::binDir() + "/zephyrum";
    if (std::filesystem::exists(editor)) {
        EXPECT_EQ(planLaunch(editor, true, {}).way, LaunchWay::Detached); // even with the Output window on
    }

    // A detached program runs in its folder and leaves nothing for the editor to reap.
    LaunchPlan plan = planLaunch("sh", false, {});
    // The way is forced to Detached so a plain shell exercises that path.
    plan.way = LaunchWay::Detached;
    ASSERT_EQ(startUncaptured(plan, "-c 'pwd > here.txt'", dir.path().string(), false), 0);
    const std::string here = dir.file("here.txt");
    // Waits up to 500 times 10 ms for the detached shell to write its file.
    for (int i = 0; i < 500 && ztest::readFile(here).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(ztest::readFile(here), dir.path().string() + "\n");
    EXPECT_EQ(startUncaptured(plan, "", dir.file("missing"), false), 3);

    // Failure 2 names the missing file, and an empty path is shown as "()".
    EXPECT_EQ(launchProblemText(2, "Build", "mk", ""), "Problem with Project command \"Build\"\nCan't find the file \"mk\"\n()");
    EXPECT_EQ(launchProblemText(3, "Build", "mk", "/x/mk"),
              "Problem with Project command \"Build\"\nThe specified path was not found.\n(/x/mk)");
    EXPECT_EQ(launchProblemText(11, "Build", "mk", "/x/mk"),
              "Problem with Project command \"Build\"\nThe executable file \"mk\" is bad.\n(/x/mk)");
    // A code without a specific message, such as 5, gets the general wording.
    EXPECT_EQ(launchProblemText(5, "Build", "mk", "/x/mk"),
              "Problem with Project command \"Build\"\nSomething is wrong with \"mk\"\n(/x/mk)");
}
