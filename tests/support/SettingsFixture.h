#pragma once
// Points the settings store at a fresh temporary folder for one test.
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>

using namespace zephyrum;

class SettingsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char *before = ::getenv("ZEPHYRUM_CONFIG_DIR"))
            m_before = before;
        // A helper process started by a test works in its parent's store.
        if (!::getenv("ZEPHYRUM_CHILD_WRITER"))
            ::setenv("ZEPHYRUM_CONFIG_DIR", m_dir.path().c_str(), 1);
    }
    void TearDown() override
    {
        if (m_before)
            ::setenv("ZEPHYRUM_CONFIG_DIR", m_before->c_str(), 1);
        else
            ::unsetenv("ZEPHYRUM_CONFIG_DIR");
    }

    std::string storeFile() const { return (m_dir.path() / "Quintelle" / "Zephyrum.ini").string(); }

    // Copies the store file to a new folder and points the store there, so that what follows
    // reads the file as another process would, not what this process holds in memory.
    void reopenFromDisk()
    {
        const auto dir = m_dir.path() / ("copy" + std::to_string(++m_copies));
        std::filesystem::create_directories(dir / "Quintelle");
        std::filesystem::copy_file(storeFile(), dir / "Quintelle" / "Zephyrum.ini");
        ::setenv("ZEPHYRUM_CONFIG_DIR", dir.c_str(), 1);
    }

    ztest::TempDir m_dir;
    int m_copies = 0;
    std::optional<std::string> m_before;
};
