// The browse dialog's own texts: typed names, new directory names, the delete question, filters.
#include "ftp/FtpBrowseNames.h"

#include <gtest/gtest.h>

using namespace zephyrum;
using Names = std::vector<std::string>;

// Unquoted text becomes one name, trimmed at both ends but keeping its inner blanks. Quoted names
// are split apart, and an unclosed quote takes the rest of the text. Join quotes every name, so
// splitting a joined list gives the list back.
TEST(FtpBrowseNames, NamesWithBlanksSurviveQuotedOrNot)
{
    const std::pair<const char *, Names> cases[] = {
        {"my file.txt", {"my file.txt"}},
        {"  padded name  ", {"padded name"}},
        {"\"a b.txt\" \"c.txt\"", {"a b.txt", "c.txt"}},
        {"\"a b.txt\" plain.txt \"x  y\"", {"a b.txt", "plain.txt", "x  y"}},
        {"\"unclosed name", {"unclosed name"}},
        {"", {}},
    };
    for (const auto &[text, names] : cases)
        EXPECT_EQ(SplitFtpFileNames(text), names) << text;
    for (const Names &names : {Names{"one two.txt"}, Names{"a b", "c"}})
        EXPECT_EQ(SplitFtpFileNames(JoinFtpFileNames(names)), names);
    EXPECT_EQ(JoinFtpFileNames({"a", "b c"}), "\"a\" \"b c\"");
}

// A plain file called NewDirectory does not take the name. Among directories, the bare name and
// the numbers 1 and 3 are in use, so the first free number, 2, is chosen.
TEST(FtpBrowseNames, NewDirectoryTakesTheFirstFreeNumber)
{
    auto dir = [](const char *name) {
        CFtpFileInfo e;
        e.m_name = name;
        e.m_directory = true;
        return e;
    };
    CFtpFileInfo file;
    file.m_name = "NewDirectory";
    EXPECT_EQ(NewFtpDirectoryName({file}), "NewDirectory");
    EXPECT_EQ(NewFtpDirectoryName({dir("NewDirectory"), dir("NewDirectory1"), dir("NewDirectory3")}), "NewDirectory2");
}

// Eleven files list only the first ten, then "...". One directory takes the singular wording; two
// directories plus files take the plural and add the files after them.
TEST(FtpBrowseNames, DeleteQuestion)
{
    Names eleven;
    for (int i = 0; i < 11; ++i)
        eleven.push_back("f" + std::to_string(i));
    const std::string listed = "   f0\n   f1\n   f2\n   f3\n   f4\n   f5\n   f6\n   f7\n   f8\n   f9\n...";
    EXPECT_EQ(FtpDeleteQuestion({}, eleven), "This will permanently delete the files...\n" + listed + "\n\nDelete?");
    EXPECT_EQ(FtpDeleteQuestion({"d"}, {}),
              "This will permanently delete the directory...\n   d\n\nand all its files and sub-directories.\n\nDelete?");
    EXPECT_EQ(FtpDeleteQuestion({"d", "e"}, {"x"}),
              "This will permanently delete the directories...\n   d\n   e\n\nand all their files and sub-directories,"
              "\nplus the files...\n   x\n\nDelete?");
}

// Filters are ';'-separated wildcards, and an empty filter matches everything. Each rwx triple
// maps to one octal digit, as in "-rwxr-x---" giving 0750; in "drwsr-xr-t", s and t count as x and
// add no other bits.
TEST(FtpBrowseNames, FiltersAndPermissions)
{
    EXPECT_TRUE(MatchesFtpFilter("a.c", "*.h;*.c"));
    EXPECT_FALSE(MatchesFtpFilter("a.cpp", "*.h;*.c"));
    EXPECT_TRUE(MatchesFtpFilter("anything", ""));
    EXPECT_TRUE(MatchesFtpFilter("x", "*.*;*"));
    EXPECT_EQ(FtpPermissionMode("-rwxr-x---"), 0750);
    EXPECT_EQ(FtpPermissionMode("drwsr-xr-t"), 0755);
    EXPECT_EQ(FtpPermissionMode("-rw-r--r--"), 0644);
}
