// zephyrum-tool languages: the languages the editor would load, one per line with its extensions,
// for scripts and for the shell completion of --language.
#include "syntax/LanguageMgr.h"
#include "tool/ToolCommand.h"

#include <cstdio>
#include <string>
#include <vector>

namespace zephyrum {

namespace {

// Shared by the error message below and the registration, so both show the same options.
const char kUsage[] = "[--syntax-dir DIR] [--names]";

int runLanguages(const std::vector<std::string> &args)
{
    std::string syntaxDir;
    bool namesOnly = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // --syntax-dir takes the next argument as its value, and a later one replaces an earlier
        // one; as the last argument it has no value and falls through to the unknown-argument
        // error.
        if (args[i] == "--syntax-dir" && i + 1 < args.size()) {
            syntaxDir = args[++i];
        } else if (args[i] == "--names") {
            namesOnly = true;
        } else {
            std::fprintf(stderr, "zephyrum-tool languages: unknown argument \"%s\"\nusage: zephyrum-tool languages %s\n",
                         args[i].c_str(), kUsage);
            return 2;
        }
    }
    CLanguageMgr languages;
    // A named folder replaces the standard places entirely, and failing to load there is fatal
    // with status 1.
    if (!syntaxDir.empty()) {
        if (!languages.LoadAll(syntaxDir)) {
            std::fprintf(stderr, "zephyrum-tool languages: no syntax files could be read in \"%s\"\n", syntaxDir.c_str());
            return 1;
        }
    } else {
        std::string message;
        // On failure the manager fills message with its own explanation, which is printed as it
        // stands.
        if (!languages.LoadFromStandardPlaces(CLanguageMgr::ProgramFolder(), &message)) {
            std::fprintf(stderr, "%s\n", message.c_str());
            return 1;
        }
    }
    // Each line is the name, a tab, then the extensions joined by single spaces, e.g. "C\tc h" for
    // extensions c and h; a language without extensions ends in a bare tab.
    for (const auto &language : languages.Languages()) {
        std::string line = language->Name();
        if (!namesOnly) {
            line += '\t';
            for (std::size_t i = 0; i < language->Extensions().size(); ++i)
                line += (i ? " " : "") + language->Extensions()[i];
        }
        std::printf("%s\n", line.c_str());
    }
    return 0;
}

const ToolCommandRegistration kLanguages(ToolCommand{
    "languages", kUsage,
    "Lists the languages of the language files, each with its extensions (a tab between); "
    "with --names only the names.",
    runLanguages});

} // namespace

} // namespace zephyrum
