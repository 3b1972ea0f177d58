/*
 * Checks the command-line parser, the word splitter and the hand-over text builder, mostly through
 * tables of cases. parseCommandLine turns a list of arguments into a CCommandLineInfo holding a
 * shell command, the files and the switch flags. splitCommandLine cuts one text into words by its
 * quoting rules. buildHandOverText writes an info back into one text with absolute, quoted paths,
 * and parseCommandLineText reads that text back, so the last test checks a full round trip.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

using namespace zephyrum;

TEST(CommandLine, ParsesSwitchesAndFiles)
{
    // One row of the table: the arguments given and the command, files and two switch flags
    // expected from them.
    struct Case {
        std::vector<std::string> args;
        ShellCommand command;
        std::vector<std::string> files;
        bool unregister, noAutomation;
    };
    // Switch names match in any letter case and with one or two dashes; a word with no dash, or
    // with a leading slash, is a file; after "--" every word is a file, even another "--".
    const Case cases[] = {
        {{}, ShellCommand::FileNew, {}, false, false},
        {{"a.c"}, ShellCommand::FileOpen, {"a.c"}, false, false},
        {{"-Unregister"}, ShellCommand::FileNew, {}, true, false},
        {{"-uNREGISTER"}, ShellCommand::FileNew, {}, true, false},
        {{"--unregister"}, ShellCommand::FileNew, {}, true, false},
        {{"Unregister"}, ShellCommand::FileOpen, {"Unregister"}, false, false}, // no dash: a file
        {{"/Unregister"}, ShellCommand::FileOpen, {"/Unregister"}, false, false}, // a path here
        {{"-noautomation", "x y.txt", "/tmp/b.h"}, ShellCommand::FileOpen, {"x y.txt", "/tmp/b.h"}, false, true},
        {{"--", "-Unregister", "--"}, ShellCommand::FileOpen, {"-Unregister", "--"}, false, false},
    };
    for (const Case &c : cases) {
        const CCommandLineInfo info = parseCommandLine(c.args);
        // The first argument labels a failing row, so the message shows which case broke.
        const std::string row = c.args.empty() ? "(none)" : c.args.front();
        EXPECT_EQ(info.shellCommand, c.command) << row;
        EXPECT_EQ(info.files, c.files) << row;
        EXPECT_EQ(info.unregister, c.unregister) << row;
        EXPECT_EQ(info.noAutomation, c.noAutomation) << row;
    }
    // Help and version set their own flags, and an unknown switch is kept without its dash, so
    // "-bogus" is stored as "bogus".
    const CCommandLineInfo help = parseCommandLine({"--help", "--VERSION", "-bogus"});
    EXPECT_TRUE(help.showHelp);
    EXPECT_TRUE(help.showVersion);
    EXPECT_EQ(help.unknownSwitches, std::vector<std::string>{"bogus"});
}

TEST(CommandLine, SplitsTextIntoWords)
{
    // Spaces, tabs and newlines separate words; "" gives an empty word; a doubled quote inside
    // quotes gives one quote character; an unclosed quote runs to the end.
    const struct { const char *text; std::vector<std::string> words; } cases[] = {
        {"", {}},
        {"   ", {}},
        {"zephyrum a.c  b.c", {"zephyrum", "a.c", "b.c"}},
        {"zephyrum \"with space.c\" x", {"zephyrum", "with space.c", "x"}},
        {"z \"\" x", {"z", "", "x"}},
        {"z \"say \"\"hi\"\".txt\"", {"z", "say \"hi\".txt"}},
        {"z \"unterminated word", {"z", "unterminated word"}},
        {"z\ta\nb", {"z", "a", "b"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(splitCommandLine(c.text), c.words) << c.text;

    // More than twenty words: none is dropped.
    std::string many = "z";
    for (int i = 0; i < 30; ++i)
        many += " f" + std::to_string(i);
    // The 31 words are the program name "z" followed by 30 files, and the first word is never
    // taken as a file.
    EXPECT_EQ(parseCommandLineText(many).files.size(), 30u);
}

TEST(CommandLine, HandOverTextRebuildsEveryFileAbsoluteAndQuoted)
{
    // A short name that also occurs inside other words must not rewrite them, and every file
    // (not only the first) becomes absolute.
    CCommandLineInfo info = parseCommandLine({"a", "dir a/a b.c", "/abs/x.h", "-NoAutomation", "-odd"});
    // A file name that starts with a dash can only come back as a file because the text puts "--"
    // before the files.
    info.files.push_back("-dash.txt");
    const std::string text = buildHandOverText("/usr/bin/zephyrum", info, "/home/u/a");
    // Each file is made absolute against the given folder and quoted only when it holds a space.
    EXPECT_EQ(text, "/usr/bin/zephyrum -NoAutomation -- /home/u/a/a \"/home/u/a/dir a/a b.c\" /abs/x.h "
                    "/home/u/a/-dash.txt");

    const CCommandLineInfo back = parseCommandLineText(text);
    EXPECT_TRUE(back.noAutomation);
    EXPECT_EQ(back.files, (std::vector<std::string>{"/home/u/a/a", "/home/u/a/dir a/a b.c", "/abs/x.h",
                                                    "/home/u/a/-dash.txt"}));

    // A name with a quote and ".." survives the round trip, cleaned.
    CCommandLineInfo odd;
    odd.parseParam("../q\"uote.txt", false);
    // Against "/w/d", the path "../q\"uote.txt" resolves to "/w/q\"uote.txt" because ".." removes
    // "d".
    EXPECT_EQ(parseCommandLineText(buildHandOverText("z", odd, "/w/d")).files,
              std::vector<std::string>{"/w/q\"uote.txt"});
    // Without files the receiver sees a new-file request (which it turns into "activate only").
    EXPECT_EQ(parseCommandLineText(buildHandOverText("z", CCommandLineInfo{}, "/w")).shellCommand,
              ShellCommand::FileNew);
}
