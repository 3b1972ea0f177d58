/*
 * Checks CFileHistory, a list of CHistoryRecord entries kept newest first, both through its
 * registry round trip and through the document calls that feed it. Tests build records with
 * record(), write them with save(listSize, defaultTabSize) and read them back with load(), often
 * after reopenFromDisk() from SettingsFixture. The garbled-store test writes the FileN subkeys and
 * their Path, TabSize and Password values itself, so that layout must match what load() reads.
 * put() moves a record to the head, and a later put with the same path moves it again instead of
 * adding a second entry.
 */
#include "base/RegKey.h"
#include "document/TextDoc.h"
#include "ftp/FtpProfile.h"
#include "support/SettingsFixture.h"
#include "syntax/LanguageMgr.h"
#include "workspace/FileHistory.h"
#include "workspace/WorkspaceContext.h"

#include <gtest/gtest.h>

namespace {

// Registry path under HKEY_CURRENT_USER whose FileN subkeys hold the saved records; tests open it
// directly to check what save wrote or to plant damaged data.
const std::string kKey = "Software\\Quintelle\\Zephyrum\\Files";

class FileHistoryTest : public SettingsFixture {
protected:
    // Only the path is set and every other field keeps its default, so each test sets just the
    // fields it checks.
    static CHistoryRecord record(std::string path)
    {
        CHistoryRecord r;
        r.path = std::move(path);
        return r;
    }
    // Paths in list order, head first, so a whole ordering can be compared as one vector.
    std::vector<std::string> paths(const CFileHistory &h)
    {
        std::vector<std::string> out;
        for (const auto &r : h.records())
            out.push_back(r.path);
        return out;
    }
};

TEST_F(FileHistoryTest, RoundTripKeepsEveryFieldAndTheOrderPastTenRecords)
{
    CFileHistory saved;
    // Putting /f11 first and /f0 last leaves the list as /full.c, /f0 … /f11 once /full.c is put,
    // thirteen records in all, so subkeys File10 to File12 exist and a name-sorted read would
    // misplace them.
    for (int i = 11; i >= 0; --i)
        saved.put(record("/f" + std::to_string(i)));
    CHistoryRecord &full = saved.put(record("/full.c"));
    full.language = "C";
    full.tabSize = 8;
    full.format = 2;
    full.bookmarks = "1,5,12";
    full.host = "ftp.example.org";
    full.user = "joe";
    full.password = "";
    full.transferType = 1;
    full.caretLine = 40;
    full.topLine = 30;
    // A list size of 100 is above the thirteen records, so none is dropped; 4 is the default tab
    // size that save leaves unwritten.
    ASSERT_TRUE(saved.save(100, 4));
    reopenFromDisk();

    CFileHistory loaded;
    ASSERT_TRUE(loaded.load());
    // Whole-vector equality needs every field set above, the empty password included, to come back
    // unchanged.
    EXPECT_EQ(loaded.records(), saved.records());
    EXPECT_EQ(paths(loaded)[11], "/f10"); // "File11" holds it, read after "File10", not before "File2"
}

TEST_F(FileHistoryTest, LocalRecordsStoreNoSiteAndDefaultTabSizeReadsBackAsNotRecorded)
{
    CFileHistory h;
    CHistoryRecord &r = h.put(record("/a.txt"));
    // This equals the default tab size passed to save, so no TabSize value is written and load
    // reports 0, meaning none recorded.
    r.tabSize = 4;
    ASSERT_TRUE(h.save(100, 4));
    CRegKey key;
    ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, kKey + "\\File0"));
    // A size of 0 is how an absent value shows here; the GetString check below confirms that Host
    // is missing, not empty.
    for (const char *name : {"Host", "User", "Password", "Transfer Type", "TabSize"})
        EXPECT_EQ(key.GetBinarySize(name), 0u) << name;
    std::string ignored;
    EXPECT_FALSE(key.GetString("Host", ignored));
    CFileHistory loaded;
    ASSERT_TRUE(loaded.load());
    EXPECT_EQ(loaded.records().at(0).tabSize, 0);
}

TEST_F(FileHistoryTest, SavingKeepsOnlyTheMostRecentFileListSizeRecords)
{
    CFileHistory h;
    for (const char *p : {"/1", "/2", "/3", "/4", "/5"})
        h.put(record(p));
    // Puts of /1 to /5 leave /5 at the head, so a list size of 3 writes /5, /4 and /3.
    ASSERT_TRUE(h.save(3, 4));
    EXPECT_EQ(h.records().size(), 5u); // the list in memory is not trimmed
    CFileHistory loaded;
    ASSERT_TRUE(loaded.load());
    EXPECT_EQ(paths(loaded), (std::vector<std::string>{"/5", "/4", "/3"}));
}

TEST_F(FileHistoryTest, GarbledStoreIsReadWithoutLosingTheSoundRecords)
{
    {
        CRegKey key;
        ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, kKey, KEY_ALL_ACCESS));
        // Path is written only when non-empty, so File1 lacks it altogether; every subkey also
        // gets a Password value that load throws away, as the empty password read back for /a
        // shows.
        auto put = [&](const std::string &sub, const std::string &path, std::uint32_t tab) {
            CRegKey k;
            ASSERT_TRUE(k.Open(key, sub, KEY_ALL_ACCESS));
            if (!path.empty())
                k.SetString("Path", path);
            k.SetNumber("TabSize", tab);
            k.SetString("Password", "short");
        };
        put("File0", "/a", 0xFFFFFFFFu); // tab size out of range
        put("File1", "", 4);             // no path
        put("File2", "/a", 4);           // the same path again
        put("File4", "/b", 8);           // after a gap
        key.SetNumber("File3", 7);       // a value, not a key
    }
    CFileHistory h;
    ASSERT_TRUE(h.load());
    // File0 is kept with its tab size reset, File1 is skipped for having no path, File2 repeats /a
    // and is dropped, File3 is a value and not a subkey, and File4 is still found past the gap.
    EXPECT_EQ(paths(h), (std::vector<std::string>{"/a", "/b"}));
    EXPECT_EQ(h.records()[0].tabSize, 0);
    EXPECT_EQ(h.records()[0].password, "");
    EXPECT_EQ(h.records()[1].tabSize, 8);
}

TEST_F(FileHistoryTest, RememberingKeepsOneRecordAtTheHeadWithTheDocumentsSettings)
{
    CLanguageMgr languages;
    const CLanguage *c = languages.AddLanguage("C");
    CWorkspaceContext context;
    CTextDoc doc(4, &context);
    doc.setPathName("/src/x.c");
    CTextPos pos;
    doc.insertText(pos, "a\nb\nc\n");
    doc.setLanguage(c);
    doc.setTabSize(3);
    doc.lineRecord(1).setBookmarked(true);
    auto site = std::make_shared<CFtpProfile>();
    site->m_host = "h";
    site->m_user = "u";
    site->m_password = "p";
    site->m_transferType = 1;

    CFileHistory &h = context.history();
    h.put(record("/other"));
    // tellHistory puts the document's record at the head; /newer then goes above it, and
    // onCloseDocument moves the document's record back to the head, giving the order asserted
    // below.
    doc.tellHistory();
    h.put(record("/newer"));
    doc.onCloseDocument();
    ASSERT_EQ(paths(h), (std::vector<std::string>{"/src/x.c", "/newer", "/other"}));
    // Moving records to the head keeps every path findable at its new place.
    h.put(record("/newer"));
    h.put(record("/other"));
    ASSERT_EQ(paths(h), (std::vector<std::string>{"/other", "/newer", "/src/x.c"}));
    // After the moves, find must return a pointer into records() at the record's current index.
    for (size_t i = 0; i < h.records().size(); ++i)
        EXPECT_EQ(h.find(h.records()[i].path), &h.records()[i]);
    EXPECT_EQ(h.find("/gone"), nullptr);
    // The record is copied before put because find's pointer points into the list that put
    // rearranges; the copy goes to the head without a duplicate being added.
    h.put(CHistoryRecord(*h.find("/src/x.c")));
    const CHistoryRecord &r = h.records()[0];
    EXPECT_EQ(r.language, "C");
    EXPECT_EQ(r.tabSize, 3);
    EXPECT_EQ(r.bookmarks, "1");
    EXPECT_FALSE(r.isFtp());

    // An origin with an FTP site makes the document remote: remember stores "//host" plus the
    // remote name as the path, remotePath() gives the remote name back, and user and transfer type
    // are taken from the site.
    doc.setText("/x.c", CDocumentOrigin{site, "h", "/x.c", {}}, "text");
    doc.setFtpName("/pub/x.c");
    h.remember(doc);
    EXPECT_EQ(h.records()[0].path, "//h/pub/x.c");
    EXPECT_EQ(h.records()[0].remotePath(), "/pub/x.c");
    EXPECT_EQ(h.records()[0].user, "u");
    EXPECT_EQ(h.records()[0].transferType, 1);
}

} // namespace
