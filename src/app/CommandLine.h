#pragma once
// The editor's command line: the parsed record, the text-splitting parser used for a hand-over
// from a second start, and the text that a second start sends to the running instance.
//
// On Linux only a word that begins with "-" is a switch ("--Name" works too, and a lone "--" ends
// the switches); a word that begins with "/" is an absolute path. Every other word is a file name.
#include <string>
#include <string_view>
#include <vector>

namespace zephyrum {

// What the shell-command step does with the record.
enum class ShellCommand {
    FileNew,     // no file named: new document, last project or workspace
    FileOpen,    // open every file of `files`
    FileNothing, // do nothing (a hand-over without files only activates the running instance)
};

struct CCommandLineInfo {
    ShellCommand shellCommand = ShellCommand::FileNew;
    std::vector<std::string> files; // in the order given
    bool unregister = false;        // "-Unregister": remove the automation registration and end
    bool noAutomation = false;      // "-NoAutomation": do not offer the automation service
    bool runAutomation = false;     // started by the automation service ("-Automation")
    bool runEmbedded = false;       // "-Embedding"
    bool showHelp = false;          // "--help"
    bool showVersion = false;       // "--version"
    std::vector<std::string> unknownSwitches; // switch names we do not know, without the dashes

    // One parameter: a switch name without its dashes (isSwitch) or a file name.
    void parseParam(std::string_view param, bool isSwitch);
};

// Parses the words after the program name, as the shell split them.
CCommandLineInfo parseCommandLine(const std::vector<std::string> &args);

// Splits a command-line text into words: white space separates words; a word that begins with a
// double quote runs to the next lone double quote, the quotes dropped ("" inside it stands for one
// quote character). Nothing is dropped, however many words there are.
std::vector<std::string> splitCommandLine(std::string_view text);

// Parses a command-line text whose first word is the program name (the hand-over case).
CCommandLineInfo parseCommandLineText(std::string_view text);

// The word as splitCommandLine reads it back: quoted when it is empty or holds white space or a
// quote, with inner quotes doubled.
std::string quoteWord(std::string_view word);

// The text a second start sends to the running instance: the program name, then every switch, then
// every file made absolute against `currentDir`, each word quoted where needed.
std::string buildHandOverText(std::string_view programName, const CCommandLineInfo &info,
                              const std::string &currentDir);

// The --help text.
std::string commandLineUsage(std::string_view programName);

} // namespace zephyrum
