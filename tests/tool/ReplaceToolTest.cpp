/*
 * Runs zephyrum-tool replace over real files: case-insensitive whole-word replacement that keeps
 * the case, regex replacement with group references, dry runs and bad arguments. Unreadable inputs
 * are reported on stderr while the other files are still processed.
 */
#include "support/RunTool.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using ztest::runTool;

TEST(ReplaceTool, ReplacesInEveryFileAndKeepsTheLineEnds)
{
    ztest::TempDir dir;
    std::filesystem::create_directories(dir.file("src/folder"));
    const std::string dos = dir.write("src/a.txt", "Foo foo\r\nfood FOO\r\n");
    const std::string unix = dir.write("src/b.txt", "no match\n");
    const std::string missing = dir.file("src/missing.txt");

    // -iw matches "foo" in any case as a whole word only, so "food" is left alone; --keep-case
    // turns "Foo" into "Bar", "foo" into "bar" and "FOO" into "BAR", 3 replacements. The missing
    // file and the folder make the status 1.
    ztest::ToolResult r =
        runTool({"replace", "-iw", "--keep-case", "foo", "bar", dos, missing, unix, dir.file("src/folder")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, dos + ": 3 replacements\n" + unix + ": 0 replacements\n");
    EXPECT_NE(r.err.find(missing + "\": No such file or directory"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(dir.file("src/folder") + "\": Is a directory"), std::string::npos) << r.err;
    EXPECT_EQ(ztest::readFile(dos), "Bar bar\r\nfood BAR\r\n");
    EXPECT_EQ(ztest::readFile(unix), "no match\n");
}

TEST(ReplaceTool, RegexGroupsDryRunAndBadPatterns)
{
    ztest::TempDir dir;
    const std::string file = dir.write("f.txt", "x=1\ny=2\n");
    // --dry-run reports the count, here 2, but leaves the file as it was.
    ztest::ToolResult r = runTool({"replace", "--dry-run", "-E", "(\\w)=(\\d)", "$2=$1", file});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, file + ": 2 replacements\n");
    EXPECT_EQ(ztest::readFile(file), "x=1\ny=2\n");

    // $2 and $1 swap the two groups, so "x=1" becomes "1=x".
    r = runTool({"replace", "-E", "(\\w)=(\\d)", "$2=$1", file});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ztest::readFile(file), "1=x\n2=y\n");

    // An unbalanced pattern exits with status 2, and the regex error names its offset.
    r = runTool({"replace", "-E", "a(b", "c", file});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("missing closing parenthesis at offset 3"), std::string::npos) << r.err;
    EXPECT_EQ(runTool({"replace", "a", file}).status, 2);
    EXPECT_EQ(runTool({"replace", "-q", "a", "b", file}).status, 2);
}

} // namespace
