#include "document/LineArray.h"
#include "document/TextFile.h"
#include "document/TextFormat.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace zephyrum;

namespace {

using namespace std::string_literals;

std::vector<std::string> linesOf(const CLineArray &a)
{
    std::vector<std::string> out;
    for (std::int32_t i = 0; i < a.lineCount(); ++i)
        out.emplace_back(a.text(i));
    return out;
}

TEST(TextFile, SplitFindsLinesAndTheFormatOfTheLastLineEnd)
{
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
        std::int32_t format;
    } cases[] = {
        {"", {""}, TextFormat::Unix},
        {"abc", {"abc"}, TextFormat::Unix},
        {"a\r\nb", {"a", "b"}, TextFormat::Dos},
        {"a\nb\r\n", {"a", "b"}, TextFormat::Dos},
        {"a\r\nb\n", {"a", "b"}, TextFormat::Unix},
        {"a\r", {"a"}, TextFormat::Mac},
        {"a\rb\rc", {"a", "b", "c"}, TextFormat::Mac},
        {"\n", {""}, TextFormat::Unix},
        {"\r\n\r\n", {"", ""}, TextFormat::Dos},
        {"a\r\r\nb", {"a", "", "b"}, TextFormat::Dos},
        {"a\n\rb", {"a", "", "b"}, TextFormat::Mac},
        {"x\0y\n\0"s, {"x\0y"s, "\0"s}, TextFormat::Unix},
        {"\n\n", {"", ""}, TextFormat::Unix},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        CLineArray lines;
        EXPECT_EQ(TextFile::split(c.bytes, lines), c.format);
        EXPECT_EQ(linesOf(lines), c.lines);
    }
}

TEST(TextFile, EveryFormatRoundTrips)
{
    ztest::TempDir dir;
    for (std::int32_t format : {TextFormat::Unix, TextFormat::Dos, TextFormat::Mac}) {
        SCOPED_TRACE(format);
        CLineArray lines;
        for (const char *t : {"first", "", "th\0ird", "last"})
            lines.appendLine(t);
        lines.appendLine("with\0zero"s);
        std::string reason;
        const std::string path = dir.file("f" + std::to_string(format));
        ASSERT_TRUE(TextFile::write(path, lines, format, reason)) << reason;
        const std::string eol(TextFormat::saveLineEnd(format));
        EXPECT_EQ(ztest::readFile(path), "first" + eol + eol + "th" + eol + "last" + eol + "with\0zero"s + eol);
        CLineArray back;
        std::int32_t found = -1;
        ASSERT_TRUE(TextFile::read(path, back, found, reason)) << reason;
        EXPECT_EQ(found, format);
        EXPECT_EQ(linesOf(back), linesOf(lines));
    }
}

TEST(TextFile, EmptyFileSavesAsOneLineFeed)
{
    ztest::TempDir dir;
    CLineArray lines;
    std::int32_t format = -1;
    std::string reason;
    ASSERT_TRUE(TextFile::read(dir.write("empty", ""), lines, format, reason));
    ASSERT_TRUE(TextFile::write(dir.file("empty"), lines, format, reason));
    EXPECT_EQ(ztest::readFile(dir.file("empty")), "\n");
}

TEST(TextFile, BinaryBytesAndAHugeLineSurviveARoundTrip)
{
    ztest::TempDir dir;
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        if (i != '\r' && i != '\n')
            bytes += static_cast<char>(i);
    std::string huge(20 << 20, 'q'); // 20 MB without a line end
    huge[12345] = '\0';
    for (const std::string &content : {bytes, huge}) {
        const std::string path = dir.write("data", content);
        CLineArray lines;
        std::int32_t format = -1;
        std::string reason;
        ASSERT_TRUE(TextFile::read(path, lines, format, reason)) << reason;
        ASSERT_EQ(lines.lineCount(), 1);
        EXPECT_EQ(lines.text(0), content);
        EXPECT_EQ(lines.widest(), static_cast<std::int32_t>(content.size()));
        ASSERT_TRUE(TextFile::write(path, lines, format, reason)) << reason;
        EXPECT_EQ(ztest::readFile(path), content + "\n");
    }
}

TEST(TextFile, ReadRefusesWhatIsNotARegularFile)
{
    ztest::TempDir dir;
    std::filesystem::create_directory(dir.file("folder"));
    for (std::string path : {dir.file("missing"), dir.file("folder"), std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        CLineArray lines;
        lines.appendLine("kept");
        std::int32_t format = 7;
        std::string reason;
        EXPECT_FALSE(TextFile::read(path, lines, format, reason));
        EXPECT_FALSE(reason.empty());
        EXPECT_EQ(linesOf(lines), std::vector<std::string>{"kept"});
        EXPECT_EQ(format, 7);
    }
}

TEST(TextFile, SaveKeepsPermissionsAndReplacesTheTargetOfALink)
{
    ztest::TempDir dir;
    const std::string target = dir.write("target.txt", "old\n");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    ASSERT_EQ(::symlink("target.txt", dir.file("link.txt").c_str()), 0);
    CLineArray lines;
    lines.appendLine("new");
    std::string reason;
    ASSERT_TRUE(TextFile::write(dir.file("link.txt"), lines, TextFormat::Unix, reason)) << reason;
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.txt")));
    EXPECT_EQ(ztest::readFile(target), "new\n");
    struct stat st;
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST(TextFile, FailedSaveLeavesTheOriginalUntouched)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop the superuser";
    ztest::TempDir dir;
    std::filesystem::create_directory(dir.file("locked"));
    const std::string original = dir.write("locked/file.txt", "precious\n");
    ASSERT_EQ(::chmod(dir.file("locked").c_str(), 0555), 0);
    CLineArray lines;
    lines.appendLine("replacement");
    std::string reason;
    EXPECT_FALSE(TextFile::write(original, lines, TextFormat::Unix, reason));
    EXPECT_NE(reason.find("ermission"), std::string::npos) << reason;
    EXPECT_EQ(ztest::readFile(original), "precious\n");
}

TEST(TextFile, SaveIntoAMissingFolderOrOverAFolderFails)
{
    ztest::TempDir dir;
    std::filesystem::create_directory(dir.file("folder"));
    CLineArray lines;
    lines.appendLine("text");
    for (std::string path : {dir.file("gone/file.txt"), dir.file("folder")}) {
        SCOPED_TRACE(path);
        std::string reason;
        EXPECT_FALSE(TextFile::write(path, lines, TextFormat::Unix, reason));
        EXPECT_FALSE(reason.empty());
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder")));
}

TEST(TextFile, WriteFailureMidwayFailsTheSaveAndKeepsTheOriginal)
{
    // A file-size limit makes writes fail part way, as a full disk does.
    ztest::TempDir dir;
    const std::string original = dir.write("file.txt", "precious\n");
    CLineArray lines;
    for (int i = 0; i < 1000; ++i)
        lines.appendLine(std::string(100, 'x'));
    struct rlimit old;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string reason;
    const bool saved = TextFile::write(original, lines, TextFormat::Unix, reason);
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved);
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(ztest::readFile(original), "precious\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

} // namespace
