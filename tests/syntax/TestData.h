#pragma once
// The folder of the test data files: ZEPHYRUM_TEST_DATA when set, else found from the build tree
// the test program runs in (its CMakeCache.txt names the source folder).
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

inline std::string syntaxTestData()
{
    if (const char *env = std::getenv("ZEPHYRUM_TEST_DATA"); env && *env)
        return env;
    std::error_code ec;
    std::filesystem::path bin = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
    std::ifstream cache(bin.parent_path() / "CMakeCache.txt");
    const std::string key = "Zephyrum_SOURCE_DIR:STATIC=";
    for (std::string line; std::getline(cache, line);) {
        if (line.rfind(key, 0) == 0)
            return line.substr(key.size()) + "/tests/data";
    }
    return "tests/data";
}
