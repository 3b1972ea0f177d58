/*
 * Checks CRecentFileList, a list of paths with a fixed capacity kept newest first, and the short
 * names it shows for a given current folder.
 */
#include "app/RecentFileList.h"

#include <gtest/gtest.h>

using namespace zephyrum;

TEST(RecentFileList, KeepsNewestFirstWithoutRepeats)
{
    CRecentFileList list(3);
    // Empty and repeated entries are skipped and the list stops at capacity 3, so "/c" is kept and
    // "/d" is dropped.
    list.setEntries({"/a", "", "/b", "/a", "/c", "/d"});
    EXPECT_EQ(list.entries(), (std::vector<std::string>{"/a", "/b", "/c"}));
    // Adding an entry that is already present moves it to the front instead of repeating it.
    list.add("/c");
    EXPECT_EQ(list.entries(), (std::vector<std::string>{"/c", "/a", "/b"}));
    list.add("/e");
    EXPECT_EQ(list.entries(), (std::vector<std::string>{"/e", "/c", "/a"}));
    list.remove("/c");
    EXPECT_EQ(list.entries(), (std::vector<std::string>{"/e", "/a"}));

    CRecentFileList none(0);
    none.add("/x");
    EXPECT_TRUE(none.entries().empty());
}

TEST(RecentFileList, ShortensDisplayNamesToThirtyCharacters)
{
    CRecentFileList list(8);
    list.setEntries({"/home/u/src/main.c", "/home/user/projects/zephyrum/src/app/ui/MainFrame.cpp",
                     "/home/u/short.txt", "/x/averyveryveryveryverylongfilename.txt", "/main.c"});
    // A path under the current folder is shown relative to it; another path is shown whole when it
    // fits in 30 characters; a longer one keeps its first folder and its tail around "/...",
    // exactly 30 here; a lone long file name is shown as it is.
    const struct { size_t index; const char *cwd; const char *shown; } cases[] = {
        {0, "/home/u/src", "main.c"},
        {0, "/home/u/src/", "main.c"},
        {0, "/elsewhere", "/home/u/src/main.c"},
        {1, "/", "/home/.../app/ui/MainFrame.cpp"},
        {2, "/tmp", "/home/u/short.txt"},
        {3, "/tmp", "averyveryveryveryverylongfilename.txt"},
        {4, "/", "main.c"},
    };
    for (const auto &c : cases) {
        const std::string shown = list.displayName(c.index, c.cwd);
        EXPECT_EQ(shown, c.shown) << c.index << " in " << c.cwd;
    }
}
