/*
 * Exercises the reading and saving of text files. TextFile::split and CLineScanner are checked on
 * in-memory bytes. TextFile::read and TextFile::write are checked against real files in a
 * ztest::TempDir, comparing the bytes on disk, the lines in a CLineArray, the line-end format
 * found, and file metadata such as inode, owner, mode and directory entry count. The save tests
 * require that a failed save keeps the original content and that no temporary or backup entry is
 * left. Cases that need the superuser or an ordinary user are skipped or passed over when the
 * process cannot take that role.
 */
#include "document/LineArray.h"
#include "document/LineScanner.h"
#include "document/TextFile.h"
#include "document/TextFormat.h"

#include "support/OrdinaryUser.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <csignal>
#include <sys/resource.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

using namespace zephyrum;

namespace {

using namespace std::string_literals;

// Builds a one-line array so a write call can take it as a temporary; with the Unix format,
// oneLine("new") is expected to save as "new\n".
CLineArray oneLine(const std::string &text)
{
    CLineArray lines;
    lines.appendLine(text);
    return lines;
}

// The result of ::stat is ignored, so on failure the zero-initialised struct comes back and any
// comparison of inode, owner or mode sees zeros.
struct stat statOf(const std::string &path)
{
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st;
}

// directory_iterator never yields "." or "..", so the count is just the entries a test made plus
// any leftovers; the save tests use it to show that no temporary or backup file remains.
std::ptrdiff_t entriesIn(const std::filesystem::path &folder)
{
    return std::distance(std::filesystem::directory_iterator(folder), {});
}

// Copies the lines into a vector so gtest can compare whole arrays and print both sides on
// failure.
std::vector<std::string> linesOf(const CLineArray &a)
{
    std::vector<std::string> out;
    for (std::int32_t i = 0; i < a.lineCount(); ++i)
        out.emplace_back(a.text(i));
    return out;
}

// The format comes from the last line end only: "a\nb\r\n" is Dos although its first end is LF. A
// final line end adds no empty line ("\n" gives one empty line, "\n\n" two), and empty input gives
// one empty line in the Unix format. "a\r\r\nb" is a lone CR followed by a CRLF pair, giving three
// lines, while "a\n\rb" is LF then CR as two separate ends, so the last end is a Mac CR.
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
        // PrintToString escapes control bytes and NULs, so the failing input is readable in the
        // trace.
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        CLineArray lines;
        EXPECT_EQ(TextFile::split(c.bytes, lines), c.format);
        EXPECT_EQ(linesOf(lines), c.lines);
    }
}

// The vectorised scan, fed whole or in pieces cut anywhere (between the CR and LF of a pair too),
// finds the lines and the format a byte-at-a-time reading does.
TEST(TextFile, ScanningInPiecesAgreesWithAPlainReading)
{
    // A fixed seed with a linear congruential step makes every run draw the same 400 inputs, so a
    // failure reproduces.
    std::uint32_t seed = 4242;
    auto next = [&](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        // Shifts out the lowest eight bits, whose periods are short in a power-of-two modulus
        // generator, before reducing to 0..n-1.
        return (seed >> 8) % n;
    };
    for (int round = 0; round < 400; ++round) {
        std::string bytes(next(300), 'a');
        // When next(2) is 1, a byte is picked from all five of a, b, CR, LF and NUL; otherwise
        // only a or b is used, so some inputs have long plain runs.
        for (char &c : bytes)
            c = "ab\r\n\0"[next(next(2) ? 5 : 2)];
        // The reference reading starts with one empty line and keeps Unix as the format until a
        // line end is seen, as split does for empty input.
        std::vector<std::string> expected{""};
        std::int32_t format = TextFormat::Unix;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] != '\r' && bytes[i] != '\n') {
                expected.back() += bytes[i];
                continue;
            }
            format = bytes[i] == '\n' ? TextFormat::Unix : TextFormat::Mac;
            // A CR directly followed by LF is one Dos end; skipping the LF here stops it from
            // opening a second line.
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
                format = TextFormat::Dos;
                ++i;
            }
            // A new line is opened only if bytes follow, so a trailing line end adds no empty
            // line.
            if (i + 1 < bytes.size())
                expected.emplace_back();
        }
        // cut1 lies in 0..size and cut2 in cut1..size, so pieces can be empty, and a cut can fall
        // between a CR and its LF.
        const std::size_t cut1 = next(std::uint32_t(bytes.size()) + 1);
        const std::size_t cut2 = cut1 + next(std::uint32_t(bytes.size() - cut1) + 1);
        CLineArray lines;
        CLineScanner scanner(lines);
        // Each call gets the buffer base plus a [from, to) pair of offsets into it.
        scanner.scan(bytes.data(), 0, cut1);
        scanner.scan(bytes.data(), cut1, cut2);
        scanner.scan(bytes.data(), cut2, bytes.size());
        // ASSERT stops at the first bad round, so a fault does not flood the output with up to 400
        // failures.
        ASSERT_EQ(scanner.finish(bytes.size()), format) << testing::PrintToString(bytes);
        ASSERT_EQ(linesOf(lines), expected) << testing::PrintToString(bytes);
    }
    // A file that grew while it was read was moved to a larger block: the scan starts over there.
    const std::string first = "old\nlines\n", moved = "old\nlines\nand more\n";
    CLineArray lines;
    CLineScanner scanner(lines);
    scanner.scan(first.data(), 0, first.size());
    // The second call is given another buffer, starting at offset first.size(); that buffer's
    // prefix holds the same bytes. The expected three lines, without repeats, show the scan
    // carries on from that offset in the new block.
    scanner.scan(moved.data(), first.size(), moved.size());
    scanner.finish(moved.size());
    EXPECT_EQ(linesOf(lines), (std::vector<std::string>{"old", "lines", "and more"}));
}

TEST(TextFile, EveryFormatRoundTrips)
{
    ztest::TempDir dir;
    for (std::int32_t format : {TextFormat::Unix, TextFormat::Dos, TextFormat::Mac}) {
        SCOPED_TRACE(format);
        CLineArray lines;
        // These are C strings, so "th\0ird" ends at its NUL and the line stored is "th"; the
        // expected bytes below rely on this.
        for (const char *t : {"first", "", "th\0ird", "last"})
            lines.appendLine(t);
        // The std::string literal keeps its embedded NUL, so this line shows that a NUL inside a
        // line round-trips.
        lines.appendLine("with\0zero"s);
        std::string reason;
        // Each format gets its own file name in the shared folder.
        const std::string path = dir.file("f" + std::to_string(format));
        ASSERT_TRUE(TextFile::write(path, lines, format, reason)) << reason;
        // Every line gets the format's line end, the last one too, so the expected bytes end with
        // eol.
        const std::string eol(TextFormat::saveLineEnd(format));
        EXPECT_EQ(ztest::readFile(path), "first" + eol + eol + "th" + eol + "last" + eol + "with\0zero"s + eol);
        CLineArray back;
        // Starting at -1 proves that read set the format, since none of the three formats tested
        // is -1.
        std::int32_t found = -1;
        ASSERT_TRUE(TextFile::read(path, back, found, reason)) << reason;
        EXPECT_EQ(found, format);
        EXPECT_EQ(linesOf(back), linesOf(lines));
    }
}

// An empty file reads as one empty line in the Unix format, as the split table shows, and a save
// ends every line, so the file comes back as a single "\n".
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
    // All byte values except CR and LF, so the content stays one line of 254 bytes.
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        if (i != '\r' && i != '\n')
            bytes += static_cast<char>(i);
    // 20 << 20 is 20971520 bytes with one NUL at 12345, testing a single very long line that has
    // no line end.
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
        // widest is expected to equal the byte length of the only line, 254 for the first content.
        EXPECT_EQ(lines.widest(), static_cast<std::int32_t>(content.size()));
        ASSERT_TRUE(TextFile::write(path, lines, format, reason)) << reason;
        // A file with no line end reads as Unix, so the save adds exactly one "\n".
        EXPECT_EQ(ztest::readFile(path), content + "\n");
    }
}

TEST(TextFile, ReadRefusesWhatIsNotARegularFile)
{
    ztest::TempDir dir;
    std::filesystem::create_directory(dir.file("folder"));
    // A missing path, a folder and a character device, each of which read must reject.
    for (std::string path : {dir.file("missing"), dir.file("folder"), std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        CLineArray lines;
        // The lines and format are filled with sentinel values so the test can show that a failed
        // read leaves both outputs as they were.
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
    // The link target is relative to the folder the link sits in.
    ASSERT_EQ(::symlink("target.txt", dir.file("link.txt").c_str()), 0);
    CLineArray lines;
    lines.appendLine("new");
    std::string reason;
    ASSERT_TRUE(TextFile::write(dir.file("link.txt"), lines, TextFormat::Unix, reason)) << reason;
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.txt")));
    EXPECT_EQ(ztest::readFile(target), "new\n");
    struct stat st;
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST(TextFile, FailedSaveLeavesTheOriginalUntouched)
{
    // The superuser can create files in a folder whose write bits are clear, so the save would not
    // fail.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop the superuser";
    ztest::TempDir dir;
    std::filesystem::create_directory(dir.file("locked"));
    const std::string original = dir.write("locked/file.txt", "precious\n");
    // With the folder at 0555, no new entry can be made in it, so the save must fail with a
    // permission error.
    ASSERT_EQ(::chmod(dir.file("locked").c_str(), 0555), 0);
    CLineArray lines;
    lines.appendLine("replacement");
    std::string reason;
    EXPECT_FALSE(TextFile::write(original, lines, TextFormat::Unix, reason));
    // "ermission" matches both "Permission" and "permission", whichever case the message uses.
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
    // Saving over a folder must not remove or replace it.
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder")));
}

TEST(TextFile, WriteFailureMidwayFailsTheSaveAndKeepsTheOriginal)
{
    // A file-size limit makes writes fail part way, as a full disk does. A file with a second name
    // is overwritten in place, and its backup puts it back.
    for (bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "overwritten in place" : "replaced");
        ztest::TempDir dir;
        const std::string original = dir.write("file.txt", "precious\n");
        if (linked) {
            ASSERT_EQ(::link(original.c_str(), dir.file("other.txt").c_str()), 0);
        }
        CLineArray lines;
        // 1000 lines of 100 bytes plus a line end each make 101000 bytes, far past the 4096-byte
        // limit set below.
        for (int i = 0; i < 1000; ++i)
            lines.appendLine(std::string(100, 'x'));
        struct rlimit old;
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
        // By default, going past RLIMIT_FSIZE raises SIGXFSZ, which ends the process; ignoring the
        // signal makes the write fail with EFBIG instead.
        auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = old;
        small.rlim_cur = 4096;
        // Only the soft limit is lowered, so the old limit can be set back afterwards.
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        std::string reason;
        // The result is stored and the limit and handler are restored before any check, so no
        // expectation runs under the small limit.
        const bool saved = TextFile::write(original, lines, TextFormat::Unix, reason);
        ::setrlimit(RLIMIT_FSIZE, &old);
        ::signal(SIGXFSZ, oldHandler);
        EXPECT_FALSE(saved);
        EXPECT_FALSE(reason.empty());
        EXPECT_EQ(ztest::readFile(original), "precious\n");
        // Only file.txt remains, plus other.txt in the linked case; any temporary or backup left
        // behind would raise the count.
        EXPECT_EQ(entriesIn(dir.path()), linked ? 2 : 1);
    }
}

// The first case is a 0444 file of the ordinary user's own. The other two are root-owned files,
// one that others may only read and one that anyone may write. Only the last is expected to save.
TEST(TextFile, SaveRefusesAFileTheUserMayNotWriteAndKeepsItsOwner)
{
    // A folder anyone may write to: replacing a file there needs no right to the file itself.
    struct Case {
        const char *what;
        mode_t mode;
        bool ownedByRoot; // owned by the superuser, saved by an ordinary user
        bool saved;
    } cases[] = {
        {"read-only file of one's own", 0444, false, false},
        {"superuser's file others may only read", 0644, true, false},
        {"superuser's file anyone may write", 0666, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A file owned by the superuser can only be made when the test runs as the superuser.
        if (c.ownedByRoot && ::geteuid() != 0)
            continue; // such a file cannot be made here
        ztest::TempDir dir;
        // The folder is opened to everyone so that the ordinary user could create entries in it.
        ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
        const std::string file = dir.write("file.txt", "precious\n");
        if (!c.ownedByRoot) {
            // The first case's file belongs to the ordinary user, so its refusal comes from the
            // mode and not from ownership.
            ASSERT_EQ(::chown(file.c_str(), ztest::ordinaryUserId(), ztest::ordinaryUserId()), 0);
        }
        ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
        const struct stat before = statOf(file);
        // asOrdinaryUser gives back an empty result when it cannot switch users; otherwise the
        // lambda yields "saved" or the failure reason.
        const auto result = ztest::asOrdinaryUser([&] {
            std::string reason;
            return TextFile::write(file, oneLine("replacement"), TextFormat::Unix, reason) ? "saved"s
                                                                                           : reason;
        });
        if (!result)
            GTEST_SKIP() << "cannot run as an ordinary user";
        const struct stat after = statOf(file);
        // Even the successful case must keep the inode, owner and mode, so the root-owned file is
        // not swapped for a new file owned by the ordinary user.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(entriesIn(dir.path()), 1);
        if (c.saved) {
            EXPECT_EQ(*result, "saved");
            EXPECT_EQ(ztest::readFile(file), "replacement\n");
        } else {
            // A refused save must say "read-only" in its reason.
            EXPECT_NE(result->find("read-only"), std::string::npos) << *result;
            EXPECT_EQ(ztest::readFile(file), "precious\n");
        }
    }
}

// The owner's write bit decides, whichever user runs the test: a 0444 file is refused, and it is
// only replaced when replaceReadOnly is set.
TEST(TextFile, TheSuperuserKeepsTheOwnersWriteBitAndAskedReplacementsReplace)
{
    ztest::TempDir dir;
    const std::string file = dir.write("file.txt", "precious\n");
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    EXPECT_TRUE(TextFile::isWriteProtected(file));
    std::string reason;
    EXPECT_FALSE(TextFile::write(file, oneLine("new"), TextFormat::Unix, reason));
    EXPECT_NE(reason.find("read-only"), std::string::npos) << reason;
    EXPECT_EQ(ztest::readFile(file), "precious\n");

    TextFile::SaveOptions replace;
    replace.replaceReadOnly = true;
    ASSERT_TRUE(TextFile::write(file, oneLine("new"), TextFormat::Unix, reason, replace)) << reason;
    EXPECT_EQ(ztest::readFile(file), "new\n");
    // Even the asked-for replacement keeps the 0444 mode.
    EXPECT_EQ(statOf(file).st_mode & 07777, 0444u);
}

TEST(TextFile, SaveKeepsTheIdentityOfALinkedForeignOrAttributedFile)
{
    struct Case {
        const char *what;
        // Each setup may not be possible everywhere, for example user extended attributes on the
        // folder's file system or chown without the superuser; such a case is passed over.
        std::function<bool(const std::string &file)> prepare; // false: cannot be set up here
        // Whether the save must keep the inode: a plain file may be replaced by a new one, while
        // the other cases must be written in place.
        bool sameFile;
    } cases[] = {
        {"plain file", [](const std::string &) { return true; }, false},
        {"second name", [](const std::string &f) { return ::link(f.c_str(), (f + ".other").c_str()) == 0; },
         true},
        {"extended attribute",
         [](const std::string &f) { return ::setxattr(f.c_str(), "user.origin", "kept", 4, 0) == 0; }, true},
        {"another owner",
         [](const std::string &f) { return ::geteuid() == 0 && ::chown(f.c_str(), 65534, 65534) == 0; },
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ztest::TempDir dir;
        const std::string file = dir.write("file.txt", "old text\n");
        ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
        if (!c.prepare(file))
            continue;
        const struct stat before = statOf(file);
        const auto entries = entriesIn(dir.path());
        std::string reason;
        // Each case starts from mode 0640, which the check on st_mode below must find again.
        ASSERT_TRUE(TextFile::write(file, oneLine("new"), TextFormat::Unix, reason)) << reason;
        const struct stat after = statOf(file);
        EXPECT_EQ(ztest::readFile(file), "new\n");
        EXPECT_EQ(after.st_ino == before.st_ino, c.sameFile);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(entriesIn(dir.path()), entries); // no backup or temporary file is left
        // When a second name exists, it must show the new text, which only an in-place write
        // gives.
        if (std::filesystem::exists(file + ".other")) {
            EXPECT_EQ(ztest::readFile(file + ".other"), "new\n");
        }
        // The buffer is zero-filled and larger than the 4 bytes stored, so the value read back
        // ends with a NUL for EXPECT_STREQ.
        char value[8] = {};
        if (::getxattr(file.c_str(), "user.origin", value, sizeof value) > 0) {
            EXPECT_STREQ(value, "kept");
        }
    }
}

TEST(TextFile, LongNamesSaveWithAndWithoutUnnamedTemporaries)
{
    // 255 bytes is the common per-name limit on Linux file systems, so a save at that length
    // cannot make a longer name next to the file.
    for (std::size_t length : {239u, 250u, 255u}) {
        for (bool unnamed : {true, false}) {
            SCOPED_TRACE(std::to_string(length) + (unnamed ? " unnamed" : " named"));
            ztest::TempDir dir;
            // length - 4 plus ".txt" gives a name of exactly length bytes.
            const std::string file = dir.write(std::string(length - 4, 'n') + ".txt", "old\n");
            TextFile::SaveOptions options;
            options.unnamedTemporary = unnamed;
            std::string reason;
            ASSERT_TRUE(TextFile::write(file, oneLine("new"), TextFormat::Unix, reason, options)) << reason;
            EXPECT_EQ(ztest::readFile(file), "new\n");
            EXPECT_EQ(entriesIn(dir.path()), 1);
        }
    }
}

TEST(TextFile, SaveRemovesOnlyItsOwnFilesLeftoversOfInterruptedSaves)
{
    ztest::TempDir dir;
    const std::string file = dir.write("file.txt", "old\n");
    const std::string other = dir.write("other.txt", "other\n");
    // Names built from temporaryPrefix look like leftovers of earlier saves: one for file.txt, one
    // for other.txt, and one still in use.
    const std::string leftover = TextFile::temporaryPrefix(file) + "abcdef";
    const std::string otherLeftover = TextFile::temporaryPrefix(other) + "abcdef";
    const std::string busy = TextFile::temporaryPrefix(file) + "busy01";
    for (const std::string &path : {leftover, otherLeftover, busy})
        std::ofstream(path) << "x";
    // A read-only descriptor is enough for flock; the exclusive lock marks this leftover as
    // belonging to a save that is still running.
    const int holder = ::open(busy.c_str(), O_RDONLY); // a save still running holds its file locked
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    for (bool unnamed : {true, false}) {
        TextFile::SaveOptions options;
        options.unnamedTemporary = unnamed;
        std::string reason;
        ASSERT_TRUE(TextFile::write(file, oneLine("new"), TextFormat::Unix, reason, options)) << reason;
        EXPECT_FALSE(std::filesystem::exists(leftover));
        EXPECT_TRUE(std::filesystem::exists(otherLeftover));
        EXPECT_TRUE(std::filesystem::exists(busy));
        // Expected are file.txt, other.txt, other.txt's leftover and the locked leftover; only the
        // unlocked leftover of file.txt is removed, in both modes.
        EXPECT_EQ(entriesIn(dir.path()), 4);
    }
    ::close(holder);
}

TEST(TextFile, ALoopOfSymbolicLinksIsAnErrorAndStaysALoop)
{
    ztest::TempDir dir;
    // One link points at itself, and a and b point at each other, so following either never ends.
    ASSERT_EQ(::symlink("self", dir.file("self").c_str()), 0);
    ASSERT_EQ(::symlink("b", dir.file("a").c_str()), 0);
    ASSERT_EQ(::symlink("a", dir.file("b").c_str()), 0);
    for (const char *name : {"self", "a"}) {
        SCOPED_TRACE(name);
        std::string reason;
        EXPECT_FALSE(TextFile::write(dir.file(name), oneLine("text"), TextFormat::Unix, reason));
        // The reason must be exactly the system text for ELOOP.
        EXPECT_EQ(reason, std::strerror(ELOOP));
        EXPECT_TRUE(std::filesystem::is_symlink(dir.file(name)));
        // A loop is not reported as write-protected.
        EXPECT_FALSE(TextFile::isWriteProtected(dir.file(name)));
    }
    // The three links remain and nothing was added.
    EXPECT_EQ(entriesIn(dir.path()), 3);
}

} // namespace
