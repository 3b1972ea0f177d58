// zephyrum-tool convert --to unix|dos|mac FILE [OUTPUT]: rewrites a file with other line ends.
#include "tool/ToolCommand.h"

#include "document/LineArray.h"
#include "document/TextFile.h"
#include "document/TextFormat.h"

#include <cstdio>

namespace zephyrum {

namespace {

// Returns the status so that callers can return usage(...) directly.
int usage(std::FILE *out, int status)
{
    std::fprintf(out, "Usage: zephyrum-tool convert --to unix|dos|mac FILE [OUTPUT]\n"
                      "Writes FILE's lines with the chosen line ends to OUTPUT, or safely back over FILE.\n");
    return status;
}

int runConvert(const std::vector<std::string> &args)
{
    std::string to;
    std::vector<std::string> files;
    // "--to" takes the next argument as its value. As the last argument it is taken as a file. Any
    // other argument, unknown options included, is a file: "--to=mac a b" reads a and writes b.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help")
            return usage(stdout, 0);
        if (args[i] == "--to" && i + 1 < args.size())
            to = args[++i];
        else if (args[i].rfind("--to=", 0) == 0)
            to = args[i].substr(5);
        else
            files.push_back(args[i]);
    }
    std::int32_t format;
    if (to == "unix")
        format = TextFormat::Unix;
    else if (to == "dos")
        format = TextFormat::Dos;
    else if (to == "mac")
        format = TextFormat::Mac;
    else {
        // With no --to at all, only the usage is printed.
        if (!to.empty())
            std::fprintf(stderr, "zephyrum-tool: unknown format \"%s\"\n", to.c_str());
        return usage(stderr, 2);
    }
    // Usage errors exit with 2; read or write failures exit with 1.
    if (files.empty() || files.size() > 2)
        return usage(stderr, 2);

    CLineArray lines;
    std::int32_t found = TextFormat::Unix;
    std::string reason;
    if (!TextFile::read(files[0], lines, found, reason)) {
        std::fprintf(stderr, "zephyrum-tool: cannot read \"%s\": %s\n", files[0].c_str(), reason.c_str());
        return 1;
    }
    // With one file, the lines are written back over that same file.
    const std::string &output = files.size() == 2 ? files[1] : files[0];
    if (!TextFile::write(output, lines, format, reason)) {
        std::fprintf(stderr, "zephyrum-tool: cannot save \"%s\": %s\n", output.c_str(), reason.c_str());
        return 1;
    }
    return 0;
}

// Registers the command while the program's static objects are constructed.
const ToolCommandRegistration registration({"convert", "--to unix|dos|mac FILE [OUTPUT]",
                                             "Rewrite FILE (or write OUTPUT) with the chosen line ends.",
                                             runConvert});

} // namespace

} // namespace zephyrum
