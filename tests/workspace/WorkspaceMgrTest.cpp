/*
 * Checks CWorkspaceMgr, which numbers open windows, writes them to a registry workspace or a
 * project archive section, and reopens them through a CWorkspaceHost. FakeHost stands in for the
 * window system: open() registers a window with the manager and makes it active, and restoreWindow
 * reopens only the files listed in m_files, clamping the caret to the line lengths given there.
 * context() builds view contexts with fixed scroll and placement so restored ones can be compared.
 * The tests cover number reuse, the registry form, archive versions and damage, and the exact byte
 * layout of a section.
 */
#include "base/Archive.h"
#include "base/RegKey.h"
#include "support/SettingsFixture.h"
#include "workspace/WorkspaceMgr.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Windows as plain records: a restore "opens" a file when the test says it exists, with the
// number of lines the test gives it.
class FakeHost : public CWorkspaceHost {
public:
    // Registering as the host means every restore the manager performs comes back through
    // restoreWindow here.
    explicit FakeHost(CWorkspaceMgr &mgr) : m_mgr(mgr) { mgr.setHost(this); }

    // Ids count up from 100, so they never equal the small window numbers the manager hands out.
    WindowId open(CViewContext c, bool isText = true)
    {
        const WindowId id = m_next++;
        m_open.push_back({id, isText, std::move(c)});
        m_mgr.registerWindow(id);
        m_active = id;
        return id;
    }
    void close(WindowId id)
    {
        std::erase_if(m_open, [&](const Window &w) { return w.id == id; });
        m_mgr.unregisterWindow(id);
    }

    // m_open is in opening order; reversing it puts the last-opened window first, which the
    // project test treats as the one on top.
    std::vector<Window> windows(bool stackingOrder) override
    {
        std::vector<Window> out = m_open;
        if (stackingOrder)
            std::reverse(out.begin(), out.end());
        return out;
    }
    WindowId activeWindow() override { return m_active; }
    bool activeMaximised() override { return false; }
    WindowId restoreWindow(CViewContext &c) override
    {
        auto file = m_files.find(c.m_filename);
        if (!c.m_filename.empty() && file == m_files.end())
            return 0;
        const std::vector<std::int32_t> lengths =
            c.m_filename.empty() ? std::vector<std::int32_t>{} : file->second;
        c.clampCaret(static_cast<std::int32_t>(lengths.size()), [&](std::int32_t l) { return lengths[l]; });
        return open(c);
    }
    void activate(WindowId window) override { m_active = window; }
    void message(const std::string &text) override { m_messages.push_back(text); }

    CWorkspaceMgr &m_mgr;
    std::map<std::string, std::vector<std::int32_t>> m_files; // name -> line lengths
    std::vector<Window> m_open;
    std::vector<std::string> m_messages;
    WindowId m_active = 0;
    WindowId m_next = 100;
};

// Scroll and placement are the same for every context, so any restored placement can be compared
// with context("").
CViewContext context(std::string name, std::int32_t line = 0, std::int32_t col = 0)
{
    CViewContext c;
    c.m_filename = std::move(name);
    c.m_line = line;
    c.m_col = col;
    c.m_scrollX = 7;
    c.m_scrollY = 9;
    c.m_placement.showCmd = WindowPlacement::SW_SHOWMAXIMIZED;
    c.m_placement.normalPosition = {10, 20, 300, 400};
    return c;
}

class WorkspaceMgrTest : public SettingsFixture {};

TEST_F(WorkspaceMgrTest, ClosingAWindowFreesItsNumberForTheNextOne)
{
    CWorkspaceMgr mgr;
    FakeHost host(mgr);
    const WindowId a = host.open(context("/a")), b = host.open(context("/b")), c = host.open(context("/c"));
    // Windows a, b and c get 1, 2 and 3; closing b frees 2 and /d takes it.
    EXPECT_EQ(mgr.numberOf(a), 1);
    EXPECT_EQ(mgr.numberOf(c), 3);
    host.close(b);
    EXPECT_EQ(mgr.numberOf(host.open(context("/d"))), 2);
    // 3 belongs to c, so the change is refused; 9 is free, and taking it frees 1 and marks the
    // manager modified.
    EXPECT_FALSE(mgr.setNumber(a, 3)); // taken
    EXPECT_TRUE(mgr.setNumber(a, 9));
    EXPECT_EQ(mgr.itemByNumber(9)->m_window, a);
    EXPECT_EQ(mgr.itemByNumber(1), nullptr);
    EXPECT_TRUE(mgr.isModified());
    // The number a gave up is the smallest free one again; 9 is skipped once 4 to 8 are taken.
    EXPECT_EQ(mgr.numberOf(host.open(context("/e"))), 1);
    std::vector<std::int32_t> next;
    for (int i = 0; i < 6; ++i)
        next.push_back(mgr.numberOf(host.open(context("/f" + std::to_string(i)))));
    // /e took 1 and 2 and 3 are in use, so the six new windows get 4 to 8 and then 10, because a
    // holds 9.
    EXPECT_EQ(next, (std::vector<std::int32_t>{4, 5, 6, 7, 8, 10}));
    host.close(a);
    EXPECT_EQ(mgr.itemByNumber(9), nullptr);
    // Once closed, a is no longer registered, so a second unregister reports false.
    EXPECT_FALSE(mgr.unregisterWindow(a));
}

TEST_F(WorkspaceMgrTest, SettingsFormRoundTripSkipsUntitledFtpAndMissingFilesAndClampsCarets)
{
    CWorkspaceMgr mgr;
    FakeHost host(mgr);
    host.open(context("/a.txt", 500, 3));
    host.open(context("")); // untitled: counted, not written
    const WindowId active = host.open(context("/b.txt", 2, 99));
    host.open(context("//ftp.example.org/pub/c.txt"));
    host.open(context("/gone.txt"));
    host.m_active = active;
    ASSERT_TRUE(mgr.saveToRegistry("Workspace"));
    CRegKey key;
    ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, mgr.keyPath() + "\\Workspace"));
    std::uint32_t count = 0, activeIndex = 0;
    ASSERT_TRUE(key.GetNumber("Count", count));
    ASSERT_TRUE(key.GetNumber("Active", activeIndex));
    // Count covers all five windows, but only four subkeys are written because the untitled window
    // has none.
    EXPECT_EQ(count, 5u);
    EXPECT_EQ(activeIndex, 1u);
    EXPECT_EQ(key.SubKeyNames().size(), 4u);
    key.Close();
    reopenFromDisk();

    CWorkspaceMgr later;
    FakeHost next(later);
    next.m_files["/a.txt"] = std::vector<std::int32_t>(100, 5);
    next.m_files["/b.txt"] = {1, 2, 4};
    ASSERT_TRUE(later.loadFromRegistry("Workspace"));
    ASSERT_EQ(next.m_open.size(), 2u);
    EXPECT_EQ(next.m_open[0].context.m_line, 99);
    EXPECT_EQ(next.m_open[0].context.m_col, 3);
    EXPECT_EQ(next.m_open[0].context.m_placement, context("").m_placement);
    EXPECT_EQ(next.m_open[0].context.m_scrollY, 9);
    EXPECT_EQ(next.m_open[1].context.m_line, 2);
    EXPECT_EQ(next.m_open[1].context.m_col, 4);
    EXPECT_EQ(next.m_active, next.m_open[1].id);
    ASSERT_EQ(next.m_messages.size(), 1u);
    EXPECT_NE(next.m_messages[0].find("/gone.txt"), std::string::npos);
    EXPECT_EQ(next.m_messages[0].find("ftp.example.org"), std::string::npos);
}

TEST_F(WorkspaceMgrTest, GarbledSettingsFormRestoresOnlyCompleteWindows)
{
    {
        CRegKey key;
        ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, "Software\\Quintelle\\Zephyrum\\Workspaces\\Workspace",
                             KEY_ALL_ACCESS));
        // An oversized count and an out-of-range active index must not stop the load.
        key.SetNumber("Count", 0x7FFFFFFF);
        key.SetNumber("Active", 0xFFFFFFFF);
        CRegKey w0, w1;
        ASSERT_TRUE(w0.Open(key, "Window0", KEY_ALL_ACCESS));
        w0.SetString("Filename", "/a");
        // A placement value this short is rejected, so Window0 is not restored.
        w0.SetBinary("Placement", "short");
        for (const char *n : {"ScrollX", "ScrollY", "Line", "Col"})
            w0.SetNumber(n, 1);
        ASSERT_TRUE(w1.Open(key, "Window1", KEY_ALL_ACCESS));
        w1.SetString("Filename", "/a");
        w1.SetBinary("Placement", EncodePlacement({}));
        for (const char *n : {"ScrollX", "ScrollY", "Line", "Col"})
            w1.SetNumber(n, 0xFFFFFFFF);
    }
    CWorkspaceMgr mgr;
    FakeHost host(mgr);
    host.m_files["/a"] = {3};
    ASSERT_TRUE(mgr.loadFromRegistry("Workspace"));
    ASSERT_EQ(host.m_open.size(), 1u);
    // Window1 is complete, but its out-of-range line and column end up as 0 in the one-line file.
    EXPECT_EQ(host.m_open[0].context.m_line, 0);
    EXPECT_EQ(host.m_open[0].context.m_col, 0);
    // With no workspace key at that name, loading reports failure.
    EXPECT_FALSE(CWorkspaceMgr().loadFromRegistry("Nothing"));
}

TEST_F(WorkspaceMgrTest, ProjectSectionRoundTripKeepsNumbersAndClearsTheModifiedFlag)
{
    CWorkspaceMgr mgr;
    FakeHost host(mgr);
    host.open(context("/a", 1, 1));
    host.open(context("//h/pub/x"));
    const WindowId b = host.open(context("/b", 2, 2));
    mgr.setNumber(b, 7);
    CArchive out;
    // Writing the project section clears the modified flag that setNumber set.
    mgr.Serialize(out);
    EXPECT_FALSE(mgr.isModified());

    CWorkspaceMgr later;
    FakeHost next(later);
    next.m_files["/a"] = {5, 5};
    next.m_files["/b"] = {5, 5, 5};
    CArchive in(out.Data());
    later.Serialize(in);
    EXPECT_FALSE(later.loadDamaged());
    EXPECT_EQ(in.Remaining(), 0u);
    // Restores follow stacking order, so /b, last opened and on top, comes first, keeps number 7
    // and is made active again.
    ASSERT_EQ(next.m_open.size(), 2u); // the FTP window is not reopened
    EXPECT_EQ(next.m_open[0].context.m_filename, "/b");
    EXPECT_EQ(later.numberOf(next.m_open[0].id), 7);
    EXPECT_EQ(next.m_active, next.m_open[0].id); // the window that was on top
    EXPECT_FALSE(later.isModified());
}

TEST_F(WorkspaceMgrTest, ProjectSectionVersionsAndDamage)
{
    // Version 1: a plain count, no reserved block, no window numbers.
    CArchive v1;
    // Streams with a version marker begin with a negative int32 whose magnitude is the version (-2
    // below, -9 further on); this one begins with none.
    v1 << std::uint32_t{1} << std::int32_t{1};
    context("/a", 0, 0).serializeRecord(v1, 1);
    // Version 2: reserved block, no numbers.
    CArchive v2;
    v2 << std::int32_t{-2};
    v2.Write(std::string(40, '\0').data(), 40);
    v2 << std::uint32_t{2} << std::int32_t{0} << std::int32_t{1};
    context("/a", 0, 0).serializeRecord(v2, 2);
    // Neither old form stores window numbers, so each reads back as -1, and the reader consumes
    // the stream to its end.
    for (const CArchive *ar : {&v1, &v2}) {
        std::vector<CViewContext> read;
        CArchive in(ar->Data());
        CWorkspaceMgr::readSection(in, read);
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0].m_filename, "/a");
        EXPECT_EQ(read[0].m_windowNumber, -1);
        EXPECT_EQ(in.Remaining(), 0u);
    }

    // Cut short in the second record: the first is still restored and the damage reported.
    CArchive full;
    CWorkspaceMgr::writeSection(full, {context("/a"), context("/b")});
    // Cutting ten bytes from the end breaks the second record; the first is still restored and one
    // message naming the project path is shown.
    const std::string cut = full.Data().substr(0, full.Data().size() - 10);
    CWorkspaceMgr mgr;
    FakeHost host(mgr);
    host.m_files["/a"] = {1};
    host.m_files["/b"] = {1};
    CArchive in(cut);
    mgr.serializeProject(in, "/p/x.prj");
    EXPECT_TRUE(mgr.loadDamaged());
    ASSERT_EQ(host.m_open.size(), 1u);
    ASSERT_EQ(host.m_messages.size(), 1u);
    EXPECT_EQ(
        host.m_messages[0],
        "Something is wrong with the project file\n\"/p/x.prj\"\nContinuing with what could be salvaged...");

    // A version from the future is refused, not misread.
    CArchive v9;
    v9 << std::int32_t{-9};
    std::vector<CViewContext> read;
    CArchive in9(v9.Data());
    // An unknown newer version makes readSection throw instead of reading the bytes.
    EXPECT_THROW(CWorkspaceMgr::readSection(in9, read), CArchiveException);
}

TEST_F(WorkspaceMgrTest, SectionBytesAreFixed)
{
    // A two-character name and window number 2 keep the expected size and byte offsets small and
    // fixed.
    CViewContext c = context("ab", 3, 4);
    c.m_windowNumber = 2;
    CArchive ar;
    CWorkspaceMgr::writeSection(ar, {c});
    const std::string &b = ar.Data();
    // version, 40 reserved, count, present, name (1 + 2), placement without its length (40),
    // scroll (8), caret (8), reserved (4), number (4)
    ASSERT_EQ(b.size(), 4u + 40 + 4 + 4 + 3 + 40 + 8 + 8 + 4 + 4);
    EXPECT_EQ(b.substr(0, 4), std::string("\xFD\xFF\xFF\xFF", 4));
    // Offset 48 skips the version, the 40 reserved bytes and the count, landing on the present
    // field, then the one-byte name length and the name.
    EXPECT_EQ(b.substr(48, 7), std::string("\x01\x00\x00\x00\x02"
                                           "ab",
                                           7));
    // The window number set above is the last field in the section.
    EXPECT_EQ(b.substr(b.size() - 4), std::string("\x02\x00\x00\x00", 4));
}

} // namespace
