/*
 * Exercises the project tree document and the default project commands. The tree tests build a
 * CProjectDoc in memory, change it through addFiles, addHeading, remove, paste and rename, and
 * check sibling order, modified state and expansion flags. Most assertions read the tree back
 * through the names helper, which gives the visible order of one node's children. The command
 * tests run every default command's file and line patterns over typical compiler and make output,
 * and check the four default make invocations field by field.
 */
#include "project/ProjectDoc.h"
#include "runner/OutputLine.h"

#include <gtest/gtest.h>

using namespace zephyrum;

namespace {

// Collects the display names of a node's direct children in their stored order, so a test can
// compare sibling order as one vector.
std::vector<std::string> names(const CProjectNode &node)
{
    std::vector<std::string> out;
    for (const auto &child : node.children())
        out.push_back(child->m_item.m_name);
    return out;
}

TEST(ProjectTree, SortsHeadingsBeforeFilesAndIgnoresCase)
{
    CProjectDoc doc("/p/p.prj");
    // Added out of order on purpose; the expected a.c, b.c, C.h shows case is ignored, since a
    // plain byte comparison would put "C.h" before the lowercase names.
    doc.addFiles(doc.root(), {"/p/C.h", "/p/b.c", "/p/a.c"});
    doc.addHeading(doc.root(), "zz");
    doc.addHeading(doc.root(), "New heading");
    // Headings come before files even though "zz" would sort after "a.c" by name alone; within
    // headings "New heading" precedes "zz" case-insensitively.
    EXPECT_EQ(names(doc.root()), (std::vector<std::string>{"New heading", "zz", "a.c", "b.c", "C.h"}));
    // An equal name goes after the last one that does not sort after it.
    CProjectNode *second = doc.addHeading(doc.root(), "ZZ");
    // "ZZ" equals "zz" when case is ignored, so it lands after it at index 2 (New heading, zz,
    // ZZ), not before it.
    EXPECT_EQ(doc.root().children()[2].get(), second);
    // Each structural change marks the document modified.
    EXPECT_TRUE(doc.isModified());
}

TEST(ProjectTree, AddingAFileAlreadyInTheProjectReportsIt)
{
    CProjectDoc doc("/p/p.prj");
    CProjectNode *a = doc.addHeading(doc.root(), "A");
    CProjectNode *b = doc.addHeading(doc.root(), "B");
    doc.addFiles(*a, {"/p/x.c"});
    // x.c already sits under heading A, so adding it under B again is refused and its path is
    // returned; y.c, which is new, is still added.
    const auto present = doc.addFiles(*b, {"/p/x.c", "/p/y.c"});
    EXPECT_EQ(present, std::vector<std::string>{"/p/x.c"});
    EXPECT_EQ(names(*b), std::vector<std::string>{"y.c"});
    // Adding files opens the target heading so the new entries are visible.
    EXPECT_TRUE(b->m_expanded);
}

TEST(ProjectTree, DeletingAHeadingAndOneOfItsFilesDeletesTheHeadingOnce)
{
    CProjectDoc doc("/p/p.prj");
    CProjectNode *h = doc.addHeading(doc.root(), "H");
    doc.addFiles(*h, {"/p/x.c"});
    CProjectNode *x = h->children()[0].get();
    // topmost leaves the root out and drops x because its heading h is also listed, so only h
    // remains.
    EXPECT_EQ(CProjectDoc::topmost({x, &doc.root(), h}), std::vector<CProjectNode *>{h});
    // Given the same overlapping list, remove deletes h once; x goes with it instead of being
    // deleted a second time.
    doc.remove({x, &doc.root(), h});
    EXPECT_TRUE(doc.root().children().empty());
}

TEST(ProjectTree, PasteRefusesTargetsAtOrBelowTheRememberedItems)
{
    CProjectDoc doc("/p/p.prj");
    CProjectNode *outer = doc.addHeading(doc.root(), "Outer");
    CProjectNode *inner = doc.addHeading(*outer, "Inner");
    doc.addFiles(*inner, {"/p/x.c"});
    CProjectNode *file = inner->children()[0].get();
    // A remembered heading cannot be pasted onto itself or anywhere inside its own subtree.
    EXPECT_FALSE(CProjectDoc::canPaste(*outer, {outer}));
    EXPECT_FALSE(CProjectDoc::canPaste(*inner, {outer}));
    EXPECT_FALSE(CProjectDoc::canPaste(*file, {inner}));  // not a heading
    // A refused target makes paste return no copies and leaves the tree as it was.
    EXPECT_TRUE(doc.paste(*inner, {outer}, true).empty());
    EXPECT_EQ(names(doc.root()), std::vector<std::string>{"Outer"});

    // Cutting the inner heading into the project moves it with its subtree.
    inner->m_expanded = true;
    // The true argument is the cut case: the source leaves its old place, as the empty outer
    // heading checked below shows.
    const auto copies = doc.paste(doc.root(), {inner}, true);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(names(doc.root()), (std::vector<std::string>{"Inner", "Outer"}));
    // The moved copy keeps the expansion state set just before the cut.
    EXPECT_TRUE(copies[0]->m_expanded);
    EXPECT_EQ(copies[0]->children()[0]->m_item.m_path, "/p/x.c");
    EXPECT_TRUE(outer->children().empty());
}

TEST(ProjectTree, RenamingAHeadingSortsItsSiblingsAgain)
{
    CProjectDoc doc("/p/p.prj");
    CProjectNode *a = doc.addHeading(doc.root(), "A");
    doc.addHeading(doc.root(), "B");
    doc.rename(*a, "C");
    EXPECT_EQ(names(doc.root()), (std::vector<std::string>{"B", "C"}));
    // Renaming the root is ignored, so the title stays as it was.
    doc.rename(doc.root(), "renamed");  // only headings can be renamed
    EXPECT_EQ(doc.title(), "p");
}

TEST(ProjectCommands, DefaultPatternsFindFileAndLineInCompilerAndMakeOutput)
{
    struct Case {
        const char *line;
        const char *file; // null: no reference
        int number;
    };
    const Case cases[] = {
        {"main.c:14:5: error: 'x' undeclared (first use in this function)", "main.c", 14},     // gcc, clang
        {"src/util.c:7: warning: implicit declaration", "src/util.c", 7},                     // no column
        {"my dir/a b.c:3:1: error: expected ';'", "my dir/a b.c", 3},
        {"In file included from main.c:2:", "main.c", 2},
        {"                 from lib/inc.h:9,", "lib/inc.h", 9},
        {"Makefile:4: *** missing separator.  Stop.", "Makefile", 4},
        {"make: *** [Makefile:12: main.o] Error 1", "Makefile", 12},
        {"make[2]: *** [sub/Makefile:3: all] Error 2", "sub/Makefile", 3},
        {"main.c: In function 'main':", nullptr, 0},
        {"cc -c -o main.o main.c", nullptr, 0},
        {"/usr/bin/ld: main.o: in function `main':", nullptr, 0},
        {"make: *** No rule to make target 'x'.  Stop.", nullptr, 0},
    };
    // Every default command must read each sample line the same way, so the whole table is checked
    // once per command.
    for (const CProjectCmd &cmd : CProjectCmds::defaults().m_commands) {
        for (const Case &c : cases) {
            // The result is empty when the line holds no file reference; otherwise it carries the
            // file and the line number.
            const auto ref = parseOutputLine(cmd.m_filePattern, cmd.m_linePattern, c.line);
            // A null file in the table marks a line that must not match, such as a plain command
            // echo or a linker message.
            if (!c.file) {
                EXPECT_FALSE(ref) << c.line;
                continue;
            }
            ASSERT_TRUE(ref) << c.line;
            EXPECT_EQ(ref->file, c.file) << c.line;
            EXPECT_EQ(ref->line, c.number) << c.line;
        }
    }
}

TEST(ProjectCommands, DefaultsRunMakeForTheActiveFileAndTheProject)
{
    const auto defaults = CProjectCmds::defaults().m_commands;
    // Exactly four defaults are expected, in the order Compile, Build, Rebuild, Clean.
    ASSERT_EQ(defaults.size(), 4u);
    const char *expected[][3] = {
        {"&Compile", "make", "\"%n.o\""}, {"&Build", "make", ""}, {"&Rebuild", "make", "-B"}, {"C&lean", "make", "clean"}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(defaults[i].m_menuText, expected[i][0]);
        // The program name comes through command(), kept apart from its arguments.
        EXPECT_EQ(defaults[i].command(), expected[i][1]);
        EXPECT_EQ(defaults[i].m_arguments, expected[i][2]);
        EXPECT_TRUE(defaults[i].m_folder.empty());
        EXPECT_TRUE(defaults[i].m_useOutputWindow);
    }
    // plainMenuText drops the '&' that marks the menu's access key, so "C&lean" becomes "Clean".
    EXPECT_EQ(defaults[3].plainMenuText(), "Clean");
}

} // namespace
