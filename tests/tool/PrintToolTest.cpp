// zephyrum-tool print, read back with pdftotext: header, footer, page count and text.
#include "support/RunTool.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

using ztest::runTool;

// Fixture for the print tests: SetUp skips the test when the tool has no print command or
// pdftotext can't be run, and m_dir holds each test's inputs and PDFs.
class PrintTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The print command is looked for in the help text, where its usage line starts with "
        // print ["; without it every print call would fail.
        if (runTool({"--help"}).out.find("\n  print [") == std::string::npos)
            GTEST_SKIP() << "zephyrum-tool built without the widget library has no print command";
        // A nonzero status from the shell means pdftotext -v could not run, so no PDF could be
        // read back as text.
        if (std::system("pdftotext -v >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    }

    // The PDF's text, pages separated by form feeds, laid out as on the page.
    std::string text(const std::string &pdf)
    {
        // Every call writes to the same out.txt, so a later call replaces the text of an earlier
        // one.
        const std::string txt = m_dir.file("out.txt");
        const std::string command = "pdftotext -layout '" + pdf + "' '" + txt + "'";
        // EXPECT rather than ASSERT: a failed conversion is recorded, and whatever out.txt holds
        // is still read and returned.
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return ztest::readFile(txt);
    }
    static int pages(const std::string &text)
    {
        // pdftotext ends each page with a form feed, so their count is the number of pages; a PDF
        // of one empty page still gives 1.
        return static_cast<int>(std::count(text.begin(), text.end(), '\f'));
    }

    ztest::TempDir m_dir;
};

// 150 short lines plus one of multi-byte UTF-8 text are more than one page holds, so the header
// and footer are checked across several pages.
TEST_F(PrintTool, PagesCarryHeaderFooterAndEveryLine)
{
    std::string body;
    for (int i = 1; i <= 150; ++i)
        body += "line " + std::to_string(i) + "\tend\n";
    body += "wide \xe4\xb8\xad\xe6\x96\x87 caf\xc3\xa9\n";
    const std::string file = m_dir.write("listing.txt", body);
    const std::string pdf = m_dir.file("listing.pdf");

    // --line-numbers puts each line's number before it, which the "151 wide" check finds on the
    // last line.
    const ztest::ToolResult r = runTool({"print", "--line-numbers", "-o", pdf, file});
    ASSERT_EQ(r.status, 0) << r.err;
    // The page count is read from the digits after the first ": " in the tool's output; the
    // two-page minimum makes sure the body really split.
    const int count = std::stoi(r.out.substr(r.out.find(": ") + 2));
    ASSERT_GE(count, 2) << r.out;
    const std::string t = text(pdf);
    EXPECT_EQ(pages(t), count);
    // The default header (the file name) and footer (the page number) on every page.
    for (int page = 1; page <= count; ++page)
        EXPECT_NE(t.find("Page " + std::to_string(page)), std::string::npos) << page;
    // No footer names a page past the count, so the count the tool reports is not smaller than the
    // pages printed.
    EXPECT_EQ(t.find("Page " + std::to_string(count + 1)), std::string::npos);
    EXPECT_NE(t.find("listing.txt"), std::string::npos);
    EXPECT_NE(t.find("line 1 "), std::string::npos);
    EXPECT_NE(t.find("line 150"), std::string::npos);
    EXPECT_NE(t.find("caf\xc3\xa9"), std::string::npos) << "UTF-8 text";
    EXPECT_NE(t.find("151 wide"), std::string::npos) << "line numbers";
}

TEST_F(PrintTool, TemplatesAreTakenAsTheyStand)
{
    // A path holding "%n" prints as it is; a lone "%" and a template of only tokens are fine.
    const std::string file = m_dir.write("odd%n.c", "int x;\n");
    // Header and footer templates, text that must be in the PDF, and text that must not be; an
    // empty unwanted string skips that check.
    struct Case {
        std::string header, footer, wanted, unwanted;
    } cases[] = {
        {"%r%p", "%n", "odd%n.c", "odd1.c"},
        {"%", "%l%c%r", "%", ""},
        {"%f%n%t%d", "%", "odd%n.c1", ""},
    };
    // Each case overwrites the same out.pdf. In the first case the unwanted "odd1.c" is how the
    // file name would read if the "%n" inside it were expanded again, so its absence shows the
    // name is inserted as it stands.
    for (const Case &c : cases) {
        const std::string pdf = m_dir.file("out.pdf");
        const ztest::ToolResult r =
            runTool({"print", "--header", c.header, "--footer", c.footer, "-o", pdf, file});
        ASSERT_EQ(r.status, 0) << c.header << ": " << r.err;
        const std::string t = text(pdf);
        EXPECT_NE(t.find(c.wanted), std::string::npos) << c.header << "\n" << t;
        if (!c.unwanted.empty()) {
            EXPECT_EQ(t.find(c.unwanted), std::string::npos) << c.header;
        }
        // Whatever the templates, the body line must still print.
        EXPECT_NE(t.find("int x;"), std::string::npos) << c.header;
    }
}

TEST_F(PrintTool, AwkwardFilesAndBadArguments)
{
    const std::string pdf = m_dir.file("out.pdf");
    // An empty file still gives one page with its header and footer; one very long line is cut at
    // the margin.
    ztest::ToolResult r = runTool({"print", "-o", pdf, m_dir.write("empty.txt", "")});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string t = text(pdf);
    // An empty file still yields exactly one page, with its footer.
    EXPECT_EQ(pages(t), 1);
    EXPECT_NE(t.find("Page 1"), std::string::npos);

    // One page for a 100002-character line shows the line is cut rather than wrapped onto more
    // pages; "abxxxx" shows that its start is kept.
    r = runTool(
        {"print", "--plain", "-o", pdf, m_dir.write("long.txt", "ab" + std::string(100000, 'x') + "\n")});
    ASSERT_EQ(r.status, 0) << r.err;
    t = text(pdf);
    EXPECT_EQ(pages(t), 1);
    EXPECT_NE(t.find("abxxxx"), std::string::npos);

    // An unknown font face gives a warning on stderr yet status 0, so printing goes on.
    r = runTool({"print", "--font", "No Such Face", "-o", pdf, m_dir.file("empty.txt")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("Couldn't create the printer font \"No Such Face\""), std::string::npos) << r.err;

    // Status 1 when the output folder or the input file doesn't exist.
    EXPECT_EQ(runTool({"print", "-o", m_dir.file("no/such/dir/out.pdf"), m_dir.file("empty.txt")}).status, 1);
    EXPECT_EQ(runTool({"print", "-o", pdf, m_dir.file("missing.txt")}).status, 1);
    // Status 2 for usage errors: no -o, no input file, or an unknown option.
    EXPECT_EQ(runTool({"print", m_dir.file("empty.txt")}).status, 2);
    EXPECT_EQ(runTool({"print", "-o", pdf}).status, 2);
    EXPECT_EQ(runTool({"print", "--bogus", "-o", pdf, m_dir.file("empty.txt")}).status, 2);
}

} // namespace
