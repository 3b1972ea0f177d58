#pragma once
// Folders the tests use. Each can be overridden by an environment variable of the same name
// (ZEPHYRUM_TEST_DATA, ZEPHYRUM_BIN_DIR, ZEPHYRUM_SOURCE_DIR); otherwise the build's own paths.
#include <cstdlib>
#include <string>

namespace ztest {

inline std::string envOr(const char *name, const char *fallback)
{
    const char *value = std::getenv(name);
    return value && *value ? std::string(value) : std::string(fallback);
}

// tests/data in the source tree.
inline std::string dataDir() { return envOr("ZEPHYRUM_TEST_DATA", ZEPHYRUM_TEST_DATA_DIR); }
// The folder of the built programs (zephyrum, zephyrum-tool, spindle) and their Syntax folder.
inline std::string binDir() { return envOr("ZEPHYRUM_BIN_DIR", ZEPHYRUM_TEST_BIN_DIR); }
// The root of the source tree.
inline std::string sourceDir() { return envOr("ZEPHYRUM_SOURCE_DIR", ZEPHYRUM_TEST_SOURCE_DIR); }

} // namespace ztest
