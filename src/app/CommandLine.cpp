/*
 * Turns command-line words into a CCommandLineInfo and back. parseCommandLine walks the words,
 * sorts switches from file names and feeds each to parseParam. splitCommandLine and
 * parseCommandLineText do the same for one text, as a running instance receives it. quoteWord and
 * buildHandOverText build that text so that splitCommandLine reads every word back unchanged.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace zephyrum {

namespace {

bool equalsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

// Any file name sets the shell command to FileOpen; a switch never changes it.
void CCommandLineInfo::parseParam(std::string_view param, bool isSwitch)
{
    if (!isSwitch) {
        files.emplace_back(param);
        shellCommand = ShellCommand::FileOpen;
        return;
    }
    // Switch names match without regard to case, except the short forms "h" and "?", which must
    // match exactly; an unmatched name is kept in unknownSwitches rather than rejected.
    if (equalsNoCase(param, "Unregister") || equalsNoCase(param, "Unregserver"))
        unregister = true;
    else if (equalsNoCase(param, "NoAutomation"))
        noAutomation = true;
    else if (equalsNoCase(param, "Automation"))
        runAutomation = true;
    else if (equalsNoCase(param, "Embedding"))
        runEmbedded = true;
    else if (equalsNoCase(param, "help") || param == "h" || param == "?")
        showHelp = true;
    else if (equalsNoCase(param, "version"))
        showVersion = true;
    else
        unknownSwitches.emplace_back(param);
}

CCommandLineInfo parseCommandLine(const std::vector<std::string> &args)
{
    CCommandLineInfo info;
    bool switchesEnded = false;
    for (const std::string &word : args) {
        // Only the first "--" ends the switches; a later "--" is taken as a file name.
        if (!switchesEnded && word == "--") {
            switchesEnded = true;
            continue;
        }
        // A lone "-" is a file name, because a switch needs at least one character after the dash.
        // "--name" loses two dashes and "-name" one, so both give "name".
        if (!switchesEnded && word.size() > 1 && word[0] == '-') {
            std::string_view name(word);
            name.remove_prefix(name.size() > 2 && name[1] == '-' ? 2 : 1);
            info.parseParam(name, true);
        } else if (!word.empty()) {
            info.parseParam(word, false);
        }
    }
    return info;
}

std::vector<std::string> splitCommandLine(std::string_view text)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isSpace(text[i]))
            ++i;
        if (i == text.size())
            break;
        std::string word;
        // A quote opens a quoted word only at the start of a word; inside an unquoted word it is
        // an ordinary character. A quoted word without its closing quote runs to the end of the
        // text. Characters right after a closing quote begin the next word, so "ab"cd gives ab and
        // cd.
        if (text[i] == '"') {
            ++i;
            while (i < text.size()) {
                if (text[i] == '"') {
                    // A doubled quote inside a quoted word adds one quote and reading goes on, so
                    // the quoted text "a""b" reads as a"b.
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        word.push_back('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                word.push_back(text[i++]);
            }
        } else {
            while (i < text.size() && !isSpace(text[i]))
                word.push_back(text[i++]);
        }
        words.push_back(std::move(word));
    }
    return words;
}

CCommandLineInfo parseCommandLineText(std::string_view text)
{
    std::vector<std::string> words = splitCommandLine(text);
    if (!words.empty())
        words.erase(words.begin()); // the program name
    return parseCommandLine(words);
}

std::string quoteWord(std::string_view word)
{
    // An empty word is quoted too, so it comes back as an empty word instead of vanishing between
    // the spaces. Example: say "hi" becomes "say ""hi""".
    const bool plain = !word.empty() && std::none_of(word.begin(), word.end(), [](char c) {
        return isSpace(c) || c == '"';
    });
    if (plain)
        return std::string(word);
    std::string out = "\"";
    for (char c : word) {
        if (c == '"')
            out += "\"\"";
        else
            out.push_back(c);
    }
    out.push_back('"');
    return out;
}

std::string buildHandOverText(std::string_view programName, const CCommandLineInfo &info,
                              const std::string &currentDir)
{
    // Only the four automation switches are passed on; help, version and unknown switches stay
    // with the second start.
    std::string text = quoteWord(programName);
    auto addSwitch = [&](bool on, const char *name) {
        if (on)
            text += std::string(" -") + name;
    };
    addSwitch(info.unregister, "Unregister");
    addSwitch(info.noAutomation, "NoAutomation");
    addSwitch(info.runAutomation, "Automation");
    addSwitch(info.runEmbedded, "Embedding");
    if (!info.files.empty())
        text += " --"; // a file whose name begins with "-" must stay a file
    for (const std::string &file : info.files) {
        std::filesystem::path path(file);
        // A relative name is joined to the sender's folder and normalised, so a receiver running
        // in another folder opens the same file: "../x.c" from "/home/u" becomes "/home/x.c". With
        // an empty currentDir the name stays relative.
        if (path.is_relative() && !currentDir.empty())
            path = std::filesystem::path(currentDir) / path;
        text += ' ';
        text += quoteWord(path.lexically_normal().string());
    }
    return text;
}

std::string commandLineUsage(std::string_view programName)
{
    std::string name(programName);
    return "Usage: " + name + " [OPTION...] [FILE...]\n"
           "Opens each FILE in the Zephyrum text editor. With the preference \"Single instance\"\n"
           "on, the files go to the editor that is already running.\n"
           "\n"
           "  -NoAutomation   do not offer the automation service on the session bus\n"
           "  -Unregister     remove the automation service registration and end\n"
           "  --help          show this text and end\n"
           "  --version       show the version and end\n"
           "  --              every following word is a file name\n"
           "\n"
           "Switches begin with \"-\" or \"--\" and ignore case; a word that begins with \"/\" is a path.\n";
}

} // namespace zephyrum
