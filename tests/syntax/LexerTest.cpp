#include "syntax/ColourItems.h"
#include "syntax/LanguageMgr.h"
#include "syntax/Lexer.h"
#include "syntax/LineStateCache.h"

#include "TestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace zephyrum;

namespace {

class LexerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_mgr = new CLanguageMgr;
        ASSERT_TRUE(s_mgr->LoadFiles({syntaxTestData() + "/syntax/lexer.syntax"}));
        ASSERT_EQ(s_mgr->ErrorReport(), "");
    }
    static void TearDownTestSuite()
    {
        delete s_mgr;
        s_mgr = nullptr;
    }
    static const CLanguage *lang(const char *name) { return s_mgr->FindByName(name); }
    static std::string runs(const char *language, std::string_view line, const CLineState &start = {},
                            CLineState *end = nullptr)
    {
        std::vector<CColourRun> r;
        CLineState e = LexLine(line, start, lang(language), &r);
        if (end)
            *end = e;
        return FormatRuns(r);
    }
    static CLanguageMgr *s_mgr;
};

CLanguageMgr *LexerTest::s_mgr = nullptr;

// Colour items: 0 normal, 2 keyword, 3 comment, 4 number, 5 string, 6 operator, 7-9 user words,
// 10 preprocessor, 12 regexp delimiter, 13 regexp, 14 regexp special, 15 function, 16 variable,
// 17 tag delimiter, 18 tag keyword, 19 tag attribute, 20 error.
TEST_F(LexerTest, MainLexerLines)
{
    struct Case {
        const char *language;
        std::string_view line;
        const char *runs;
    } cases[] = {
        {"TestC", "if (x) return 0;", "0+2:2 2+1:0 3+1:6 4+1:16 5+1:6 6+1:0 7+6:2 13+1:0 14+1:4 15+1:6"},
        {"TestC", "foo (a, bc)", "0+3:15 3+1:0 4+1:6 5+1:16 6+1:6 7+1:0 8+2:16 10+1:6"},
        {"TestC", "printf size_t NULL then", "0+6:7 6+1:0 7+6:8 13+1:0 14+4:9 18+5:0"},
        {"TestC", "x = 0x1F + 12;", "0+1:16 1+1:0 2+1:6 3+1:0 4+4:4 8+1:0 9+1:6 10+1:0 11+2:4 13+1:6"},
        {"TestC", "a // c /* d", "0+1:16 1+1:0 2+9:3"},
        {"TestC", "; all comment", "0+13:3"},
        {"TestC", " ;x", "0+1:0 1+1:6 2+1:16"},
        {"TestC", "a /* b */ c", "0+1:16 1+1:0 2+7:3 9+1:0 10+1:16"},
        {"TestC", "/**/x", "0+4:3 4+1:16"},
        // Strings: an escaped quote does not close, a doubled escape does.
        {"TestC", "\"a\\\"b\" 'c'", "0+6:5 6+1:0 7+3:5"},
        {"TestC", "\"a\\\\\"b", "0+5:5 5+1:16"},
        // Preprocessor lines.
        {"TestC", "#include <stdio.h>", "0+8:10 8+1:0 9+9:5"},
        {"TestC", "#define X 1", "0+7:10 7+1:0 8+1:16 9+1:0 10+1:4"},
        // Regular expressions: a substitution, a match with specials, after = and after a word.
        {"TestC", "s/a/b/g", "0+1:2 1+1:12 2+1:13 3+1:12 4+1:13 5+1:12 6+1:0"},
        {"TestC", "s{a}{b}", "0+1:2 1+1:12 2+1:13 3+2:12 5+1:13 6+1:12"},
        {"TestC", "m/a.b/", "0+1:2 1+1:12 2+1:13 3+1:14 4+1:13 5+1:12"},
        {"TestC", "x = /a\\./;", "0+1:16 1+1:0 2+1:6 3+1:0 4+1:12 5+3:13 8+1:12 9+1:6"},
        {"TestC", "y /a/", "0+1:16 1+1:0 2+1:6 3+1:16 4+1:6"},
        {"TestC", "split /a/", "0+5:2 5+1:0 6+1:12 7+1:13 8+1:12"},
        // A long word is one piece; a listed word that ends inside a longer word is not taken.
        {"TestC", std::string_view("abcdefghijabcdefghijabcdefghijabcdefghijabcde"), "0+45:16"},
        {"TestC", "iffy", "0+4:16"},
        // Prefix lists count only where a word may start: "@" is an operator, "u3" a word.
        {"TestC", "@u3", "0+1:6 1+2:16"},
        // Control characters end a word and are shown in the colour of the state they end in.
        {"TestC",
         "ab\x01"
         "cd",
         "0+2:16 2+1:0 3+2:16"},
        // Text that is not UTF-8 and UTF-8 words stay whole.
        {"TestC", "caf\xC3\xA9 = caf\xE9", "0+5:16 5+1:0 6+1:6 7+1:0 8+4:16"},
        // Case-insensitive language.
        {"Upper", "begin END foo rem x", "0+5:2 5+1:0 6+3:2 9+1:0 10+3:7 13+1:0 14+5:3"},
        // No language: everything is normal text.
    };
    for (const Case &c : cases)
        EXPECT_EQ(runs(c.language, c.line), c.runs) << c.language << ": " << c.line;

    std::vector<CColourRun> r;
    EXPECT_EQ(LexLine("if x", CLineState(), nullptr, &r), CLineState());
    EXPECT_EQ(FormatRuns(r), "0+4:0");
    EXPECT_EQ(runs("TestC", ""), "");
}

TEST_F(LexerTest, StatesCarryOverLineEnds)
{
    CLineState end;
    // "/*/" does not close its own comment.
    EXPECT_EQ(runs("TestC", "/*/", {}, &end), "0+3:3");
    EXPECT_TRUE(end.inBlockComment);
    EXPECT_EQ(runs("TestC", "x */ y", end, &end), "0+4:3 4+1:0 5+1:16");
    EXPECT_EQ(end, CLineState());

    // With a continuation character a string goes on only after it; without one, always.
    runs("TestC", "\"abc", {}, &end);
    EXPECT_FALSE(end.stringContinues);
    runs("TestC", "\"abc\\", {}, &end);
    EXPECT_TRUE(end.stringContinues);
    EXPECT_EQ(runs("TestC", "d\" e", end, &end), "0+2:5 2+1:0 3+1:16");
    runs("NoCont", "\"abc", {}, &end);
    EXPECT_TRUE(end.stringContinues);

    // A substitution split over lines.
    runs("TestC", "s/a", {}, &end);
    EXPECT_EQ(end.continuingState, 17);
    EXPECT_EQ(end.regexDelimiter, '/');
    EXPECT_EQ(end.regexExpectation, RegexExpectation::SubstitutionKeyword);
    EXPECT_EQ(runs("TestC", "b/c/ x", end, &end), "0+1:13 1+1:12 2+1:13 3+1:12 4+1:0 5+1:16");
    // A regexp context at the end of one line opens a regexp at the start of the next.
    runs("TestC", "x =", {}, &end);
    EXPECT_EQ(runs("TestC", "/a/", end), "0+1:12 1+1:13 2+1:12");
}

TEST_F(LexerTest, TagLexer)
{
    struct Case {
        std::string_view line;
        const char *runs;
    } cases[] = {
        {"<p class=\"x\" id>text</p>",
         "0+1:17 1+1:18 2+1:0 3+5:19 8+1:0 9+3:5 12+1:0 13+2:19 15+1:17 16+4:0 20+2:17 22+1:18 23+1:17"},
        {"<q href>", "0+1:17 1+1:20 2+5:0 7+1:17"},
        {"<a href x>", "0+1:17 1+1:18 2+1:0 3+4:19 7+2:0 9+1:17"},
        {"the <!-- c --> x", "0+4:0 4+10:3 14+2:0"},
        {"<1>", "0+1:17 1+1:20 2+1:17"},
        {"<p id='x'>", "0+1:17 1+1:18 2+1:0 3+2:19 5+4:0 9+1:17"}, // only the string delimiter opens a value
    };
    for (const Case &c : cases)
        EXPECT_EQ(runs("Markup", c.line), c.runs) << c.line;

    // The closing delimiter ends the tag even at the start of a later line.
    CLineState end;
    runs("Markup", "x <p", {}, &end);
    EXPECT_EQ(end.tagIndexPlusOne, 3); // entries are tried longest first: "</", "<!", "<"
    EXPECT_EQ(end.tagName(), "p");
    EXPECT_EQ(runs("Markup", "class>y", end, &end), "0+5:19 5+1:17 6+1:0");
    EXPECT_EQ(end, CLineState());
}

// Lines of a document for the cache, kept in a vector the test edits.
struct Doc {
    std::vector<std::string> lines;
    CLineStateCache cache{[this] { return static_cast<int>(lines.size()); },
                          [this](int n) { return std::string_view(lines[static_cast<std::size_t>(n)]); }};
};

TEST_F(LexerTest, RecolouringStopsAtTheFirstUnchangedState)
{
    Doc doc;
    doc.lines = {"a", "/* x", "b", "c */", "d", "e", "f"};
    doc.cache.SetLanguage(lang("TestC"));
    for (int n = 0; n < 7; ++n)
        doc.cache.LexLine(n);
    ASSERT_EQ(doc.cache.LexCount(), 7u);

    // An edit that keeps the line's end state re-lexes that line only.
    doc.lines[4] = "dd";
    CLineStateCache::Repaint r = doc.cache.OnChange(LineChange::WithinLine, 4, 1, 6);
    EXPECT_EQ(doc.cache.LexCount(), 8u);
    EXPECT_EQ(r.line, 4);
    EXPECT_EQ(r.fromColumn, 0); // back to the start of the word
    EXPECT_EQ(r.lastLine, 4);
    EXPECT_EQ(doc.cache.ValidIndex(), 6);

    // Closing the comment early re-colours down to the first line whose end state is unchanged.
    doc.lines[1] = "/* x */";
    r = doc.cache.OnChange(LineChange::WithinLine, 1, 5, 6);
    EXPECT_EQ(r.lastLine, 3);
    EXPECT_EQ(doc.cache.LexCount(), 11u);

    // ...and never past the last visible line.
    doc.lines[1] = "/* x";
    r = doc.cache.OnChange(LineChange::WithinLine, 1, 4, 2);
    EXPECT_EQ(r.lastLine, 2);
    EXPECT_EQ(doc.cache.ValidIndex(), 2);
    EXPECT_TRUE(doc.cache.StateBefore(4).inBlockComment == 0);
    EXPECT_TRUE(doc.cache.StateBefore(3).inBlockComment);

    // Line insertions and deletions invalidate from the line; settings changes everything.
    r = doc.cache.OnChange(LineChange::LinesFrom, 2, 0, 6);
    EXPECT_TRUE(r.toEnd);
    EXPECT_EQ(doc.cache.ValidIndex(), 1);
    r = doc.cache.OnChange(LineChange::Everything, 0, 0, 6);
    EXPECT_TRUE(r.wholeView);
    EXPECT_EQ(doc.cache.ValidIndex(), -1);

    // A function character typed after a name repaints that name too.
    doc.lines[0] = "name (";
    r = doc.cache.OnChange(LineChange::WithinLine, 0, 5, 6);
    EXPECT_EQ(r.fromColumn, 0);
}

TEST_F(LexerTest, JumpingToTheEndLexesEachLineOnce)
{
    const int count = 2000000;
    static const std::string_view text[] = {"int x; /* open", "still */ y = \"s\";", "m/re/"};
    CLineStateCache cache([] { return count; }, [](int n) { return text[n % 3]; });
    cache.SetLanguage(lang("TestC"));
    std::vector<CColourRun> r;
    for (int n = count - 40; n < count; ++n)
        cache.LexLine(n, &r);
    EXPECT_EQ(cache.LexCount(), static_cast<std::uint64_t>(count));
    EXPECT_EQ(cache.ValidIndex(), count - 1);
}

TEST_F(LexerTest, LexingFromStoredStatesEqualsLexingTheWholeFile)
{
    Doc doc;
    doc.lines = {"#include <a.h>", "/* comment", " still */ int f(void) {", "  s/x/", "y/;", "  \"str\\",
                 "ing\" + 'c';", "  x = /re", "/g; // done", "}", "<p", "class>"};
    for (const char *name : {"TestC", "Markup"}) {
        const CLanguage *language = lang(name);
        // In one go.
        std::vector<std::string> whole;
        CLineState state;
        for (const std::string &line : doc.lines) {
            std::vector<CColourRun> r;
            state = LexLine(line, state, language, &r);
            whole.push_back(FormatRuns(r));
        }
        // Drawn bottom-up and in pieces through the cache.
        doc.cache.SetLanguage(language);
        for (int n = static_cast<int>(doc.lines.size()) - 1; n >= 0; n -= 3) {
            std::vector<CColourRun> r;
            doc.cache.LexLine(n, &r);
            EXPECT_EQ(FormatRuns(r), whole[static_cast<std::size_t>(n)]) << name << " line " << n;
        }
        for (int n = 0; n < static_cast<int>(doc.lines.size()); ++n) {
            std::vector<CColourRun> r;
            doc.cache.LexLine(n, &r);
            EXPECT_EQ(FormatRuns(r), whole[static_cast<std::size_t>(n)]) << name << " line " << n;
        }
    }
}

TEST_F(LexerTest, ALongLineLexedInPiecesEqualsTheWholeLine)
{
    // A line long enough to keep marks, drawn in windows and edited at its end and in its middle:
    // every window and the end state are what lexing the whole line gives.
    const std::string pieces[] = {"int f(a) { s/x/y/; \"str\" + 'c'; x = /re/g; 0x1F /* c */ } ",
                                  "<p class=\"x\" id>text</p><a href <!-- c --> "};
    const char *names[] = {"TestC", "Markup"};
    for (int k = 0; k < 2; ++k) {
        Doc doc;
        std::string line;
        while (line.size() < 3 * CLineStateCache::kMarkedLine)
            line += pieces[k];
        doc.lines = {"/* open", line, "next"};
        const CLanguage *language = lang(names[k]);
        doc.cache.SetLanguage(language);
        auto check = [&](const char *when) {
            const CLineState before = LexLine(doc.lines[0], CLineState(), language);
            std::vector<CColourRun> whole;
            const CLineState end = LexLine(doc.lines[1], before, language, &whole);
            EXPECT_EQ(doc.cache.StateBefore(2), end) << names[k] << " " << when;
            const std::size_t size = doc.lines[1].size();
            for (std::size_t from : {std::size_t(0), std::size_t(5000), size / 2 + 7, size - 300}) {
                const std::size_t to = std::min(from + 200, size);
                std::vector<CColourRun> clipped;
                for (const CColourRun &run : whole) {
                    const int s = std::max<int>(run.start, static_cast<int>(from));
                    const int e = std::min<int>(run.start + run.length, static_cast<int>(to));
                    if (e > s)
                        clipped.push_back({s, e - s, run.colour});
                }
                std::vector<CColourRun> window;
                doc.cache.LexLineRuns(1, from, to, window);
                EXPECT_EQ(FormatRuns(window), FormatRuns(clipped))
                    << names[k] << " " << when << " at " << from;
            }
        };
        check("first");
        const int end = static_cast<int>(doc.lines[1].size());
        doc.lines[1] += "x = \"open";
        doc.cache.OnChange(LineChange::WithinLine, 1, end, 2);
        check("typed at the end");
        doc.lines[1].insert(100000, "/*");
        doc.cache.OnChange(LineChange::WithinLine, 1, 100000, 2);
        check("a comment opened in the middle");
        doc.lines[0] = "x";
        doc.cache.OnChange(LineChange::WithinLine, 0, 0, 2);
        check("another start state");
    }
}

// A page far below the last known state is drawn at once from a provisional state, the states
// above it are caught up in slices, and then the page is coloured exactly as lexing the whole text
// colours it, whatever happened on the way.
TEST_F(LexerTest, CatchingUpInSlicesEndsInTheColoursOfAFullLex)
{
    enum class Edit { None, Replace, Insert };
    struct Case {
        const char *what;
        const char *language;
        int opener;                  // line given the text `open` at the start (-1: none)
        const char *open;
        bool knownBefore;            // every state is known before the page is drawn
        Edit edit;                   // then this edit, made after the first drawing
        int editLine;
        const char *editText;
    } cases[] = {
        {"comment opened above the page", "TestC", 10, "/* open", false, Edit::None, 0, ""},
        {"string running on into the page", "TestC", 2899, "x = \"runs on\\", false, Edit::None, 0, ""},
        {"tag opened above the page", "Markup", 10, "<p", false, Edit::None, 0, ""},
        {"comment opened above, everything known", "TestC", -1, "", true, Edit::Replace, 5, "int a; /* open"},
        {"comment closed above, everything known", "TestC", 10, "/* open", true, Edit::Replace, 10, "/* x */"},
        {"line inserted above, everything known", "TestC", -1, "", true, Edit::Insert, 30, "/*"},
        {"edit on a provisional page", "TestC", 10, "/* open", false, Edit::Replace, 2901, "*/ int x;"},
    };
    const int page = 2900, pageEnd = 2909; // about 300 KB of text above the page
    for (const Case &c : cases) {
        Doc doc;
        for (int n = 0; n < 3000; ++n)
            doc.lines.push_back("int value" + std::to_string(n) + " = " + std::to_string(n * 7) +
                                "; if (x) return \"text\"; // a comment line of some length, as code has");
        if (c.opener >= 0)
            doc.lines[static_cast<std::size_t>(c.opener)] = c.open;
        const CLanguage *language = lang(c.language);
        doc.cache.SetLanguage(language);
        if (c.knownBefore) {
            ASSERT_TRUE(doc.cache.CatchUp(3000, SIZE_MAX));
        }

        std::vector<CColourRun> r;
        bool provisional = false;
        for (int n = page; n <= pageEnd; ++n)
            provisional |= !doc.cache.LexLineForView(n, r);
        EXPECT_EQ(provisional, !c.knownBefore) << c.what;

        if (c.edit == Edit::Replace) {
            doc.lines[static_cast<std::size_t>(c.editLine)] = c.editText;
            doc.cache.OnChange(LineChange::WithinLine, c.editLine, 0, pageEnd);
        } else if (c.edit == Edit::Insert) {
            doc.lines.insert(doc.lines.begin() + c.editLine, c.editText);
            doc.cache.OnChange(LineChange::LinesFrom, c.editLine, 0, pageEnd);
        }
        for (int n = page; n <= pageEnd; ++n)
            doc.cache.LexLineForView(n, r);

        int slices = 1;
        while (!doc.cache.CatchUp(page, 16 * 1024))
            ++slices;
        EXPECT_GT(slices, 4) << c.what; // bounded slices, not one go

        CLineState state;
        for (int n = 0; n <= pageEnd; ++n) {
            std::vector<CColourRun> whole;
            state = LexLine(doc.lines[static_cast<std::size_t>(n)], state, language, &whole);
            if (n < page)
                continue;
            EXPECT_TRUE(doc.cache.LexLineForView(n, r)) << c.what << " line " << n;
            EXPECT_EQ(FormatRuns(r), FormatRuns(whole)) << c.what << " line " << n;
        }
    }
}

// A repaint of a few lines of a provisional page colours them as drawing the page from its top
// coloured them (a comment opened on the page stays a comment).
TEST_F(LexerTest, APartOfAProvisionalPageIsColouredAsTheWholePage)
{
    Doc part, whole;
    part.lines.assign(3000, "int x; // code");
    part.lines[2902] = "/* open";
    whole.lines = part.lines;
    part.cache.SetLanguage(lang("TestC"));
    whole.cache.SetLanguage(lang("TestC"));
    std::vector<CColourRun> one, all;
    EXPECT_FALSE(part.cache.LexLineForView(2905, one, 2900));
    for (int n = 2900; n <= 2905; ++n)
        EXPECT_FALSE(whole.cache.LexLineForView(n, all, 2900));
    EXPECT_EQ(FormatRuns(one), FormatRuns(all));
    EXPECT_EQ(FormatRuns(one), "0+14:3");
}

// Typing near the top of a long text lexes the screen's lines, not the text below the screen.
TEST_F(LexerTest, TypingAtTheTopLexesNoFurtherThanTheScreen)
{
    Doc doc;
    doc.lines.assign(5000, "int x; // code");
    doc.cache.SetLanguage(lang("TestC"));
    ASSERT_TRUE(doc.cache.CatchUp(5000, SIZE_MAX));
    const std::uint64_t before = doc.cache.LexCount();
    doc.lines[2] = "/* open";
    const CLineStateCache::Repaint r = doc.cache.OnChange(LineChange::WithinLine, 2, 0, 40);
    EXPECT_EQ(r.lastLine, 40);
    EXPECT_EQ(doc.cache.ValidIndex(), 40);
    std::vector<CColourRun> runs;
    for (int n = 0; n <= 40; ++n)
        EXPECT_TRUE(doc.cache.LexLineForView(n, runs));
    EXPECT_LE(doc.cache.LexCount() - before, 2u * 41u);
    EXPECT_EQ(doc.cache.ValidIndex(), 40);
}

// The states of known lines are kept sparsely; every state asked for, in any order, after edits
// just before, on and after a kept line and insertions and removals across them, is what lexing the
// whole text gives, whether or not the edited lines were drawn first.
TEST_F(LexerTest, SparseStatesEqualAFullLexAroundCheckpoints)
{
    enum class Edit { Replace, Insert, Remove };
    struct Case {
        const char *what;
        Edit edit;
        int line;
        int count; // lines inserted or removed
        const char *text;
    } cases[] = {
        {"comment opened on a kept line", Edit::Replace, 63, 1, "/* a"},
        {"comment opened just after a kept line", Edit::Replace, 64, 1, "/* a"},
        {"comment closed just before a kept line", Edit::Replace, 126, 1, "*/ x"},
        {"comment closed on a kept line", Edit::Replace, 127, 1, "*/"},
        {"end state unchanged inside the comment", Edit::Replace, 128, 1, "int changed;"},
        {"lines inserted across kept lines", Edit::Insert, 60, 130, "/* x */ int y;"},
        {"an opener inserted before a kept line", Edit::Insert, 63, 1, "/*"},
        {"lines removed across a kept line", Edit::Remove, 60, 70, ""},
        {"the comment's opener removed", Edit::Remove, 99, 3, ""},
        {"a line removed just after a kept line", Edit::Remove, 64, 1, ""},
    };
    const int size = 400;
    for (const Case &c : cases) {
        for (const bool drawn : {false, true}) {
            Doc doc;
            for (int n = 0; n < size; ++n)
                doc.lines.push_back("int v" + std::to_string(n) + " = \"s\"; // line");
            doc.lines[100] = "/* open";
            doc.lines[200] = "close */";
            const CLanguage *language = lang("TestC");
            doc.cache.SetLanguage(language);
            ASSERT_TRUE(doc.cache.CatchUp(size, SIZE_MAX));
            const int pageEnd = c.line + 20;
            if (drawn) {
                for (int n = c.line - 20; n <= pageEnd; ++n)
                    doc.cache.LexLine(n);
            }
            const auto at = doc.lines.begin() + c.line;
            if (c.edit == Edit::Replace) {
                doc.lines[static_cast<std::size_t>(c.line)] = c.text;
                doc.cache.OnChange(LineChange::WithinLine, c.line, 0, pageEnd);
            } else {
                if (c.edit == Edit::Insert)
                    doc.lines.insert(at, static_cast<std::size_t>(c.count), c.text);
                else
                    doc.lines.erase(at, at + c.count);
                doc.cache.OnChange(LineChange::LinesFrom, c.line, 0, pageEnd);
            }
            std::vector<CLineState> whole{CLineState()};
            for (const std::string &line : doc.lines)
                whole.push_back(LexLine(line, whole.back(), language));
            const int count = static_cast<int>(doc.lines.size());
            for (int k = 0; k <= count; ++k) {
                const int n = k * 97 % (count + 1); // scattered, so that most come from kept lines
                ASSERT_EQ(doc.cache.StateBefore(n), whole[static_cast<std::size_t>(n)])
                    << c.what << (drawn ? ", drawn" : "") << ", line " << n;
            }
        }
    }
}

// A known line's state is lexed again from the nearest kept state above it, never from further.
TEST_F(LexerTest, AKnownStateIsLexedFromTheNearestKeptOne)
{
    Doc doc;
    doc.lines.assign(1000, "int x; /* a */ y");
    doc.cache.SetLanguage(lang("TestC"));
    ASSERT_TRUE(doc.cache.CatchUp(1000, SIZE_MAX));
    constexpr int k = CLineStateCache::kCheckpointLines;
    const struct {
        int before;
        std::uint64_t lexed;
    } cases[] = {{k - 1, k - 1}, {k, 0}, {1, 0}, {2 * k + 1, 1}, {2 * k + 1, 0}, {15 * k + 10, 10}, {1000, 0}};
    for (const auto &c : cases) {
        const std::uint64_t before = doc.cache.LexCount();
        doc.cache.StateBefore(c.before);
        EXPECT_EQ(doc.cache.LexCount() - before, c.lexed) << c.before;
    }
}

// After an edit, re-colouring stops at the first line whose old end state was kept: at once for a
// drawn line, at the next kept line for a line not drawn since everything was caught up.
TEST_F(LexerTest, RecolouringComparesWithTheKeptStates)
{
    constexpr int k = CLineStateCache::kCheckpointLines;
    for (const bool drawn : {false, true}) {
        Doc doc;
        doc.lines.assign(1000, "int x;");
        doc.cache.SetLanguage(lang("TestC"));
        ASSERT_TRUE(doc.cache.CatchUp(1000, SIZE_MAX));
        if (drawn) {
            for (int n = 60; n <= 90; ++n)
                doc.cache.LexLine(n);
        }
        doc.lines[70] = "int y;";
        const CLineStateCache::Repaint r = doc.cache.OnChange(LineChange::WithinLine, 70, 4, 500);
        EXPECT_EQ(r.lastLine, drawn ? 70 : 2 * k - 1);
        EXPECT_EQ(doc.cache.ValidIndex(), 999);
    }
}

TEST_F(LexerTest, AnyBytesGetExactlyOneColourEach)
{
    // Garbage, control characters, long lines: every byte is coloured once, in order, and the
    // state carried from line to line never breaks the next line.
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 24;
    };
    const std::string alphabet = "/*'\"\\#<>{}()=sm \t\x01\x80\xC3\xA9" "abc019._-!";
    for (const char *name : {"TestC", "NoCont", "Upper", "Markup"}) {
        CLineState state;
        for (int n = 0; n < 300; ++n) {
            std::string line;
            std::size_t length = n == 7 ? 10000 : next() % 40;
            for (std::size_t i = 0; i < length; ++i)
                line += n % 3 == 0 ? static_cast<char>(next()) : alphabet[next() % alphabet.size()];
            std::vector<CColourRun> r;
            state = LexLine(line, state, lang(name), &r);
            int at = 0;
            for (const CColourRun &run : r) {
                ASSERT_EQ(run.start, at) << name << " line " << n;
                ASSERT_GT(run.length, 0);
                ASSERT_TRUE(run.colour >= 0 && run.colour < COLOUR_ITEM_COUNT);
                at += run.length;
            }
            ASSERT_EQ(at, static_cast<int>(line.size())) << name << " line " << n;
        }
    }
}

} // namespace
