/*
 * Runs zephyrum-tool project on project files and checks what it prints. One file is saved through
 * CProjectDoc with a heading holding an existing and a missing source; its listing must show each
 * entry's resolved path and mark the missing one. The other is eight raw bytes, which must fail
 * with status 1 and an error naming the version and byte offset, with nothing on stdout.
 */
#include "project/ProjectDoc.h"
#include "support/RunTool.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace zephyrum;

namespace {

TEST(ProjectTool, PrintsCommandsAndTheTreeWithResolvedPaths)
{
    ztest::TempDir dir;
    std::filesystem::create_directories(dir.file("src"));
    const std::string main = dir.write("src/main.c", "int main(void){}\n");
    CProjectDoc doc(dir.file("app.prj"));
    // addHeading returns a pointer to the new heading, and both paths go into it;
    // "/nowhere/gone.h" is listed although no such file exists.
    doc.addFiles(*doc.addHeading(doc.root(), "Sources"), {main, "/nowhere/gone.h"});
    std::string error;
    ASSERT_TRUE(doc.saveFile(dir.file("app.prj"), {}, &error)) << error;

    const ztest::ToolResult r = ztest::runTool({"project", dir.file("app.prj")});
    EXPECT_EQ(r.status, 0) << r.err;
    // The build command "make" with arguments "%n.o" is not set here, so it comes from the new
    // document's defaults.
    for (const std::string &expected :
         {std::string("Project: app\n"), std::string("Version: 2\n"), std::string("  &Build\n    command: make\n"),
          std::string("    arguments: \"%n.o\"\n"), std::string("[Sources]\n"),
          "    main.c  ->  " + main + "\n", std::string("    gone.h  ->  /nowhere/gone.h  (not found)\n")})
        EXPECT_NE(r.out.find(expected), std::string::npos) << expected << "\nin:\n" << r.out;
}

TEST(ProjectTool, ADamagedFileSaysWhatAndWhere)
{
    ztest::TempDir dir;
    const std::string bad = dir.write("bad.prj", std::string("\x07\xB3\x41\xAF\x09\x00\x00\x00", 8));
    const ztest::ToolResult r = ztest::runTool({"project", bad});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("version 9, newer than this program reads (2) (at byte 8)"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
}

} // namespace
