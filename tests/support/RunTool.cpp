/*
 * Runs zephyrum-tool from binDir through the shell with ZEPHYRUM_CONFIG_DIR set, sends its output
 * and errors to files in a scratch folder, and reads them back before that folder is removed.
 */
#include "support/RunTool.h"

#include "support/TempDir.h"
#include "support/TestPaths.h"

#include <cstdlib>
#include <sys/wait.h>

namespace ztest {

namespace {

// Wraps a word in single quotes and turns each quote into '\'' so the shell sees one word: it's
// becomes 'it'\''s'.
std::string shellQuoted(const std::string &word)
{
    std::string out = "'";
    for (char c : word) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

} // namespace

ToolResult runTool(const std::vector<std::string> &args)
{
    TempDir config;
    // The settings folder is a path that does not exist yet inside a fresh temporary folder, which
    // is gone once this call returns.
    return runTool(args, config.file("config"));
}

ToolResult runTool(const std::vector<std::string> &args, const std::string &configDir)
{
    TempDir scratch;
    std::string command = "ZEPHYRUM_CONFIG_DIR=" + shellQuoted(configDir) + " " +
                          shellQuoted(binDir() + "/zephyrum-tool");
    for (const std::string &a : args)
        command += " " + shellQuoted(a);
    command += " >" + shellQuoted(scratch.file("out")) + " 2>" + shellQuoted(scratch.file("err"));
    ToolResult r;
    const int raw = std::system(command.c_str());
    // The status is -1 when system itself fails or the tool was ended by a signal.
    r.status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = readFile(scratch.file("out"));
    r.err = readFile(scratch.file("err"));
    return r;
}

} // namespace ztest
