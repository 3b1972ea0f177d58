/*
 * Checks CStartupLock, a lock that a starting process holds while further starts wait for it, and
 * runtimeFolder, which picks the lock's folder from the environment. acquire takes a timeout in
 * milliseconds and fails once that timeout passes while another lock holds it; release or
 * destruction frees the lock. Without a config folder or a runtime folder, a folder named after
 * the user id under TMPDIR is used only when it is a real directory owned by the user with mode
 * 0700. Otherwise runtimeFolder tries numbered variants of the name, and when all of them are
 * taken it returns an empty folder.
 */
#include "app/StartupLock.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace zephyrum;

TEST(StartupLock, SecondStartWaitsAndGivesUpWhileTheFirstHoldsIt)
{
    ztest::TempDir dir;
    ::setenv("ZEPHYRUM_CONFIG_DIR", dir.path().c_str(), 1);
    EXPECT_EQ(CStartupLock::runtimeFolder(), dir.path().string());
    {
        CStartupLock first;
        ASSERT_TRUE(first.acquire(1000));
        CStartupLock second;
        // This call waits its 300 ms and fails because the first lock is still held.
        EXPECT_FALSE(second.acquire(300));
        first.release();
        EXPECT_TRUE(second.acquire(1000));
        EXPECT_TRUE(second.isHeld());
    }
    CStartupLock third; // the holders went away with their scope
    // A timeout of 0 tries once without waiting.
    EXPECT_TRUE(third.acquire(0));
    ::unsetenv("ZEPHYRUM_CONFIG_DIR");
}

TEST(StartupLock, WithoutARuntimeFolderOnlyAPrivateFolderOfOursIsUsed)
{
    // The process environment is restored at the end so later tests see it unchanged.
    const std::string xdg = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
    const std::string tmp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    ::unsetenv("ZEPHYRUM_CONFIG_DIR");
    ::unsetenv("XDG_RUNTIME_DIR");
    struct Case {
        const char *what;
        // A case that cannot be built in this environment is skipped; for example, giving a folder
        // to another owner needs root.
        std::function<bool(const std::string &first)> prepare; // false: cannot be set up here
        const char *expected; // after the first name; nullptr: no folder at all
    } cases[] = {
        {"missing", [](const std::string &) { return true; }, ""},
        {"open to others",
         [](const std::string &f) { return ::mkdir(f.c_str(), 0700) == 0 && ::chmod(f.c_str(), 0755) == 0; },
         "-1"},
        {"another user's",
         [](const std::string &f) {
             return ::geteuid() == 0 && ::mkdir(f.c_str(), 0700) == 0 &&
                    ::chown(f.c_str(), 65534, 65534) == 0;
         },
         "-1"},
        {"a link", [](const std::string &f) { return ::symlink(".", f.c_str()) == 0; }, "-1"},
        {"every name taken",
         [](const std::string &f) {
             // The first name and suffixes "-1" to "-3" are all made group-accessible, so none of
             // them qualifies and no folder is expected.
             for (const std::string &name : {f, f + "-1", f + "-2", f + "-3"})
                 if (::mkdir(name.c_str(), 0700) != 0 || ::chmod(name.c_str(), 0770) != 0)
                     return false;
             return true;
         },
         nullptr},
    };
    ztest::TempDir temporaries;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = temporaries.file(c.what);
        ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
        ::setenv("TMPDIR", dir.c_str(), 1);
        // The first name tried under TMPDIR; the expected suffix is appended to it.
        const std::string first = dir + "/zephyrum-" + std::to_string(::getuid());
        if (!c.prepare(first))
            continue;
        const std::string folder = CStartupLock::runtimeFolder();
        if (!c.expected) {
            EXPECT_EQ(folder, "");
            CStartupLock lock; // nothing to guard: never waits
            EXPECT_TRUE(lock.acquire(0));
            continue;
        }
        EXPECT_EQ(folder, first + c.expected);
        struct stat st;
        // lstat does not follow links, so a link standing in for the folder would fail the
        // directory check.
        ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_uid, ::getuid());
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
    tmp.empty() ? ::unsetenv("TMPDIR") : ::setenv("TMPDIR", tmp.c_str(), 1);
    // A settings folder others may write to is not used either.
    ztest::TempDir open;
    // A config folder that others may write to is rejected, and the result is an empty folder.
    ASSERT_EQ(::chmod(open.path().c_str(), 0777), 0);
    ::setenv("ZEPHYRUM_CONFIG_DIR", open.path().c_str(), 1);
    EXPECT_EQ(CStartupLock::runtimeFolder(), "");
    ::unsetenv("ZEPHYRUM_CONFIG_DIR");
    if (!xdg.empty())
        ::setenv("XDG_RUNTIME_DIR", xdg.c_str(), 1);
}
