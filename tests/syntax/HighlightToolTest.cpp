/*
 * Checks the highlight command end to end. Each test writes its inputs into a temporary folder,
 * runs the tool through runTool with a syntax folder from the test data, and compares the exit
 * status, standard output and standard error. The default output has one line per input line, each
 * run written as start+length:colour. The html and ansi forms are checked by searching for pieces
 * of their text, and the shipped languages are compared against output files kept beside the
 * samples.
 */
#include "TestData.h"
#include "support/RunTool.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>


namespace {

using ztest::runTool;
using Result = ztest::ToolResult;

TEST(HighlightTool, RunsPerLine)
{
    ztest::TempDir dir;
    const std::string syntax = syntaxTestData() + "/syntax";
    std::string file = dir.write("x.tc", "if (x) /* a\r\n\r\nb */ \"s\"\r\n");
    Result r = runTool({"highlight", "--syntax-dir", syntax, file});
    EXPECT_EQ(r.status, 0) << r.err;
    // Read "3+1:6" as one byte at column 3 ("(") in colour 6; the empty middle line prints as an
    // empty line.
    EXPECT_EQ(r.out, "0+2:2 2+1:0 3+1:6 4+1:16 5+1:6 6+1:0 7+4:3\n"
                     "\n"
                     "0+4:3 4+1:0 5+3:5\n");
    EXPECT_EQ(r.err, "");

    // A language named on the command line wins over the file name; none is Normal text.
    std::string plain = dir.write("plain.txt", "if x\n");
    r = runTool({"highlight", "--syntax-dir", syntax, plain});
    // Without a matching language the whole line "if x" is a single normal-text run of four bytes.
    EXPECT_EQ(r.out, "0+4:0\n");
    r = runTool({"highlight", "--syntax-dir", syntax, "--language", "Upper", plain});
    // The same bytes now split at the space into three runs, so the named language was applied
    // even though ".txt" matched none.
    EXPECT_EQ(r.out, "0+2:16 2+1:0 3+1:16\n");
}

TEST(HighlightTool, HtmlAndTerminalColours)
{
    ztest::TempDir dir;
    const std::string syntax = syntaxTestData() + "/syntax";
    // The attribute value holds an '&' to be escaped, and the word ends in the lone byte 0xE9,
    // which is not UTF-8 on its own.
    std::string file = dir.write("page.tml", "<p class=\"a&b\">caf\xE9</p>\n");
    Result r = runTool({"highlight", "--syntax-dir", syntax, "--format", "html", file});
    EXPECT_EQ(r.status, 0) << r.err;
    // rfind with position 0 only looks at the very start, so this checks that the output begins
    // with the doctype.
    EXPECT_EQ(r.out.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(r.out.find("<span class=\"c17\">&lt;</span><span class=\"c18\">p</span>"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("<span class=\"c5\">\"a&amp;b\"</span>"), std::string::npos);
    EXPECT_NE(r.out.find("caf\xC3\xA9"), std::string::npos); // legacy bytes shown as their characters
    EXPECT_NE(r.out.find(".c2 { color: #0000ff;"), std::string::npos);
    EXPECT_NE(r.out.find("</html>"), std::string::npos);

    std::string c = dir.write("k.tc", "while\n");
    r = runTool({"highlight", "--syntax-dir", syntax, "--format", "ansi", c});
    EXPECT_EQ(r.status, 0) << r.err;
    // A keyword becomes a 24-bit foreground escape plus bold, and a reset follows the word before
    // the newline.
    EXPECT_EQ(r.out, "\x1b[38;2;0;0;255m\x1b[1mwhile\x1b[0m\n");

    // Control characters (not tab) as the view draws them; '<' escaped on the page only.
    std::string plain = dir.write("plain.none", "a\x01<b\tc\x7F\n");
    r = runTool({"highlight", "--syntax-dir", syntax, "--format", "html", plain});
    EXPECT_NE(r.out.find("<span class=\"c0\">a\xC2\xBF&lt;b\tc\xC2\xBF</span>\n"), std::string::npos) << r.out;
    r = runTool({"highlight", "--syntax-dir", syntax, "--format", "ansi", plain});
    // Normal text gets no colour escape in front, but the line still ends with a reset.
    EXPECT_EQ(r.out, "a\xC2\xBF<b\tc\xC2\xBF\x1b[0m\n");
}

TEST(HighlightTool, Errors)
{
    ztest::TempDir dir;
    const std::string syntax = syntaxTestData() + "/syntax";
    std::string file = dir.write("x.tc", "x\n");
    // An unknown --language stops the tool with a non-zero status, quotes the name on stderr and
    // prints no text.
    Result r = runTool({"highlight", "--syntax-dir", syntax, "--language", "Nonesuch", file});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("\"Nonesuch\""), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");

    ztest::TempDir bad;
    std::string defs = bad.write("bad.syntax", "[B]\nextension .tc\nbogus 1\n");
    r = runTool({"highlight", "--syntax-dir", bad.path().string(), file});
    // A bad definition is reported on stderr yet the exit status stays 0, and the file is still
    // highlighted.
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "0+1:16\n");
    EXPECT_EQ(r.err, "Errors found while reading syntax file(s)\n\n" + defs + ":\n\"" + defs +
                         "\" line 3.  \"bogus\" doesn't look like a valid keyword\n");

    // A folder that is not there, or a file, is a mistake to stop at, not a reason to print
    // the text without colours.
    for (const std::string &notAFolder : {dir.file("nowhere"), file}) {
        r = runTool({"highlight", "--syntax-dir", notAFolder, file});
        EXPECT_EQ(r.status, 1) << notAFolder;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("\"" + notAFolder + "\" is not a folder"), std::string::npos) << r.err;
    }

    // An input file that does not exist fails, and stderr names it.
    r = runTool({"highlight", "--syntax-dir", syntax, dir.file("missing.tc")});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("missing.tc"), std::string::npos);
    // An unknown --format fails even without --syntax-dir.
    r = runTool({"highlight", "--format", "pdf", file});
    EXPECT_NE(r.status, 0);
}

// The shipped languages over the sample files give exactly the output kept beside them: runs for
// every sample, the page's body and the terminal form for a few (the file's path stands as FILE
// there).
TEST(HighlightTool, SamplesMatchKeptOutput)
{
    const std::string data = syntaxTestData();
    // The shipped languages live two levels above the test data folder.
    const std::string syntax = data + "/../../syntax";
    const std::vector<std::string> samples = {
        "Sample.java", "sample.c",    "sample.cmake", "sample.cpp", "sample.cs",   "sample.css",  "sample.diff",
        "sample.go",   "sample.html", "sample.ini",   "sample.js",  "sample.json", "sample.kt",   "sample.lua",
        "sample.mk",   "sample.pl",   "sample.py",    "sample.rb",  "sample.rs",   "sample.scss", "sample.sh",
        "sample.sql",  "sample.svg",  "sample.toml",  "sample.ts",  "sample.xml",  "sample.yaml"};
    // Every sample goes to one run of the tool, so the kept runs file is all samples' output in
    // this order.
    std::vector<std::string> args = {"highlight", "--syntax-dir", syntax, "--format", "runs"};
    for (const std::string &s : samples)
        args.push_back(data + "/samples/" + s);
    Result r = runTool(args);
    EXPECT_EQ(r.status, 0) << r.err;
    // EXPECT_TRUE on == keeps a mismatch from printing both whole outputs; only the short message
    // appears.
    EXPECT_TRUE(r.out == ztest::readFile(data + "/highlight/samples.runs")) << "runs differ from highlight/samples.runs";

    for (const std::string sample : {"sample.c", "sample.html", "sample.pl"}) {
        for (const std::string format : {"html", "ansi"}) {
            const std::string path = data + "/samples/" + sample;
            r = runTool({"highlight", "--syntax-dir", syntax, "--format", format, path});
            EXPECT_EQ(r.status, 0) << r.err;
            // Each copy of the sample's path becomes "FILE", so the kept files do not depend on
            // where the tree sits.
            for (std::size_t at = 0; (at = r.out.find(path, at)) != std::string::npos;)
                r.out.replace(at, path.size(), "FILE");
            if (format == "html") // the page's head (its styles) is the same for every file
                r.out.erase(0, std::min(r.out.find("<h3>"), r.out.size()));
            EXPECT_TRUE(r.out == ztest::readFile(data + "/highlight/" + sample + "." + format))
                << sample << " as " << format << " differs from the kept output";
        }
    }
}

} // namespace
