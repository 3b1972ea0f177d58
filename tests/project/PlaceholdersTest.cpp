#include "project/Placeholders.h"

#include <gtest/gtest.h>

#include <string>

using namespace zephyrum;

namespace {

struct ExpandCase {
    const char *text;
    const char *document;
    const char *project;
    const char *expected;
};

TEST(Placeholders, ExpandsInOnePass)
{
    const ExpandCase cases[] = {
        {"make \"%n.o\"", "/src/app/main.c", "", "make \"main.o\""},
        {"%p|%n|%e|%f", "/src/a.c", "", "/src/a.c|a|.c|/src/"},
        {"-f \"%N.mak\" %P %F%E", "", "/work/app.prj", "-f \"app.mak\" /work/app.prj /work/.prj"},
        // Case matters.
        {"%n %N", "/d/x.c", "/w/Proj.prj", "x Proj"},
        // No document, no project, no extension: the placeholder stays as typed.
        {"%n %P", "", "", "%n %P"},
        {"%e", "/src/Makefile", "", "%e"},
        {"%e %n", "/home/u/.profile", "", "%e .profile"},
        // A value holding placeholders is not scanned again.
        {"%p %n", "/tmp/%n dir/%N.c", "/p/q.prj", "/tmp/%n dir/%N.c %N"},
        {"%f", "/a %e b/f.txt", "", "/a %e b/"},
        // A lone or unknown "%" stays; "%%n" keeps the first "%" and expands the second.
        {"100% %z %", "/d/x.c", "", "100% %z %"},
        {"%%n", "/d/x.c", "", "%x"},
        // Blanks, quotes and non-ASCII pass unchanged.
        {"\"%p\"", "/tmp/it's \"q\"/caf\xC3\xA9 b.c", "", "\"/tmp/it's \"q\"/caf\xC3\xA9 b.c\""},
    };
    for (const ExpandCase &c : cases) {
        const PlaceholderContext context{c.document, c.project, ""};
        EXPECT_EQ(ExpandPlaceholders(c.text, context), c.expected) << c.text << " with " << c.document;
    }
}

TEST(Placeholders, CurrentFolderEndsInSlash)
{
    EXPECT_EQ(ExpandPlaceholders("ls %c", {"", "", "/home/u"}), "ls /home/u/");
    EXPECT_EQ(ExpandPlaceholders("ls %c", {"", "", "/"}), "ls /");
    EXPECT_EQ(ExpandPlaceholders("ls %c", {}), "ls %c");
}

TEST(Placeholders, EveryMenuItemInsertsAPlaceholderThatExpands)
{
    const PlaceholderContext context{"/d/x.c", "/w/p.prj", "/w"};
    std::string seen;
    for (const PlaceholderMenuItem &item : placeholderMenuItems()) {
        EXPECT_NE(ExpandPlaceholders(item.placeholder, context), item.placeholder) << item.menuText;
        seen += item.placeholder;
    }
    EXPECT_EQ(seen, "%p%f%n%e%P%F%N%E%c");
}

} // namespace
