// Find in Files over a small tree on disk.
#include "search/FindInFiles.h"
#include "support/RunTool.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace zephyrum;
using namespace std::string_literals;

namespace {

// The tree holds a.c, b.h, sub/c.c and sub/deep/d.txt. It also has a link sub/loop back to the
// root, which puts a cycle under any walk into subfolders.
class FindInFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_dir.path() / "sub" / "deep");
        m_dir.write("a.c", "int a.b;\nfoo bar\nfoo foo\r\nC:\\temp\n");
        m_dir.write("b.h", "Foo\nfood\n");
        m_dir.write("sub/c.c", "axb\nx foo");
        // The explicit length of 9 keeps the zero byte and the bytes after it; a plain C string
        // would stop at "bin".
        m_dir.write("sub/deep/d.txt", std::string("bin\0foo\xff\n", 9));
        std::filesystem::create_directory_symlink(m_dir.path(), m_dir.path() / "sub" / "loop");
        root = m_dir.path().string();
    }

    // The output with the root folder written as "R".
    std::string find(FindInFilesRequest request, FindInFilesResult *result = nullptr,
                     bool (*keep)(FindOutput) = nullptr)
    {
        // Text is kept only for the kinds that keep accepts, or for all kinds when it is null. The
        // search runs with stop never set.
        std::string out;
        const FindSink sink = [&](FindOutput kind, std::string_view text) {
            if (!keep || keep(kind))
                out += text;
        };
        const std::atomic<bool> stop{false};
        FindInFilesResult r = runFindInFiles(request, sink, stop, root);
        if (result)
            *result = r;
        // Each pass finds the first remaining copy of the root and rewrites it. A root of
        // "/tmp/x1" turns "/tmp/x1/a.c (1)" into "R/a.c (1)".
        for (std::size_t at; (at = out.find(root)) != std::string::npos;)
            out.replace(at, root.size(), "R");
        // Everything from the last "Finished (took " on is dropped, including the timing line.
        std::size_t finished = out.rfind("Finished (took ");
        if (finished != std::string::npos)
            out.erase(finished); // the elapsed time varies
        return out;
    }

    ztest::TempDir m_dir;
    std::string root;
};

// Requests are case-sensitive by default. The folder "." is read against the root given to
// runFindInFiles.
FindInFilesRequest request(const char *text, std::vector<std::string> specs, bool subfolders = false)
{
    FindInFilesRequest r;
    r.findText = text;
    r.matchCase = true;
    r.fileSpecs = std::move(specs);
    r.subfolders = subfolders;
    r.folders = {"."};
    return r;
}

bool resultsOnly(FindOutput kind) { return kind == FindOutput::Result; }

} // namespace

// Both ';' and ',' separate specs. Empty pieces are dropped, but spaces are kept, so "*.c; *.h;;"
// gives "*.c" and " *.h".
TEST(FindInFiles, SplitsFileSpecifications)
{
    EXPECT_EQ(splitFileSpecs("*.c;*.h,*.txt"), (std::vector<std::string>{"*.c", "*.h", "*.txt"}));
    EXPECT_EQ(splitFileSpecs("*.c; *.h;;"), (std::vector<std::string>{"*.c", " *.h"}));
}

TEST_F(FindInFilesTest, OptionsAndSpecifications)
{
    const struct {
        FindInFilesRequest request;
        std::string results;
    } cases[] = {
        {request("a.b", {"*.c"}), "R/a.c (1): int a.b;\n"}, // literal: no "axb"
        {request("C:\\temp", {"*.c"}), "R/a.c (4): C:\\temp\n"},
        {request("foo", {"*.c", "a*"}), "R/a.c (2): foo bar\nR/a.c (3): foo foo\n"}, // once per line and file
        {request("foo", {"*.c", "*.txt"}, true),
         "R/a.c (2): foo bar\nR/a.c (3): foo foo\nR/sub/c.c (2): x foo\nR/sub/deep/d.txt (1): "
         "bin\0foo\xff\n"s}, // binary files are searched as bytes
        {[] { auto r = request("foo", {"*.h"}); r.matchCase = false; return r; }(), "R/b.h (1): Foo\nR/b.h (2): food\n"},
        {[] { auto r = request("foo", {"*.h"}); r.matchCase = false; r.wholeWord = true; return r; }(), "R/b.h (1): Foo\n"},
        {[] { auto r = request("^a.b$", {"*.c"}, true); r.regex = true; return r; }(), "R/sub/c.c (1): axb\n"},
        {[] { auto r = request("b;\\nfoo", {"*.c"}); r.regex = true; return r; }(), ""}, // a match must stay in its line
    };
    // Only Result lines are compared, so headers and counts do not enter the table. The failing
    // pattern labels each mismatch.
    for (const auto &c : cases)
        EXPECT_EQ(find(c.request, nullptr, resultsOnly), c.results) << c.request.findText;
}

// "sub" is read against the root, "" produces no line at all, "missing" is reported and skipped,
// and the absolute root is shown as "R". Without subfolders, sub/c.c is found only through "sub",
// giving 1 + 2 = 3 matches.
TEST_F(FindInFilesTest, FoldersAreWalkedInOrderAndCounted)
{
    auto r = request("foo", {"*.c"});
    r.folders = {"sub", "", "missing", root};
    FindInFilesResult result;
    EXPECT_EQ(find(r, &result),
              "Searching 'sub'...\nR/sub/c.c (2): x foo\nCouldn't find folder 'missing', so skipping...\n"
              "Searching 'R'...\nR/a.c (2): foo bar\nR/a.c (3): foo foo\n3 occurances of 'foo' found\n");
    EXPECT_EQ(result.count, 3);

    // No match line is printed, and the walk into subfolders still finishes despite the sub/loop
    // cycle.
    EXPECT_EQ(find(request("nothing-here", {"*"}, true), &result), "Searching '.'...\nCound find 'nothing-here'\n");
    EXPECT_EQ(result.count, 0); // and the link loop under sub/ ended
}

TEST_F(FindInFilesTest, ProblemsAreReportedAndSkipped)
{
    auto r = request("(unclosed", {"*"});
    r.regex = true;
    FindInFilesResult result;
    // The message for a bad pattern opens the output at position 0, and the result flags it.
    EXPECT_EQ(find(r, &result).rfind("Bad regular expression '(unclosed': ", 0), 0u);
    EXPECT_TRUE(result.badPattern);

    // The link is removed right after its check, so the searches below see the normal tree.
    std::filesystem::create_symlink("knot.c", m_dir.path() / "knot.c"); // opening it fails: a link to itself
    EXPECT_NE(find(request("foo", {"*.c"})).find("Couldn't read file 'R/knot.c' (Too many levels of symbolic links)\n"),
              std::string::npos);
    std::filesystem::remove(m_dir.path() / "knot.c");

    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    chmod((m_dir.path() / "sub" / "deep").c_str(), 0);
    chmod((m_dir.path() / "b.h").c_str(), 0);
    std::string out = find(request("foo", {"*"}, true), &result);
    // The folder gets its mode back before the checks run.
    chmod((m_dir.path() / "sub" / "deep").c_str(), 0755);
    EXPECT_NE(out.find("Couldn't read file 'R/b.h' (Permission denied)\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Couldn't read folder 'R/sub/deep' (Permission denied), so skipping...\n"), std::string::npos);
    EXPECT_NE(out.find("3 occurances of 'foo' found\n"), std::string::npos);
    EXPECT_EQ(result.problems, 2);
}

TEST_F(FindInFilesTest, StopEndsWithStopped)
{
    std::string out;
    std::atomic<bool> stop{false};
    // The sink raises stop on the first text it sees. The search then emits only its header and
    // "Stopped".
    const FindSink sink = [&](FindOutput, std::string_view text) {
        out += text;
        stop = true; // pressed as soon as anything shows
    };
    FindInFilesResult result = runFindInFiles(request("foo", {"*"}, true), sink, stop, root);
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(out, "Searching '.'...\nStopped\n");
}

// The tool is given the same search as grep-style arguments. Its output, with the root rewritten,
// must equal the pane's Result and Count lines.
TEST_F(FindInFilesTest, ToolPrintsThePanesLines)
{
    auto keep = [](FindOutput kind) { return kind == FindOutput::Result || kind == FindOutput::Count; };
    auto r = request("foo", {"*.c", "*.h"}, true);
    r.matchCase = false;
    r.folders = {root};
    std::string pane = find(r, nullptr, keep);
    ztest::ToolResult tool = ztest::runTool({"grep", "-i", "-r", "--include", "*.c,*.h", "foo", root});
    for (std::size_t at; (at = tool.out.find(root)) != std::string::npos;)
        tool.out.replace(at, root.size(), "R");
    EXPECT_EQ(tool.out, pane);
    EXPECT_EQ(tool.status, 0);

    // These are the tool's exit statuses: 1 when nothing is found, and 2 for a bad pattern, a
    // missing folder, the -q option, or no folder argument.
    const struct {
        std::vector<std::string> args;
        int status;
    } statuses[] = {
        {{"grep", "nothing-here", root}, 1},
        {{"grep", "-E", "(", root}, 2},
        {{"grep", "foo", root + "/missing"}, 2},
        {{"grep", "-q", "foo", root}, 2},
        {{"grep", "foo"}, 2},
    };
    for (const auto &s : statuses)
        EXPECT_EQ(ztest::runTool(s.args).status, s.status) << s.args[1];
}
