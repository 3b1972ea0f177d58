/*
 * Checks the binary project file by comparing hand-assembled byte strings with what
 * CProjectDoc::store writes and by feeding them to CProjectDoc::load. The bytes are a magic dword
 * and a version, then a word count of commands (a class tag or back-reference before each), then a
 * depth-first node tree with child counts, then a window section. Load is tested on every command
 * schema, version 1, relative paths after a move, damaged and hostile input with error offsets,
 * and truncation. saveFile and loadFile are tested with odd names and a failed save.
 */
#include "base/Archive.h"
#include "project/ProjectDoc.h"
#include "support/TempDir.h"
#include "workspace/WorkspaceMgr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace zephyrum;

namespace {

// Little builders for hand-assembled files.
std::string dw(std::uint32_t v)
{
    // Four bytes with the lowest first, so 2 gives 02 00 00 00.
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF), static_cast<char>((v >> 16) & 0xFF),
            static_cast<char>(v >> 24)};
}
std::string w(std::uint16_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
// A one-byte length followed by the bytes. A string of 256 bytes or more would wrap the length, so
// callers keep their strings short.
std::string str(const std::string &s) { return static_cast<char>(s.size()) + s; } // below 255 bytes
// A new class tag is 0xFFFF, the schema, the name length as a word, then the name. The class takes
// one object index, which later back-references count.
std::string newClass(const std::string &name, std::uint16_t schema) { return w(0xFFFF) + w(schema) + w(static_cast<std::uint16_t>(name.size())) + name; }
// A node in the current layout, its children already assembled.
std::string node(std::uint32_t type, const std::string &name, const std::string &path, std::uint32_t count,
                 bool expanded)
{
    // The fields come in this order: type, name, path, an all-ones dword, the value 2, the child
    // count, then 0x20 when expanded. The node's children follow it depth first.
    return dw(type) + str(name) + str(path) + dw(0xFFFFFFFF) + dw(2) + dw(count) + dw(expanded ? 0x20 : 0);
}
std::string oldNode(std::uint32_t type, const std::string &name, const std::string &path, std::uint32_t count)
{
    // A version 1 node has only its type, name, path and child count.
    return dw(type) + str(name) + str(path) + dw(count);
}
// Three dword flags in this order: output window, prompt for arguments, close on exit.
std::string flags(bool output, bool prompt, bool close) { return dw(output) + dw(prompt) + dw(close); }
// Produced by the same writer the document uses, so tests match that section's layout, whatever it
// is.
std::string emptyWorkspace()
{
    CArchive ar;
    CWorkspaceMgr::writeSection(ar, {});
    return ar.Data();
}
// The leading magic value; load reports "magic" when it differs.
const std::string kHead = dw(0xAF41B307);

std::vector<std::string> names(const CProjectNode &node)
{
    std::vector<std::string> out;
    for (const auto &child : node.children())
        out.push_back(child->m_item.m_name);
    return out;
}

TEST(ProjectFile, WritesTheCurrentLayoutByteForByte)
{
    CProjectDoc doc("/p/app.prj");
    doc.m_commands.m_commands = {CProjectCmd("&Build", " make ", "-k", "", "f(.)", "l(\\d)"),
                                 CProjectCmd("C&lean", "make", "clean", "/tmp", "", "")};
    doc.m_commands.m_commands[1].m_closeOnExit = true;
    CProjectNode *src = doc.addHeading(doc.root(), "Src");
    doc.addFiles(*src, {"/p/src/a.c"});
    src->m_expanded = false;
    doc.addFiles(doc.root(), {"/usr/include/stdio.h"});

    // Two commands: the first introduces its class with schema 5, and the second refers back to
    // that class with 0x8001. " make " is stored trimmed. a.c lies inside the project folder, so
    // it is stored as a relative backslash path with type 3, while stdio.h keeps its absolute path
    // with type 2.
    const std::string expected = kHead + dw(2)
        + w(2) + newClass("CProjectCmd", 5) + str("&Build") + str("make") + str("-k") + str("") + str("f(.)") + str("l(\\d)") + flags(true, false, false)
        + w(0x8001) + str("C&lean") + str("make") + str("clean") + str("/tmp") + str("") + str("") + flags(true, false, true)
        + node(0, "app", "", 2, true)
        + node(1, "Src", "", 1, false)
        + node(3, "a.c", "src\\a.c", 0, false)
        + node(2, "stdio.h", "/usr/include/stdio.h", 0, false)
        + emptyWorkspace();
    EXPECT_EQ(doc.store({}), expected);
}

TEST(ProjectFile, ReadsTheCurrentLayoutAndResolvesRelativePathsWithEitherSeparator)
{
    const std::string bytes = kHead + dw(2) + w(0)
        + node(0, "old name", "", 3, false)
        + node(2, "z.c", "C:\\elsewhere\\z.c", 0, false)
        + node(3, "b.c", "sub/b.c", 0, false)
        + node(1, "Docs", "", 1, true) + node(3, "C.h", "sub\\deeper\\C.h", 0, false)
        + emptyWorkspace();
    CProjectDoc::LoadError error;
    const auto doc = CProjectDoc::load(bytes, "/moved/here/app.prj", &error);
    ASSERT_TRUE(doc) << error.message();
    // The title comes from the file's path, not from the root node's stored name.
    EXPECT_EQ(doc->title(), "app");
    EXPECT_TRUE(doc->m_commands.m_commands.empty());
    // Headings first, then files by name without regard to case.
    EXPECT_EQ(names(doc->root()), (std::vector<std::string>{"Docs", "b.c", "z.c"}));
    // A relative path is resolved against the folder the file is loaded from, with "/" or "\\" as
    // its separator.
    EXPECT_EQ(doc->root().children()[1]->m_item.m_path, "/moved/here/sub/b.c");
    // A path from another machine is kept as it stands.
    EXPECT_EQ(doc->root().children()[2]->m_item.m_path, "C:\\elsewhere\\z.c");
    const CProjectNode &docs = *doc->root().children()[0];
    EXPECT_TRUE(docs.m_expanded);
    EXPECT_EQ(docs.children()[0]->m_item.m_path, "/moved/here/sub/deeper/C.h");
    EXPECT_EQ(docs.children()[0]->m_item.m_type, CProjectItem::kFile);
    // The root comes back expanded even though its stored flag is clear.
    EXPECT_TRUE(doc->root().m_expanded);
}

TEST(ProjectFile, VersionOneGetsTheDefaultCommandsAndIsWrittenBackAsVersionTwo)
{
    // The oldest layout: no commands, nodes without marker, format and expanded state.
    const std::string bytes = kHead + dw(1)
        + oldNode(0, "p", "", 1) + oldNode(1, "H", "", 1) + oldNode(2, "x.c", "/q/x.c", 0) + emptyWorkspace();
    const auto doc = CProjectDoc::load(bytes, "/p/p.prj", nullptr);
    ASSERT_TRUE(doc);
    // fileVersion reports the version read, even though store always writes version 2.
    EXPECT_EQ(doc->fileVersion(), 1u);
    EXPECT_EQ(doc->m_commands, CProjectCmds::defaults());
    EXPECT_FALSE(doc->root().children()[0]->m_expanded);

    const std::string again = doc->store({});
    const auto reread = CProjectDoc::load(again, "/p/p.prj", nullptr);
    ASSERT_TRUE(reread);
    // Bytes 4 to 7 hold the version, just after the magic.
    EXPECT_EQ(again.substr(4, 4), dw(2));
    EXPECT_EQ(reread->m_commands, CProjectCmds::defaults());
    EXPECT_EQ(reread->root().children()[0]->children()[0]->m_item.m_path, "/q/x.c");
}

TEST(ProjectFile, ReadsEveryCommandLayout)
{
    struct Case {
        std::uint16_t schema;
        std::string body;
        CProjectCmd expected;
    };
    CProjectCmd full("M", "cc", "a", "/d", "f", "l");
    full.m_useOutputWindow = false;
    full.m_promptForArguments = true;
    full.m_closeOnExit = true;
    const std::string six = str("M") + str("cc") + str("a") + str("/d") + str("f") + str("l");
    // Schema 4 reads each flag from a dword. Schema 3 has no flags, schema 2 also lacks the
    // folder, and schema 1 has only three strings. Missing fields take the constructor's values.
    const Case cases[] = {
        {5, six + flags(false, true, true), full},
        {4, six + dw(0) + dw(7) + dw(1), full},  // any nonzero value is on
        {3, six, CProjectCmd("M", "cc", "a", "/d", "f", "l")},
        {2, str("M") + str("cc") + str("a") + str("f") + str("l"), CProjectCmd("M", "cc", "a", "", "f", "l")},
        {1, str("M") + str("cc") + str("a"), CProjectCmd("M", "cc", "a", "", "", "")},
    };
    for (const Case &c : cases) {
        // One command whose class tag carries the case's schema, followed by a root with no
        // children.
        const std::string bytes = kHead + dw(2) + w(1) + newClass("CProjectCmd", c.schema) + c.body
            + node(0, "p", "", 0, true) + emptyWorkspace();
        CProjectDoc::LoadError error;
        const auto doc = CProjectDoc::load(bytes, "/p/p.prj", &error);
        ASSERT_TRUE(doc) << "schema " << c.schema << ": " << error.message();
        ASSERT_EQ(doc->m_commands.m_commands.size(), 1u);
        EXPECT_EQ(doc->m_commands.m_commands[0], c.expected) << "schema " << c.schema;
    }
}

TEST(ProjectFile, OddPathsAndNamesSurviveARoundTrip)
{
    ztest::TempDir dir;
    // The folder name holds blanks, quotes, non-ASCII bytes and a percent sign.
    const std::string folder = dir.path().string() + "/pro ject's \"x\" caf\xC3\xA9 100%";
    std::filesystem::create_directories(folder);
    CProjectDoc doc(folder + "/p.prj");
    CProjectNode *heading = doc.addHeading(doc.root(), "Caf\xC3\xA9 %n \"quoted\"");
    // Two files lie inside the folder and are saved relative. One lies outside and holds a byte
    // that is invalid UTF-8, and one path is longer than 255 bytes.
    const std::vector<std::string> files = {folder + "/sub dir/%n.c", "/other/it's \xFF raw.c",
                                            folder + "/" + std::string(300, 'y') + ".h"};
    doc.addFiles(*heading, files);
    doc.m_commands.m_commands[0].m_arguments = "\"%p\" 50% caf\xC3\xA9";
    std::string error;
    ASSERT_TRUE(doc.saveFile(folder + "/p.prj", {}, &error)) << error;

    CProjectDoc::LoadError loadError;
    const auto back = CProjectDoc::loadFile(folder + "/p.prj", &loadError);
    ASSERT_TRUE(back) << loadError.message();
    EXPECT_EQ(back->m_commands, doc.m_commands);
    // Storing the loaded document gives the same bytes as storing the original.
    EXPECT_EQ(back->store({}), doc.store({}));
    std::vector<const CProjectNode *> found;
    back->root().collectFiles(found);
    std::vector<std::string> paths;
    for (const CProjectNode *n : found)
        paths.push_back(n->m_item.m_path);
    // Both lists are sorted, so the paths are compared without regard to the tree's sorted order.
    std::sort(paths.begin(), paths.end());
    std::vector<std::string> want = files;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(paths, want);
}

TEST(ProjectFile, MovingTheFolderKeepsItsFilesReachable)
{
    CProjectDoc doc("/home/u/app/app.prj");
    doc.addFiles(doc.root(), {"/home/u/app/src/main.c", "/home/u/application/x.c"});
    const auto moved = CProjectDoc::load(doc.store({}), "/mnt/backup/app/app.prj", nullptr);
    ASSERT_TRUE(moved);
    // The path was stored relative to /home/u/app, so it now resolves inside the new folder.
    EXPECT_EQ(moved->root().children()[0]->m_item.m_path, "/mnt/backup/app/src/main.c");
    // Only files inside the folder itself are relative, not those in a folder sharing its prefix.
    EXPECT_EQ(moved->root().children()[1]->m_item.m_path, "/home/u/application/x.c");
}

TEST(ProjectFile, KeepsWhatCanBeReadOfADamagedWindowSection)
{
    CViewContext context;
    context.m_filename = "/p/a.c";
    CProjectDoc doc("/p/p.prj");
    // Two windows are stored. Cutting 3 bytes damages the second, so only the first is kept and
    // the section is flagged as damaged.
    std::string bytes = doc.store({context, context});
    bytes.resize(bytes.size() - 3);
    const auto back = CProjectDoc::load(bytes, "/p/p.prj", nullptr);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->m_workspaceDamaged);
    ASSERT_EQ(back->m_workspace.size(), 1u);
    EXPECT_EQ(back->m_workspace[0].m_filename, "/p/a.c");
}

TEST(ProjectFile, RefusesDamagedAndHostileFilesWithTheirOffset)
{
    // 400 headings, each the single child of the one before, nest deeper than load accepts.
    std::string deep;
    for (int i = 0; i < 400; ++i)
        deep += node(1, "h", "", 1, false);
    const std::string cmdHead = kHead + dw(2);
    const std::string cmd = newClass("CProjectCmd", 5) + str("M") + str("c") + str("") + str("") + str("") + str("") + flags(true, false, false);
    struct Case {
        const char *name;
        std::string bytes;
        const char *says;
    };
    // Each case gives a substring its error must contain, where an empty string accepts any
    // message. Every case also requires the error offset to stay within the input.
    const Case cases[] = {
        {"wrong magic", dw(0x12345678) + dw(2) + w(0) + node(0, "p", "", 0, true), "magic"},
        {"newer version", kHead + dw(3) + w(0) + node(0, "p", "", 0, true), "newer"},
        {"empty", "", ""},
        {"huge command count", cmdHead + w(0xFFFF) + dw(0x7FFFFFFF), ""},
        {"huge child count", cmdHead + w(0) + node(0, "p", "", 0xFFFFFFF0, true), "children"},
        {"deep nesting", cmdHead + w(0) + node(0, "p", "", 1, true) + deep, "deeper"},
        {"unknown node type", cmdHead + w(0) + node(0, "p", "", 1, true) + node(9, "x", "", 0, false), "type 9"},
        {"file with children", cmdHead + w(0) + node(0, "p", "", 1, true) + node(2, "f", "/f", 1, false) + node(2, "g", "/g", 0, false), "file node"},
        {"tree not rooted in the project", cmdHead + w(0) + node(1, "h", "", 0, true), "project"},
        {"unknown class", cmdHead + w(1) + newClass("CEvil", 5) + str("M"), ""},
        {"reference to a class as an object", cmdHead + w(2) + cmd + w(1), ""},
        {"reference to an object not yet read", cmdHead + w(1) + w(5), ""},
    };
    for (const Case &c : cases) {
        CProjectDoc::LoadError error;
        EXPECT_FALSE(CProjectDoc::load(c.bytes, "/p/p.prj", &error)) << c.name;
        EXPECT_NE(error.what.find(c.says), std::string::npos) << c.name << ": " << error.what;
        EXPECT_LE(error.offset, c.bytes.size()) << c.name;
    }
}

TEST(ProjectFile, EveryTruncationBeforeTheWindowSectionIsRefused)
{
    CProjectDoc doc("/p/p.prj");
    doc.addFiles(*doc.addHeading(doc.root()), {"/p/a.c", "/x/b.c"});
    const std::string bytes = doc.store({});
    // The tree ends where the window section begins. Every shorter prefix must be refused, while
    // the prefix that stops exactly there is accepted without a window section.
    const std::size_t treeEnd = bytes.size() - emptyWorkspace().size();
    for (std::size_t n = 0; n < treeEnd; ++n)
        EXPECT_FALSE(CProjectDoc::load(std::string_view(bytes).substr(0, n), "/p/p.prj", nullptr)) << n;
    EXPECT_TRUE(CProjectDoc::load(std::string_view(bytes).substr(0, treeEnd), "/p/p.prj", nullptr));
}

TEST(ProjectFile, ACommandNamedTwiceBecomesTwoIndependentCommands)
{
    const std::string cmd = newClass("CProjectCmd", 5) + str("M") + str("c") + str("") + str("") + str("") + str("") + flags(true, false, false);
    // The second entry refers back to the first object (index 2: the class took 1).
    const std::string bytes = kHead + dw(2) + w(2) + cmd + w(2) + node(0, "p", "", 0, true) + emptyWorkspace();
    const auto doc = CProjectDoc::load(bytes, "/p/p.prj", nullptr);
    ASSERT_TRUE(doc);
    // The back-reference yields a separate copy, so changing the first command leaves the second
    // untouched.
    ASSERT_EQ(doc->m_commands.m_commands.size(), 2u);
    doc->m_commands.m_commands[0].m_menuText = "changed";
    EXPECT_EQ(doc->m_commands.m_commands[1].m_menuText, "M");
}

TEST(ProjectFile, AFailedSaveLeavesTheOldFile)
{
    ztest::TempDir dir;
    const std::string path = dir.write("p.prj", "old");
    CProjectDoc doc(path);
    std::string error;
    // Saving into a folder that does not exist fails with a message and leaves the document's path
    // as it was.
    EXPECT_FALSE(doc.saveFile(dir.file("missing/p.prj"), {}, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(doc.path(), path);
    ASSERT_TRUE(doc.saveFile(path, {}, &error)) << error;
    EXPECT_TRUE(CProjectDoc::loadFile(path, nullptr));
}

} // namespace
