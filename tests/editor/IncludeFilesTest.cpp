// Files named on a line, found beside the document, in the project, then along the include lists.
#include "editor/IncludeFiles.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace zephyrum;

TEST(IncludeFiles, LinesSplitAtQuotesAndBrackets)
{
    struct Case {
        const char *line;
        std::vector<std::string> tokens;
    } const cases[] = {
        {"#include \"a.h\"", {"#include ", "a.h"}},
        {"#include <a.h>", {"#include ", "a.h"}},
        {"\"a.h\" \"b.h\"", {"a.h", " ", "b.h"}},
        {"\"a.h\" <b.h>", {"a.h", " ", "b.h"}},
        {"#include <a.h> // \"b.h\"", {"#include ", "a.h", " // ", "b.h"}},
        {"plain.txt", {"plain.txt"}},
        {"\"\"<>", {}},
        {"", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(includeTokens(c.line), c.tokens) << c.line;
}

TEST(IncludeFiles, SearchOrderAndOnlyRegularFiles)
{
    ztest::TempDir dir;
    namespace fs = std::filesystem;
    for (const char *folder : {"doc", "proj", "inc1", "inc2", "doc/folder.h"})
        fs::create_directories(dir.path() / folder);
    for (const char *file : {"doc/util.h", "proj/util.h", "proj/proj.h", "proj/folder.h", "inc1/stdio.h",
                             "inc2/stdio.h", "inc2/cpath.h", "inc2/sub/deep.h"}) {
        fs::create_directories((dir.path() / file).parent_path());
        dir.write(file, "x");
    }
    const std::string root = dir.path().string();
    IncludeSearch search;
    search.folders = {root + "/doc", "", root + "/proj"};
    search.pathLists = {"::" + root + "/nowhere:" + root + "/inc1", root + "/inc2"};

    struct Case {
        const char *line;
        std::vector<std::string> found; // below the fixture's root
    } const cases[] = {
        {"#include \"util.h\"", {"/doc/util.h"}},      // beside the document before the project
        {"#include \"proj.h\"", {"/proj/proj.h"}},
        {"#include <stdio.h>", {"/inc1/stdio.h"}},     // the first list before the second
        {"#include <cpath.h>", {"/inc2/cpath.h"}},
        {"#include <sub/deep.h>", {"/inc2/sub/deep.h"}},
        {"#include \"folder.h\"", {"/proj/folder.h"}}, // a folder of that name does not count
        {"#include \"doc\"", {}},
        {"#include \"missing.h\"", {}},
        {"  proj.h  ", {"/proj/proj.h"}},             // a bare name, blanks trimmed
        {"\"util.h\" <stdio.h> \"util.h\"", {"/doc/util.h", "/inc1/stdio.h"}}, // each file once
    };
    for (const Case &c : cases) {
        std::vector<std::string> found;
        for (const IncludeEntry &e : includeEntries(c.line, search))
            found.push_back(e.path.substr(root.size()));
        EXPECT_EQ(found, c.found) << c.line;
    }
    const std::vector<IncludeEntry> names = includeEntries("#include < stdio.h >", search);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].name, "stdio.h");

    // Twelve files named on one line give nine entries.
    std::string twelve;
    for (int i = 0; i < 12; ++i)
        twelve += "\"" + dir.write("doc/f" + std::to_string(i) + ".h", "x") + "\" ";
    EXPECT_EQ(includeEntries(twelve, search).size(), kMaxIncludeEntries);
}
