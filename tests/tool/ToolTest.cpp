/*
 * Runs zephyrum-tool's general commands on temporary files: info and convert with their line ends,
 * read-only and non-regular files, help and version, and the language list. Status 0 means
 * success, 1 a file that couldn't be read or written, and 2 bad usage. A failing file doesn't stop
 * the others from being handled.
 */
#include "support/TestPaths.h"
#include "support/RunTool.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>


namespace {

using ztest::runTool;
using Result = ztest::ToolResult;

TEST(Tool, InfoReportsEveryFileAndFailsForTheUnreadable)
{
    ztest::TempDir dir;
    const std::string dos = dir.write("dos.txt", "a\r\nb\r\n");
    const std::string mac = dir.write("mac.txt", "a\rb\rc");
    std::filesystem::create_directory(dir.file("folder"));
    Result r = runTool({"info", dos, dir.file("missing.txt"), mac, dir.file("folder")});
    EXPECT_EQ(r.status, 1);
    // A last line without a line end still counts, so "a\rb\rc" is 3 lines.
    EXPECT_EQ(r.out, "\"" + dos + "\" (DOS file) 2 lines\n\"" + mac + "\" (Mac file) 3 lines\n");
    EXPECT_NE(r.err.find(dir.file("missing.txt") + "\": No such file or directory"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(dir.file("folder") + "\": Is a directory"), std::string::npos) << r.err;
}

TEST(Tool, ConvertRewritesTheLineEnds)
{
    ztest::TempDir dir;
    const std::string file = dir.write("f.txt", "one\ntwo\r\nthree");
    // Converting to DOS also ends the last line, and turns the mixed "\n" and "\r\n" alike into
    // "\r\n".
    Result r = runTool({"convert", "--to", "dos", file, dir.file("out.txt")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ztest::readFile(dir.file("out.txt")), "one\r\ntwo\r\nthree\r\n");
    // With no OUTPUT the file is rewritten in place.
    r = runTool({"convert", "--to", "mac", file});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ztest::readFile(file), "one\rtwo\rthree\r");
    // An unknown line-end kind is a usage error and leaves the file untouched.
    r = runTool({"convert", "--to", "ebcdic", file});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(ztest::readFile(file), "one\rtwo\rthree\r");
    r = runTool({"convert", "--to", "unix", file, dir.file("no/such/folder/out.txt")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("No such file or directory"), std::string::npos) << r.err;
}

TEST(Tool, ConvertRefusesAFileTheUserMayNotWrite)
{
    ztest::TempDir dir;
    const std::string file = dir.write("f.txt", "one\ntwo\n");
    // 0444 takes away every write permission; the tool must refuse the file and keep its content.
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    const Result r = runTool({"convert", "--to", "dos", file});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("\"" + file + "\": The file is read-only"), std::string::npos) << r.err;
    EXPECT_EQ(ztest::readFile(file), "one\ntwo\n");
}

TEST(Tool, AFifoFailsAtOnceAndAFileOfReportedSizeZeroIsReadToItsEnd)
{
    ztest::TempDir dir;
    const std::string fifo = dir.file("pipe.txt");
    // A FIFO with a text file's name; each command must reject it as not a regular file.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening the FIFO for reading would wait for a writer that never comes.
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"info", fifo},
          {"convert", "--to", "dos", fifo, dir.file("out.txt")},
          {"highlight", "--syntax-dir", ztest::sourceDir() + "/syntax", fifo}}) {
        Result r = runTool(args);
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_NE(r.err.find(fifo + "\": Not a regular file"), std::string::npos) << r.err;
    }

    // /proc files report a size of 0 yet have content, so reading must go on to the end of the
    // data rather than stop at the reported size; the copy starts with "Name:".
    Result r = runTool({"convert", "--to", "unix", "/proc/self/status", dir.file("status.txt")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ztest::readFile(dir.file("status.txt")).rfind("Name:", 0), 0u);
}

TEST(Tool, HelpListsTheCommands)
{
    Result r = runTool({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("info FILE..."), std::string::npos);
    EXPECT_NE(r.out.find("convert --to unix|dos|mac FILE [OUTPUT]"), std::string::npos);
    // An unknown command is a usage error.
    EXPECT_EQ(runTool({"frobnicate"}).status, 2);
    r = runTool({"--version"});
    EXPECT_EQ(r.status, 0);
    // ZEPHYRUM_VERSION is a string literal macro, pasted into the expected text.
    EXPECT_EQ(r.out, "zephyrum-tool " ZEPHYRUM_VERSION "\n");
}

// The shell completion of --language reads this list; the shipped folder holds C with .c.
TEST(Tool, LanguagesListsNamesAndExtensions)
{
    const std::string shipped = ztest::sourceDir() + "/syntax";
    Result r = runTool({"languages", "--syntax-dir", shipped});
    EXPECT_EQ(r.status, 0) << r.err;
    // A newline put in front lets the first output line match the same "\nC\t..." form as the
    // others, each line being a name, a tab, then the extensions.
    EXPECT_NE(("\n" + r.out).find("\nC\t.c .i\n"), std::string::npos) << r.out;
    // --names lists names only, so no tab appears anywhere.
    r = runTool({"languages", "--names", "--syntax-dir", shipped});
    EXPECT_NE(r.out.find("\nC++\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find('\t'), std::string::npos);
    EXPECT_EQ(runTool({"languages", "--syntax-dir", "/nonexistent"}).status, 1);
    EXPECT_EQ(runTool({"languages", "--bogus"}).status, 2);
}

} // namespace
