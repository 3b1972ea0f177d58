/*
 * Exercises the manager that reads syntax definition files. It covers loading a folder or a list
 * of files, and how each definition line shows up in the queries on the resulting language. It
 * also covers the error report built while loading, the limits that keep bad input from stopping
 * or hanging a load, the order in which standard places are searched, and reloading that rebinds
 * documents' languages by name. CurrentDir lets a test change the working directory for the
 * standard-place search and restores it when the test ends. HintLog records the hint codes a
 * document sends to its views.
 */
#include "support/TempDir.h"
#include "syntax/LanguageMgr.h"
#include "syntax/Lexer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

using namespace zephyrum;

namespace {

namespace fs = std::filesystem;

// Runs a test body with the current directory set to a folder, restoring it afterwards.
class CurrentDir {
public:
    // m_old is captured in the initialiser before the body switches folders, so the destructor can
    // return there even when an ASSERT ends the test early.
    explicit CurrentDir(const fs::path &dir) : m_old(fs::current_path()) { fs::current_path(dir); }
    ~CurrentDir() { fs::current_path(m_old); }

private:
    fs::path m_old;
};

TEST(LanguageFiles, DefinitionsAndFinishing)
{
    ztest::TempDir dir;
    // A leading comment line with spaces before '!', CRLF line ends, and a 0x1A byte that ends
    // reading: the bogus line after it raises no error, which is why the report below is empty.
    std::string path = dir.write("a.syntax",
                                 "  ! comment line\r\n"
                                 "[C]\r\n"
                                 "extension .c h\r\n"
                                 "keyword if else #define tag{href \\}x name} tag{id}\r\n"
                                 "user1 Foo foo-bar\r\n"
                                 "string \"\r\n"
                                 "string '\r\n"
                                 "number [0-9]+\r\n"
                                 "number /0x[0-9A-F]+/i\r\n"
                                 "number ^a|b\r\n"
                                 "expectregexp = if (\r\n"
                                 "comment /* */\r\n"
                                 "comment (* *)\r\n"
                                 "comment /** **/\r\n"
                                 "match backwards begin end\r\n"
                                 "match a\r\n"
                                 "keyword\r\n"
                                 "\x1A"
                                 "bogus line after the end-of-file mark\r\n");
    CLanguageMgr mgr;
    ASSERT_TRUE(mgr.LoadAll(dir.path().string()));
    EXPECT_EQ(mgr.ErrorReport(), "");
    const CLanguage *c = mgr.FindByName("C");
    ASSERT_NE(c, nullptr);
    // "h" was written without a dot and is stored as ".h".
    EXPECT_EQ(c->Extensions(), (std::vector<std::string>{".c", ".h"}));
    EXPECT_TRUE(c->IsKeyword("if"));
    EXPECT_TRUE(c->IsKeyword("else"));
    // Words starting with '#' are not found as plain keywords. PrefixAt on list 0 instead matches
    // "#define" at the start of the text and returns its length, 7.
    EXPECT_FALSE(c->IsKeyword("#define"));
    EXPECT_EQ(c->PrefixAt(0, "#define X", 0), 7);
    EXPECT_TRUE(c->IsSubWord("tag", "href"));
    // The "\\}" escape keeps a brace inside a sub-word without closing the tag list.
    EXPECT_TRUE(c->IsSubWord("tag", "\\}x"));
    // The two tag{...} entries add to the same tag rather than the second replacing the first.
    EXPECT_TRUE(c->IsSubWord("tag", "id")); // merged
    // "foo-bar" is found through list 1's prefixes and matches all 7 bytes, hyphen included.
    EXPECT_EQ(c->PrefixAt(1, "foo-bar", 0), 7);
    EXPECT_TRUE(c->IsUser(1, "Foo"));
    EXPECT_EQ(c->StringOpen(), '"'); // the second string line is ignored
    // NumberAt returns the length matched at the given position, or 0 when no pattern matches
    // there.
    EXPECT_EQ(c->NumberAt("x 123", 2, RegexText::Bytes), 3);
    EXPECT_EQ(c->NumberAt("x123", 0, RegexText::Bytes), 0);
    EXPECT_EQ(c->NumberAt("0xff", 0, RegexText::Bytes), 1); // [0-9]+ is tried first
    EXPECT_EQ(c->NumberAt("b", 0, RegexText::Bytes), 1);   // ^a|b: both alternatives anchored
    EXPECT_EQ(c->NumberAt("xb", 0, RegexText::Bytes), 0);
    EXPECT_TRUE(c->IsExpectRegexp("if"));
    // The single characters "=" and "(" of the expectregexp line become characters a regexp may
    // follow, while "if" is kept as a word.
    EXPECT_TRUE(c->RegexpMayFollow('='));
    EXPECT_TRUE(c->RegexpMayFollow('('));
    EXPECT_FALSE(c->RegexpMayFollow('i'));
    // Block comments longest first.
    ASSERT_EQ(c->BlockComments().size(), 3u);
    EXPECT_EQ(c->BlockComments()[0].start, "/**");
    EXPECT_EQ(c->BlockCommentAt("/** x", 0), 0);
    EXPECT_EQ(c->BlockCommentAt("/* x", 0), 1);
    ASSERT_EQ(c->MatchEntries().size(), 2u);
    EXPECT_TRUE(c->MatchEntries()[0].backwards);
    // "match backwards begin end" sets the backwards flag and takes "begin" as the middle word.
    EXPECT_EQ(c->MatchEntries()[0].middle.text, "begin");
    EXPECT_EQ(c->MatchEntries()[1].middle.text, "a");
    // A match line with one word uses it as both the middle and the closing text; the bare
    // "keyword" line after it raises no error.
    EXPECT_EQ(c->MatchEntries()[1].closing.text, "a");

    // Extensions compare without regard to case and only in the last path part: the dot in "/x.y"
    // or "/x.c" is ignored, "Makefile" has none, and ".cpp" is not listed.
    EXPECT_EQ(mgr.FindForFile("/x.y/dir/file.H"), c);
    EXPECT_EQ(mgr.FindForFile("/x.c/Makefile"), nullptr);
    EXPECT_EQ(mgr.FindForFile("file.cpp"), nullptr);
}

TEST(LanguageFiles, IgnoreCaseLanguage)
{
    ztest::TempDir dir;
    // The upper-case ".SYNTAX" file name is still loaded, and ignorecase makes keywords, user
    // words, line comments and the extension ".MAK" match in any case.
    dir.write("b.SYNTAX", "[Basic]\nignorecase\nkeyword PRINT Goto\ncomment REM\nuser2 Val\nextension .MAK\n");
    CLanguageMgr mgr;
    ASSERT_TRUE(mgr.LoadAll(dir.path().string()));
    const CLanguage *b = mgr.FindByName("Basic");
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->IsKeyword("print"));
    EXPECT_TRUE(b->IsKeyword("goto"));
    EXPECT_TRUE(b->IsUser(2, "val"));
    EXPECT_TRUE(b->LineCommentAt("Rem x", 0));
    EXPECT_EQ(mgr.FindForFile("build.mak"), b);
    EXPECT_EQ(mgr.FindByName("basic"), nullptr); // names compare exactly
}

TEST(LanguageFiles, ErrorReport)
{
    ztest::TempDir dir;
    std::string one = dir.write("1.syntax", "[A\n"
                                            "keyword skipped\n"
                                            "[One]\n"
                                            "frobnicate x\n"
                                            "match backwards\n"
                                            "#include \"1.syntax\"\n"
                                            "#include common.inc\n");
    dir.write("common.inc", "keyword shared\n[Common]\n");
    // The backslashes in the include path appear as '/' in the report; the duplicate [One] header
    // makes its "keyword dup" line go nowhere.
    std::string two = dir.write("2.syntax", "[One]\nkeyword dup\n#include \"sub\\..\\common.inc\"\n");
    // The "sub" folder must exist before loading for the path "sub/../common.inc" to reach the
    // file.
    fs::create_directory(dir.path() / "sub");
    CLanguageMgr mgr;
    ASSERT_TRUE(mgr.LoadFiles({one, two}));
    // Errors are grouped under each top file's name. An error inside an included file names the
    // include path as written and counts lines in that file, so common.inc's second line is its
    // [Common] header.
    EXPECT_EQ(mgr.ErrorReport(),
              one + ":\n" + "\"" + one + "\" line 1.  Missing ']' in language header \"[A\" - ignored\n" +
                  "\"" + one + "\" line 4.  \"frobnicate\" doesn't look like a valid keyword\n" + "\"" + one +
                  "\" line 5.  'match' keyword has missing parameters\n" + "\"" + one +
                  "\" line 6.  include cycle\n" + two + ":\n" + "\"" + two +
                  "\" line 1.  Duplicate 'One' language sections found - ignored\n" +
                  "\"sub/../common.inc\" line 2.  Duplicate 'Common' language sections found - ignored");
    // ErrorMessage is a fixed heading, a blank line, then the report.
    EXPECT_EQ(mgr.ErrorMessage(), "Errors found while reading syntax file(s)\n\n" + mgr.ErrorReport());
    const CLanguage *lang = mgr.FindByName("One");
    ASSERT_NE(lang, nullptr);
    EXPECT_TRUE(lang->IsKeyword("shared")); // the include added to the current language
    EXPECT_FALSE(lang->IsKeyword("dup"));
    EXPECT_FALSE(lang->IsKeyword("skipped"));
    // The two languages are One and Common; the headers of 2.syntax and the second reading of
    // common.inc were ignored.
    ASSERT_EQ(mgr.Languages().size(), 2u);
}

TEST(LanguageFiles, BadInputIsReportedNeverFatal)
{
    ztest::TempDir dir;
    std::string bad;
    for (int i = 0; i < 12; ++i)
        bad += "[L]\n"; // one good header, then eleven duplicates
    std::string many = dir.write("many.syntax", bad + "[M]\nnumber /(/\nnumber [\nmatch /(/ x\n" +
                                                    std::string(10000, 'k') + " x\n" +
                                                    "[Slow]\nnumber (-+)+[bc]\n");
    std::string garbage;
    for (int i = 0; i < 4096; ++i)
        garbage += static_cast<char>((i * 7919) % 256);
    std::string junk = dir.write("junk.syntax", "[J]\n" + garbage);
    // The two include files name each other, yet both keywords still reach the Loop language; the
    // cycle is reported once reading loops back.
    dir.write("loop1.inc", "#include loop2.inc\nkeyword one\n");
    dir.write("loop2.inc", "#include loop1.inc\nkeyword two\n");
    std::string loop = dir.write("loop.syntax", "[Loop]\n#include loop1.inc\n");

    CLanguageMgr mgr;
    // The missing file is named on purpose: an unreadable file ends up in the report, and
    // LoadFiles still returns true.
    ASSERT_TRUE(mgr.LoadFiles({many, junk, loop, dir.file("missing.syntax")}));
    const std::string &report = mgr.ErrorReport();
    // Eleven duplicates and a long unknown keyword: ten lines, then "more...".
    std::string block = report.substr(0, report.find("\n" + junk + ":"));
    // The block is the file's heading line plus ten error lines, eleven newlines in all; "more..."
    // is its last line, since the cut drops the newline before the next heading.
    EXPECT_EQ(std::count(block.begin(), block.end(), '\n'), 11);
    EXPECT_NE(block.find("\nmore..."), std::string::npos);
    EXPECT_NE(report.find(loop + ":\n"), std::string::npos);
    EXPECT_NE(report.find("\n\"loop2.inc\" line 1.  include cycle"), std::string::npos);
    const CLanguage *m = mgr.FindByName("M");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->NumberAt("((", 0, RegexText::Bytes), 0); // invalid patterns never match
    // A pattern that backtracks without end gives up at each position instead of hanging.
    const CLanguage *slow = mgr.FindByName("Slow");
    ASSERT_NE(slow, nullptr);
    // On 10000 dashes the pattern gives up and reports no number instead of running on, while a
    // short input that can match still matches all 3 bytes.
    EXPECT_EQ(slow->NumberAt(std::string(10000, '-'), 0, RegexText::Bytes), 0);
    EXPECT_EQ(slow->NumberAt("--b", 0, RegexText::Bytes), 3);
    std::vector<CColourRun> runs;
    LexLine(std::string(3000, '-') + "!", CLineState(), slow, &runs); // tries the pattern at every '-'
    // The pattern is tried and abandoned at each of the 3000 dashes, and the line still comes out
    // as one operator run over all 3001 bytes.
    EXPECT_EQ(FormatRuns(runs), "0+3001:6");
    const CLanguage *l = mgr.FindByName("Loop");
    ASSERT_NE(l, nullptr);
    EXPECT_TRUE(l->IsKeyword("one"));
    EXPECT_TRUE(l->IsKeyword("two"));
}

TEST(LanguageFiles, DevicesFifosAndRunawayLinesAreReportedNotRead)
{
    ztest::TempDir dir;
    // The FIFOs and the link to /dev/zero end in ".syntax" or are included, so the folder scan and
    // the includes reach files that would block or never end if read.
    ASSERT_EQ(::mkfifo(dir.file("pipe.syntax").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(dir.file("pipe.inc").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir.path() / "zero.syntax");
    // An unclosed character class whose error text comes from the regex library, and a header of
    // 100000 'x' bytes with no ']'.
    dir.write("a.syntax", "[A]\n"
                          "#include \"/dev/zero\"\n"
                          "#include pipe.inc\n"
                          "number [0-9 /(/\n"
                          "keyword kept\n"
                          "[" +
                              std::string(100000, 'x') + "\n");
    CLanguageMgr mgr;
    ASSERT_TRUE(mgr.LoadAll(dir.path().string())); // returns at all: nothing blocked or ran out of memory
    const std::string a = dir.file("a.syntax");
    // A long header is shown as its first 80 characters followed by "...".
    const std::string clipped = "[" + std::string(79, 'x') + "...";
    // Whole-file failures get their own heading and a line without a line number; errors met
    // inside a.syntax carry the line where they occur.
    EXPECT_EQ(mgr.ErrorReport(),
              a + ":\n" + "\"" + a + "\" line 2.  Can't read \"/dev/zero\": Not a regular file\n" + "\"" + a +
                  "\" line 3.  Can't read \"pipe.inc\": Not a regular file\n" + "\"" + a +
                  "\" line 4.  Invalid number pattern \"[0-9\": missing terminating ] for character class at "
                  "offset 4\n" +
                  "\"" + a + "\" line 6.  Missing ']' in language header \"" + clipped + "\" - ignored\n" +
                  dir.file("pipe.syntax") + ":\nCan't read \"" + dir.file("pipe.syntax") +
                  "\": Not a regular file\n" + dir.file("zero.syntax") + ":\nCan't read \"" +
                  dir.file("zero.syntax") + "\": Not a regular file");
    const CLanguage *lang = mgr.FindByName("A");
    ASSERT_NE(lang, nullptr);
    EXPECT_TRUE(lang->IsKeyword("kept"));
    // "12" is not a number here because the line-4 pattern never compiled.
    EXPECT_EQ(lang->NumberAt("12", 0, RegexText::Bytes), 0); // the invalid pattern never matches
}

TEST(LanguageFiles, SearchPlacesAndReload)
{
    ztest::TempDir cwd, program;
    fs::create_directory(program.path() / "Syntax");
    // Only the program folder's "Syntax" subfolder holds definitions at first, so X and Y come
    // from there.
    program.write("Syntax/x.syntax", "[X]\nextension .x\n[Y]\n");
    CurrentDir in(cwd.path());
    CLanguageMgr mgr;
    ASSERT_TRUE(mgr.LoadFromStandardPlaces(program.path().string()));
    const CLanguage *x = mgr.FindByName("X");
    ASSERT_NE(x, nullptr);

    // The current directory comes first.
    cwd.write("here.syntax", "[Here]\n[X]\n");
    const CLanguage *docA = x, *docB = mgr.FindByName("Y"), *docC = nullptr;
    // Each binding reads and writes a document's language through the given pointer, so Reload can
    // swap in the new language or null.
    auto bind = [](const CLanguage *&slot) {
        return CLanguageMgr::LanguageBinding{[&slot] { return slot; }, [&slot](const CLanguage *l) { slot = l; }};
    };
    // The current directory now holds a syntax file, so it is used and the program folder is not
    // read. X comes from here.syntax and Y is no longer defined.
    ASSERT_TRUE(mgr.Reload({bind(docA), bind(docB), bind(docC)}));
    EXPECT_NE(mgr.FindByName("Here"), nullptr);
    EXPECT_EQ(docA, mgr.FindByName("X"));
    EXPECT_EQ(docB, nullptr); // gone with the reload
    EXPECT_EQ(docC, nullptr);

    // Nowhere: the user is told where we looked.
    fs::remove(cwd.path() / "here.syntax");
    fs::remove(program.path() / "Syntax" / "x.syntax");
    std::string message;
    // The data-home and data-dirs variables point at folders that do not exist, so no user or
    // system place adds files.
    setenv("XDG_DATA_HOME", cwd.file("none").c_str(), 1);
    setenv("XDG_DATA_DIRS", cwd.file("none2").c_str(), 1);
    EXPECT_FALSE(mgr.LoadFromStandardPlaces(program.path().string(), &message));
    // A load that finds nothing clears the languages loaded before.
    EXPECT_TRUE(mgr.Languages().empty());
    EXPECT_EQ(message, "Couldn't find any syntax files in\n\"" + fs::current_path().string() + "\",\n\"" +
                           program.path().string() + "/Syntax\", or\n\"" + program.path().string() +
                           "\".\n\nThere will be no syntax colouring.");
}

} // namespace

#include "document/Hint.h"
#include "document/TextDoc.h"
#include "document/View.h"
#include "app/SyntaxReload.h"

namespace {

struct HintLog : CView {
    std::vector<int> codes;
    // Every hint the document sends is logged, so the test can check both which hints arrive and
    // how many.
    void onUpdate(const CHint &hint) override { codes.push_back(hint.code); }
};

TEST(LanguageFiles, ReloadKeepsDocumentsLanguagesByName)
{
    ztest::TempDir cwd, program;
    cwd.write("l.syntax", "[Kept]\n[Dropped]\n");
    CurrentDir in(cwd.path());
    CLanguageMgr mgr;
    ASSERT_TRUE(mgr.LoadFromStandardPlaces(program.path().string()));
    CTextDoc kept, dropped, none;
    HintLog view;
    kept.addView(&view);
    kept.setLanguage(mgr.FindByName("Kept"));
    dropped.setLanguage(mgr.FindByName("Dropped"));

    cwd.write("l.syntax", "[Kept]\nkeyword new\n");
    // Languages are matched again by name: Kept gets the new definition with "new", Dropped has no
    // section left and becomes null, and a document without a language stays without one.
    EXPECT_TRUE(ReloadSyntaxFiles(mgr, {&kept, &dropped, &none}));
    ASSERT_NE(kept.language(), nullptr);
    EXPECT_EQ(kept.language(), mgr.FindByName("Kept"));
    EXPECT_TRUE(kept.language()->IsKeyword("new"));
    EXPECT_EQ(dropped.language(), nullptr);
    EXPECT_EQ(none.language(), nullptr);
    // The log holds only the reload hint, so the earlier setLanguage call sent this view nothing.
    EXPECT_EQ(view.codes, std::vector<int>{HintSyntaxReloaded});
    // The view is declared after the document and so destroyed first; removing it here keeps the
    // document from pointing at a destroyed view.
    kept.removeView(&view);
}

} // namespace
