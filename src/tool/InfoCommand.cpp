// zephyrum-tool info FILE...: the status text of every file as the editor shows it.
#include "tool/ToolCommand.h"

#include "base/Numbers.h"
#include "document/LineArray.h"
#include "document/TextFile.h"
#include "document/TextFormat.h"

#include <cstdio>

namespace zephyrum {

namespace {

int runInfo(const std::vector<std::string> &args)
{
    // With no arguments the usage goes to stderr with exit status 2, and a lone --help prints it
    // to stdout with status 0; "--help" alongside other arguments is read as a file name.
    if (args.empty() || (args.size() == 1 && args[0] == "--help")) {
        std::fprintf(args.empty() ? stderr : stdout, "Usage: zephyrum-tool info FILE...\n");
        return args.empty() ? 2 : 0;
    }
    // A file that cannot be read sets the status to 1, but the loop goes on, so every readable
    // file still gets its line.
    int status = 0;
    for (const std::string &path : args) {
        CLineArray lines;
        std::int32_t format = TextFormat::Unix;
        std::string reason;
        if (!TextFile::read(path, lines, format, reason)) {
            std::fprintf(stderr, "zephyrum-tool: cannot read \"%s\": %s\n", path.c_str(), reason.c_str());
            status = 1;
            continue;
        }
        // The format's name is turned into a std::string here only to pass a NUL-terminated
        // pointer to %s.
        std::fputs(zephyrum::strprintf("\"%s\" (%s file) %d lines\n", path.c_str(),
                                       std::string(TextFormat::name(format)).c_str(), lines.lineCount())
                       .c_str(),
                   stdout);
    }
    return status;
}

const ToolCommandRegistration registration({"info", "FILE...",
                                             "Read each file and print its line-end format and line count.",
                                             runInfo});

} // namespace

} // namespace zephyrum
