#pragma once
// Runs the built zephyrum-tool as a separate process and captures what it prints.
#include <string>
#include <vector>

namespace ztest {

struct ToolResult {
    int status = -1; // exit status; -1 when the tool did not exit normally
    std::string out;
    std::string err;
};

// Each argument is passed as one word. The tool's settings live in a fresh empty folder, so the
// user's own settings never leak into a test.
ToolResult runTool(const std::vector<std::string> &args);
// The same with the settings of the given folder (as ZEPHYRUM_CONFIG_DIR).
ToolResult runTool(const std::vector<std::string> &args, const std::string &configDir);

} // namespace ztest
