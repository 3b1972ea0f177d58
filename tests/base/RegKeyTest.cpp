/*
 * Exercises CRegKey, a registry-style key API stored in a settings file under the fixture's
 * directory. Each test opens keys below kBase under HKEY_CURRENT_USER, then writes or deletes, and
 * most call reopenFromDisk before reading so the checks cover what the file holds. Failures show
 * as a false return plus a code from GetLastError, and the failed reads tested leave the caller's
 * output untouched. Key and value names match without regard to case, and one test forks a second
 * process to show that separate writers merge their values.
 */
#include "base/RegKey.h"

#include "support/SettingsFixture.h"

#include <clocale>
#include <sys/wait.h>
#include <unistd.h>

using namespace zephyrum;

namespace {

// Root path of every key used here; its parts are separated by backslashes.
const char kBase[] = "Software\\Quintelle\\Zephyrum";

class RegKeyTest : public SettingsFixture {};

TEST_F(RegKeyTest, EveryKindReadsBackAsWrittenFromTheFile)
{
    // These strings look like numbers, separators, escapes, markers or line ends, or hold a NUL or
    // bytes that are not UTF-8. Each must come back byte for byte; the NUL case passes its length
    // of 10 so that the NUL stays in the string.
    const std::string strings[] = {
        "", "hello", "5", "-3", "+7", "0x10", "a,b;c=d", "  padded  ", "@at", "@@", "quote\"s",
        std::string("nul\0inside", 10), "\xff\xfe\x80 not utf-8", "h\xc3\xa9llo", "line\nbreak\r\n",
        "back\\slash/slash", "%25 percent",
    };
    // Covers zero, small values and the 32-bit edges, including values with the top bit set.
    const std::uint32_t numbers[] = {0, 1, 5, 4096, 0x7FFFFFFF, 0x80000000u, 0xFE000000u, 0xFF000000u, 0xFFFFFFFFu};
    // Seventeen bytes starting with a NUL and containing text shaped like a marker, so the length
    // is passed explicitly.
    const std::string binary("\0\x01\xff\x7f@ByteArray(x)", 17);
    {
        // Lives in an inner scope so that the writing key is destroyed before reopenFromDisk.
        CRegKey key;
        ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, std::string(kBase) + "\\Kinds", KEY_ALL_ACCESS));
        for (size_t i = 0; i < std::size(strings); ++i)
            ASSERT_TRUE(key.SetString("S" + std::to_string(i), strings[i]));
        for (size_t i = 0; i < std::size(numbers); ++i)
            ASSERT_TRUE(key.SetNumber("N" + std::to_string(i), numbers[i]));
        ASSERT_TRUE(key.SetBinary("B", binary));
        ASSERT_TRUE(key.SetBinary("Empty", "", 0));
    }
    reopenFromDisk();
    CRegKey key;
    ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, std::string(kBase) + "\\Kinds"));
    for (size_t i = 0; i < std::size(strings); ++i) {
        // Seeded with "unset" so the comparison proves that GetString really wrote the output.
        std::string out = "unset";
        EXPECT_TRUE(key.GetString("S" + std::to_string(i), out)) << i;
        EXPECT_EQ(out, strings[i]) << i;
        std::uint32_t n = 99;
        // Value kinds are strict: a string such as "5" does not read as a number, and n keeps 99.
        EXPECT_FALSE(key.GetNumber("S" + std::to_string(i), n)) << "a string is not a number: " << i;
        EXPECT_EQ(n, 99u);
    }
    for (size_t i = 0; i < std::size(numbers); ++i) {
        std::uint32_t n = 99;
        EXPECT_TRUE(key.GetNumber("N" + std::to_string(i), n)) << i;
        EXPECT_EQ(n, numbers[i]);
        std::string s = "default";
        // Reading a number as a string fails with ERROR_INVALID_DATA and leaves s as it was.
        EXPECT_FALSE(key.GetString("N" + std::to_string(i), s));
        EXPECT_EQ(key.GetLastError(), ERROR_INVALID_DATA);
        EXPECT_EQ(s, "default");
    }
    std::string out;
    EXPECT_TRUE(key.GetBinary("B", out));
    EXPECT_EQ(out, binary);
    EXPECT_EQ(key.GetBinarySize("B"), binary.size());
    // GetBinarySize reports 0 for a value that is not binary.
    EXPECT_EQ(key.GetBinarySize("S1"), 0u);
    EXPECT_TRUE(key.GetBinary("Empty", out));
    EXPECT_EQ(out, "");

    char small[4] = {'x', 'x', 'x', 'x'};
    // A 4-byte buffer cannot hold the 17 bytes, so the call fails with ERROR_MORE_DATA and leaves
    // the buffer unwritten.
    EXPECT_FALSE(key.GetBinary("B", small, sizeof small));
    EXPECT_EQ(key.GetLastError(), ERROR_MORE_DATA);
    EXPECT_EQ(small[0], 'x');
    char big[32];
    size_t length = 0;
    // The optional length receives the number of bytes copied, 17 here.
    EXPECT_TRUE(key.GetBinary("B", big, sizeof big, &length));
    EXPECT_EQ(std::string(big, length), binary);

    std::string s = "default";
    EXPECT_FALSE(key.GetString("B", s));
    EXPECT_FALSE(key.GetString("Missing", s));
    EXPECT_EQ(key.GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(s, "default");
}

TEST_F(RegKeyTest, NamesMatchWithoutCaseAndKeepTheirFirstSpelling)
{
    CRegKey key;
    ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, std::string(kBase) + "\\Preferences", KEY_ALL_ACCESS));
    ASSERT_TRUE(key.SetNumber("TabSize", 4));
    // Writing TABSIZE replaces the TabSize value, and the name keeps the spelling it had when
    // first written.
    ASSERT_TRUE(key.SetNumber("TABSIZE", 8)); // the same value
    ASSERT_TRUE(key.SetString("a/b\\c%d", "odd name"));
    key.Close();

    reopenFromDisk();
    CRegKey other;
    ASSERT_TRUE(other.Open(HKEY_CURRENT_USER, "software\\QUINTELLE\\zephyrum\\preferences"));
    std::uint32_t n = 0;
    EXPECT_TRUE(other.GetNumber("tabsize", n));
    EXPECT_EQ(n, 8u);
    // Slash, backslash and percent survive inside a value name after the reload.
    EXPECT_EQ(other.ValueNames(), (std::vector<std::string>{"TabSize", "a/b\\c%d"}));
    std::string s;
    EXPECT_TRUE(other.GetString("A/B\\C%D", s));
    EXPECT_EQ(s, "odd name");
    // Path returns the spelling passed to Open, not the spelling already stored.
    EXPECT_EQ(other.Path(), "software\\QUINTELLE\\zephyrum\\preferences");
}

TEST_F(RegKeyTest, OpeningCreatesOnlyWithTheCreateRight)
{
    const std::string path = std::string(kBase) + "\\New\\Deeper";
    CRegKey key;
    // Without a create right, a missing path fails with ERROR_FILE_NOT_FOUND and the key stays
    // closed.
    EXPECT_FALSE(key.Open(HKEY_CURRENT_USER, path, KEY_READ));
    EXPECT_FALSE(key.IsOpen());
    EXPECT_EQ(key.GetLastError(), ERROR_FILE_NOT_FOUND);

    // KEY_WRITE creates both missing levels, New and Deeper.
    EXPECT_TRUE(key.Open(HKEY_CURRENT_USER, path, KEY_WRITE));
    key.Close();
    // An empty key still exists, in this process and in the file.
    reopenFromDisk();
    EXPECT_TRUE(key.Open(HKEY_CURRENT_USER, path, KEY_READ));
    EXPECT_EQ(key.Info().values, 0u);
    EXPECT_TRUE(key.ValueNames().empty());

    CRegKey parent;
    ASSERT_TRUE(parent.Open(HKEY_CURRENT_USER, std::string(kBase) + "\\New"));
    std::string name;
    EXPECT_TRUE(parent.EnumSubKey(0, name));
    EXPECT_EQ(name, "Deeper");
    // Enumeration past the last subkey reports ERROR_NO_MORE_ITEMS.
    EXPECT_FALSE(parent.EnumSubKey(1, name));
    EXPECT_EQ(parent.GetLastError(), ERROR_NO_MORE_ITEMS);

    CRegKey child;
    EXPECT_TRUE(child.Open(parent, "deeper"));
    // A child's path joins the parent's path with the name as given, here in lower case.
    EXPECT_EQ(child.Path(), std::string(kBase) + "\\New\\deeper");
    CRegKey closed, below;
    EXPECT_FALSE(below.Open(closed, "x"));
    // Opening below a key that is not open fails with ERROR_INVALID_HANDLE.
    EXPECT_EQ(below.GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(RegKeyTest, OnlyTheUserRootHasAStore)
{
    CRegKey key;
    // The predefined roots other than HKEY_CURRENT_USER report a missing key, while an unknown
    // handle value reports ERROR_INVALID_HANDLE.
    for (HKEY root : {HKEY_CLASSES_ROOT, HKEY_LOCAL_MACHINE, HKEY_USERS, HKEY_CURRENT_CONFIG, HKEY_DYN_DATA}) {
        EXPECT_FALSE(key.Open(root, "Software", KEY_ALL_ACCESS)) << root;
        EXPECT_EQ(key.GetLastError(), ERROR_FILE_NOT_FOUND);
    }
    EXPECT_FALSE(key.Open(0x12345678u, "Software", KEY_ALL_ACCESS));
    EXPECT_EQ(key.GetLastError(), ERROR_INVALID_HANDLE);
    std::uint32_t n = 7;
    // After a failed Open, reads and writes on the key fail and n keeps 7.
    EXPECT_FALSE(key.GetNumber("x", n));
    EXPECT_FALSE(key.SetNumber("x", 1));
    EXPECT_EQ(n, 7u);
}

TEST_F(RegKeyTest, AKeyOpenedForReadingRefusesWrites)
{
    CRegKey key;
    ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, kBase, KEY_ALL_ACCESS));
    ASSERT_TRUE(key.SetNumber("Kept", 1));
    key.Close();
    ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, kBase, KEY_READ));
    EXPECT_FALSE(key.SetNumber("Kept", 2));
    // A key opened with KEY_READ refuses every write and delete, and the stored value stays 1.
    EXPECT_EQ(key.GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(key.DeleteValue("Kept"));
    EXPECT_FALSE(key.DeleteAll());
    std::uint32_t n = 0;
    EXPECT_TRUE(key.GetNumber("Kept", n));
    EXPECT_EQ(n, 1u);
}

TEST_F(RegKeyTest, DeletesValuesAndWholeSubtrees)
{
    CRegKey top;
    ASSERT_TRUE(top.Open(HKEY_CURRENT_USER, std::string(kBase) + "\\Top", KEY_ALL_ACCESS));
    for (const char *sub : {"A\\A1\\A2", "B", "C"}) {
        CRegKey k;
        ASSERT_TRUE(k.Open(top, sub, KEY_ALL_ACCESS));
        ASSERT_TRUE(k.SetNumber("v", 1));
    }
    ASSERT_TRUE(top.SetNumber("x", 1));
    ASSERT_TRUE(top.SetString("y", "2"));

    // Deleting a, in a different case from A, removes A together with A1 and A2 beneath it; a
    // second delete finds nothing.
    EXPECT_TRUE(top.DeleteSubKey("a"));
    EXPECT_FALSE(top.DeleteSubKey("a"));
    EXPECT_EQ(top.GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(top.SubKeyNames(), (std::vector<std::string>{"B", "C"}));
    EXPECT_TRUE(top.DeleteValue("X"));
    EXPECT_FALSE(top.DeleteValue("x"));
    EXPECT_EQ(top.ValueNames(), (std::vector<std::string>{"y"}));
    // DeleteAllValues clears values only and keeps the two subkeys, whereas DeleteAll below clears
    // both.
    EXPECT_TRUE(top.DeleteAllValues());
    EXPECT_TRUE(top.ValueNames().empty());
    EXPECT_EQ(top.SubKeyNames().size(), 2u);
    ASSERT_TRUE(top.SetNumber("z", 1));
    EXPECT_TRUE(top.DeleteAll());
    EXPECT_TRUE(top.SubKeyNames().empty());
    EXPECT_TRUE(top.ValueNames().empty());
    top.Close();

    reopenFromDisk();
    CRegKey again;
    // DeleteAll empties the key but does not remove it; the deleted subtree stays gone after the
    // reload.
    EXPECT_TRUE(again.Open(HKEY_CURRENT_USER, std::string(kBase) + "\\Top")) << "the emptied key stays";
    EXPECT_FALSE(again.Open(HKEY_CURRENT_USER, std::string(kBase) + "\\Top\\A\\A1\\A2"));
}

TEST_F(RegKeyTest, InformationFiguresDescribeTheKey)
{
    CRegKey key;
    ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, std::string(kBase) + "\\Info", KEY_ALL_ACCESS));
    ASSERT_TRUE(key.SetString("Name", "twelve chars"));
    ASSERT_TRUE(key.SetNumber("LongerName", 3));
    ASSERT_TRUE(key.SetBinary("Blob", "1234567890", 10));
    CRegKey sub;
    ASSERT_TRUE(sub.Open(key, "Child key", KEY_ALL_ACCESS));
    sub.Close();
    ASSERT_TRUE(key.QueryInfo());
    const RegKeyInfo &info = key.Info();
    // Three values, and the longest value name is LongerName at 10 characters.
    EXPECT_EQ(info.values, 3u);
    EXPECT_EQ(info.maxValueNameLength, 10u);
    EXPECT_EQ(info.maxValueLength, 13u); // the string with its terminating zero
    EXPECT_EQ(info.subKeys, 1u);
    // The longest subkey name is "Child key" at 9 characters.
    EXPECT_EQ(info.maxSubKeyLength, 9u);
    EXPECT_GT(info.lastWriteTime, 0u);
}

TEST_F(RegKeyTest, FloatsUseTheCLocale)
{
    // A German numeric locale would print 0.25 with a decimal comma, so this checks that SetFloat
    // stores a dot regardless.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    CRegKey key;
    ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, kBase, KEY_ALL_ACCESS));
    ASSERT_TRUE(key.SetFloat("Margin", 0.25));
    ASSERT_TRUE(key.SetFloat("Whole", 3));
    ASSERT_TRUE(key.SetString("Junk", "1,5"));
    std::string text;
    EXPECT_TRUE(key.GetString("Margin", text));
    EXPECT_EQ(text, "0.25");
    double d = 0;
    EXPECT_TRUE(key.GetFloat("Margin", d));
    EXPECT_EQ(d, 0.25);
    EXPECT_TRUE(key.GetFloat("Whole", d));
    EXPECT_EQ(d, 3.0);
    d = -1;
    // "1,5" is not parsed as a float, and d keeps -1.
    EXPECT_FALSE(key.GetFloat("Junk", d));
    EXPECT_EQ(d, -1);
    std::setlocale(LC_NUMERIC, "C");
}

TEST_F(RegKeyTest, TwoWritersKeepEachOthersValues)
{
    CRegKey mine;
    ASSERT_TRUE(mine.Open(HKEY_CURRENT_USER, kBase, KEY_ALL_ACCESS));
    ASSERT_TRUE(mine.SetNumber("Parent", 1));

    // Another process writes its own value while this key still holds an unwritten change.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setenv("ZEPHYRUM_CHILD_WRITER", "1", 1);
        // The child reruns this same test binary limited to ChildProcessWriter, with the
        // environment variable that lets that test run. _exit(127) is reached only if execl
        // returns.
        execl("/proc/self/exe", "test_app", "--gtest_filter=RegKeyTest.ChildProcessWriter", static_cast<char *>(nullptr));
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The child's exit status is 0 only if ChildProcessWriter passed.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // A second key of this process writes too.
    CRegKey second;
    ASSERT_TRUE(second.Open(HKEY_CURRENT_USER, kBase, KEY_ALL_ACCESS));
    ASSERT_TRUE(second.SetNumber("Second", 3));
    second.Close();
    mine.Close();
    // Closing the key that still held Parent reports success even though the child wrote the file
    // in between.
    EXPECT_EQ(mine.GetLastError(), ERROR_SUCCESS);

    reopenFromDisk();
    CRegKey check;
    ASSERT_TRUE(check.Open(HKEY_CURRENT_USER, kBase));
    std::uint32_t parent = 0, second_ = 0;
    std::string fromChild;
    EXPECT_TRUE(check.GetNumber("Parent", parent));
    EXPECT_TRUE(check.GetNumber("Second", second_));
    EXPECT_TRUE(check.GetString("Child", fromChild));
    EXPECT_EQ(parent, 1u);
    EXPECT_EQ(second_, 3u);
    // All three writers' values are present after the reload, so no writer overwrote another's
    // value.
    EXPECT_EQ(fromChild, "2");
}

// The other process of TwoWritersKeepEachOthersValues.
TEST_F(RegKeyTest, ChildProcessWriter)
{
    // Skipped when the suite runs normally; it only acts in the forked child.
    if (!::getenv("ZEPHYRUM_CHILD_WRITER"))
        GTEST_SKIP() << "run by TwoWritersKeepEachOthersValues";
    CRegKey theirs;
    ASSERT_TRUE(theirs.Open(HKEY_CURRENT_USER, kBase, KEY_ALL_ACCESS));
    ASSERT_TRUE(theirs.SetString("Child", "2"));
    theirs.Close();
    // Close reports its outcome through GetLastError.
    ASSERT_EQ(theirs.GetLastError(), ERROR_SUCCESS);
}

TEST_F(RegKeyTest, HandEditedValuesOfOtherKindsFailCleanly)
{
    std::filesystem::create_directories(m_dir.path() / "Quintelle");
    // Writes the settings file directly: the section name is the key path with slashes, and the
    // values take forms that SetString and SetNumber do not write.
    m_dir.write("Quintelle/Zephyrum.ini",
                "[Software/Quintelle/Zephyrum]\n"
                "Big=99999999999\nRect=@Rect(1 2 3 4)\nList=a, b\nNeg=-1\nBroken=@Variant(\\0\\0)\n");
    CRegKey key;
    ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, kBase));
    std::uint32_t n = 5;
    // 99999999999 exceeds 32 bits, so the read fails; Rect and Broken fail too, and n keeps 5.
    EXPECT_FALSE(key.GetNumber("Big", n));
    EXPECT_FALSE(key.GetNumber("Rect", n));
    EXPECT_FALSE(key.GetNumber("Broken", n));
    EXPECT_EQ(n, 5u);
    std::string s = "default";
    EXPECT_FALSE(key.GetString("Rect", s));
    EXPECT_EQ(s, "default");
    EXPECT_TRUE(key.GetString("List", s));
    EXPECT_EQ(s, "a, b");
    std::int32_t i = 0;
    // -1 reads through the signed 32-bit overload of GetNumber.
    EXPECT_TRUE(key.GetNumber("Neg", i));
    EXPECT_EQ(i, -1);
}

} // namespace
