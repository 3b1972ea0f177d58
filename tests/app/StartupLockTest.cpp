#include "app/StartupLock.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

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
        EXPECT_FALSE(second.acquire(300));
        first.release();
        EXPECT_TRUE(second.acquire(1000));
        EXPECT_TRUE(second.isHeld());
    }
    CStartupLock third; // the holders went away with their scope
    EXPECT_TRUE(third.acquire(0));
    ::unsetenv("ZEPHYRUM_CONFIG_DIR");
}
