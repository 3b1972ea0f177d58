/*
 * These tests cover the search settings: history lists capped at twenty, flag bits derived from
 * the options, and saving and loading through the registry key kKey. Each history list is stored
 * as numbered values, and the store fixture reopens the data from disk between writing and
 * reading.
 */
#include "search/FindSettings.h"
#include "search/FindText.h"

#include "base/RegKey.h"
#include "support/SettingsFixture.h"

#include <gtest/gtest.h>

using namespace zephyrum;

namespace {

const char *const kKey = "Software\\Quintelle\\Zephyrum\\Search";

std::vector<std::string> numbered(const char *prefix, int count)
{
    std::vector<std::string> out;
    for (int i = 1; i <= count; ++i)
        out.push_back(std::string(prefix) + std::to_string(i));
    return out;
}

} // namespace

// An entry already in the list moves to the front. A new one is put in front, and the oldest drops
// off, so the size stays 20.
TEST(FindSettings, AddToHistoryMovesToTheHeadAndKeepsTwenty)
{
    std::vector<std::string> list = numbered("t", 20);
    AddToHistory(list, "t5");
    EXPECT_EQ(list.size(), 20u);
    EXPECT_EQ(list.front(), "t5");
    AddToHistory(list, "T5"); // compared exactly
    EXPECT_EQ(list.size(), 20u);
    EXPECT_EQ(list[0], "T5");
    EXPECT_EQ(list[1], "t5");
    EXPECT_EQ(list.back(), "t19"); // the oldest, t20, went
}

TEST(FindSettings, FlagsFollowTheOptions)
{
    CFindSettings s(kKey);
    // By default case is ignored. FIND_DOWN follows the argument, not the down field, which is
    // still true in the second call.
    EXPECT_EQ(s.flags(true), FIND_IGNORECASE | FIND_DOWN);
    s.matchCase = true;
    s.wholeWord = true;
    s.regex = true;
    EXPECT_EQ(s.flags(false), FIND_WHOLEWORD | FIND_REGEX);
}

class FindSettingsStore : public SettingsFixture {};

TEST_F(FindSettingsStore, SavesAndLoadsEveryValue)
{
    CFindSettings s(kKey);
    // Load reports false when the key holds nothing.
    EXPECT_FALSE(s.Load()); // nothing stored yet: the defaults stay
    EXPECT_TRUE(s.down);
    // 25 entries are written, but only the first 20 come back on Load.
    s.findHistory = numbered("find", 25);
    s.replaceHistory = {"r1"};
    s.folderHistory = {"/a", "/b"};
    s.matchCase = s.keepCase = s.subfolders = true;
    s.down = false;
    ASSERT_TRUE(s.Save());
    reopenFromDisk();

    CFindSettings t(kKey);
    ASSERT_TRUE(t.Load());
    EXPECT_EQ(t.findHistory, numbered("find", 20));
    EXPECT_EQ(t.replaceHistory, s.replaceHistory);
    EXPECT_EQ(t.folderHistory, s.folderHistory);
    EXPECT_TRUE(t.fileTypeHistory.empty());
    EXPECT_TRUE(t.matchCase && t.keepCase && t.subfolders);
    EXPECT_FALSE(t.down || t.regex || t.wholeWord || t.addFolders);

    // A shorter list leaves no old tail behind; reading stops at the first missing number.
    t.findHistory = {"only"};
    ASSERT_TRUE(t.Save());
    {
        CRegKey key;
        ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, kKey, KEY_ALL_ACCESS));
        // Replace1 holds "r1" and Replace2 is absent, so Replace3 is never read.
        key.SetString("Replace3", "after a gap");
    }
    CFindSettings u(kKey);
    ASSERT_TRUE(u.Load());
    EXPECT_EQ(u.findHistory, std::vector<std::string>{"only"});
    EXPECT_EQ(u.replaceHistory, std::vector<std::string>{"r1"});
}
