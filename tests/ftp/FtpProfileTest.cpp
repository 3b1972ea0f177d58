// Site profiles: the settings layout, scrambled passwords, the legacy archive, paths.
#include "base/Archive.h"
#include "base/RegKey.h"
#include "ftp/FtpPassword.h"
#include "ftp/FtpProfileTree.h"
#include "support/SettingsFixture.h"


using namespace zephyrum;

namespace {

// Root of the profile settings: each node is stored under a subkey "ProfileN" numbered from 0
// within its parent, and a heading's children are nested under the heading's own key.
const std::string kKey = "Software\\Quintelle\\Zephyrum\\FTP\\Profiles";

// Every field is set away from its default, so a round trip that loses a field shows up in the
// comparison; the host is derived from the name, as with "Main" giving "Main.example.org".
CFtpProfile site(const std::string &name, const std::string &password = "pw")
{
    CFtpProfile p;
    p.m_name = name;
    p.m_host = name + ".example.org";
    p.m_user = "joe";
    p.m_password = password;
    p.m_account = "acct";
    p.m_remoteDirectory = "/pub";
    p.m_comment = "a comment";
    p.m_transferType = 1;
    p.m_hostType = FTP_HOST_NT;
    p.m_pasv = true;
    p.m_hideDots = false;
    return p;
}

// A heading carries only its name and the heading flag.
CFtpProfile heading(const std::string &name)
{
    CFtpProfile p;
    p.m_name = name;
    p.m_heading = true;
    return p;
}

// Work { Main, Backup }, Home
CFtpProfileTree sampleTree()
{
    CFtpProfileTree tree;
    CFtpProfileTree::Node *work = tree.AddNode(nullptr, heading("Work"));
    work->expanded = true;
    tree.AddNode(work, site("Main"));
    tree.AddNode(work, site("Backup"));
    tree.AddNode(nullptr, site("Home"));
    return tree;
}

// The sample tree as the legacy file holds it.
std::string legacyBytes()
{
    // Serializing into an empty archive writes the sample tree in the legacy file format, and Data
    // returns those bytes.
    CArchive ar;
    CFtpProfileTree tree = sampleTree();
    tree.Serialize(ar);
    return ar.Data();
}

// Reads a value as binary first and falls back to a string, so both scrambled and clear passwords
// can be checked; the result stays empty when the key cannot be opened.
std::string stored(const std::string &subKey, const std::string &value)
{
    CRegKey key;
    std::string out;
    if (key.Open(HKEY_CURRENT_USER, kKey + subKey) && !key.GetBinary(value, out))
        key.GetString(value, out);
    return out;
}

// The fixture supplies m_dir for files and reopenFromDisk for reading the settings back from
// storage.
class FtpProfiles : public SettingsFixture {};

} // namespace

TEST_F(FtpProfiles, TreeRoundTripsThroughTheSettingsInTheNumberedLayout)
{
    CFtpProfileTree tree = sampleTree();
    // Top level gets Work as Profile0 and Home as Profile1, while Main and Backup become Profile0
    // and Profile1 under Work's key.
    ASSERT_TRUE(tree.SaveToRegistry(kKey));

    CRegKey work;
    ASSERT_TRUE(work.Open(HKEY_CURRENT_USER, kKey + "\\Profile0"));
    std::string name;
    std::uint32_t flag = 0;
    EXPECT_TRUE(work.GetString("Name", name) && name == "Work");
    EXPECT_TRUE(work.GetNumber("Heading", flag) && flag == 1);
    EXPECT_FALSE(work.GetString("Host", name)); // a heading writes only its name, flag and state
    CRegKey backup;
    ASSERT_TRUE(backup.Open(work, "Profile1"));
    EXPECT_TRUE(backup.GetString("Name", name) && name == "Backup");

    // Reloads the settings from storage, so the load below reads what was actually written.
    reopenFromDisk();
    CFtpProfileTree loaded;
    ASSERT_TRUE(loaded.LoadFromRegistry(kKey));
    EXPECT_EQ(loaded.SitePaths(), (std::vector<std::string>{"Work/Main", "Work/Backup", "Home"}));
    ASSERT_NE(loaded.FindByPath("Work/Backup"), nullptr);
    EXPECT_EQ(*loaded.FindByPath("Work/Backup"), site("Backup"));
    EXPECT_TRUE(loaded.TopLevel()[0]->expanded);

    // Deleting a site leaves no stale numbered key; deleting everything leaves an empty key
    // that loads as an empty tree, so legacy profiles never come back.
    loaded.DeleteNode(loaded.FindNode("Work/Main"));
    // With no key given, the tree saves under the key it was loaded from. Backup is renumbered to
    // Profile0, and the check below proves that no stale Profile1 is left behind.
    ASSERT_TRUE(loaded.SaveToRegistry());
    CRegKey afterDelete;
    ASSERT_TRUE(afterDelete.Open(HKEY_CURRENT_USER, kKey + "\\Profile0"));
    EXPECT_EQ(afterDelete.SubKeyNames(), std::vector<std::string>{"Profile0"});
    afterDelete.Close();

    loaded.Clear();
    // Saving an empty tree leaves an empty key behind. LoadFtpProfiles then returns 1, taking the
    // settings as the source, and never falls through to the legacy file.
    ASSERT_TRUE(loaded.SaveToRegistry());
    const std::string legacy = m_dir.write("FtpProfiles.dat", legacyBytes());
    CFtpProfileTree again;
    EXPECT_EQ(LoadFtpProfiles(again, {legacy}), 1);
    EXPECT_TRUE(again.TopLevel().empty());
}

TEST_F(FtpProfiles, MissingKeyFallsBackToTheLegacyFile)
{
    const std::string legacy = m_dir.write("FtpProfiles.dat", legacyBytes());
    CFtpProfileTree tree;
    // A file that does not exist is passed over. The return of 2, as against 1 for the settings,
    // shows that the tree came from the legacy file.
    EXPECT_EQ(LoadFtpProfiles(tree, {m_dir.file("missing.dat"), legacy}), 2);
    EXPECT_EQ(tree.SitePaths(), (std::vector<std::string>{"Work/Main", "Work/Backup", "Home"}));
    // The file holds no transfer type, host type, PASV or hide-dots: they keep their defaults.
    const CFtpProfile &main = *tree.FindByPath("Work/Main");
    EXPECT_EQ(main.m_password, "pw");
    EXPECT_EQ(main.m_transferType, 0);
    EXPECT_FALSE(main.m_pasv);
    EXPECT_TRUE(main.m_hideDots);
    // Saving puts it in the settings, from where the next start reads it.
    ASSERT_TRUE(tree.SaveToRegistry());
    CFtpProfileTree next;
    EXPECT_EQ(LoadFtpProfiles(next, {legacy}), 1);
    EXPECT_EQ(next.SitePaths().size(), 3u);
}

TEST_F(FtpProfiles, LegacyFileBytes)
{
    // One heading "W" (expanded) holding the site "S"; the profile is an object reference.
    std::string bytes;
    // The helpers append values in the machine's byte order, and strings with a one-byte length
    // prefix.
    auto dword = [&](std::uint32_t v) { bytes.append(reinterpret_cast<const char *>(&v), 4); };
    auto word = [&](std::uint16_t v) { bytes.append(reinterpret_cast<const char *>(&v), 2); };
    auto str = [&](const std::string &s) {
        bytes += static_cast<char>(s.size());
        bytes += s;
    };
    // The signature string takes 37 bytes with its length byte; the dword after it is the file
    // version patched in the malformed-file test.
    str("e3737ae0-1edd-11d4-a611-0000e87cad39");
    dword(1);
    dword(1);
    dword(1);                       // node version
    word(0xFFFF), word(1), word(11); // new class, schema 1, name length
    bytes += "CFtpProfile";
    dword(1), str("W"), dword(1);   // profile: version, name, heading
    dword(1), dword(1);             // one child, expanded
    dword(1);
    word(0x8001);                   // the class again
    // The 1 after the empty string is what the test reads back as m_anonymous being true.
    dword(1), str("S"), dword(0), str("host"), str("user"), str("pass"), str(""), dword(1), str("/d"), str("c");
    dword(0), dword(0);

    CArchive ar(bytes);
    CFtpProfileTree tree;
    tree.Serialize(ar);
    // Every byte must be consumed, so the reader takes neither more nor fewer fields than written.
    EXPECT_EQ(ar.Remaining(), 0u);
    const CFtpProfile *s = tree.FindByPath("W/S");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_host, "host");
    EXPECT_EQ(s->m_password, "pass");
    EXPECT_TRUE(s->m_anonymous);
    EXPECT_EQ(s->m_remoteDirectory, "/d");
    EXPECT_TRUE(tree.TopLevel()[0]->expanded);

    // And the tree writes the same bytes back.
    CArchive out;
    tree.Serialize(out);
    // A byte-for-byte match means writing uses the same class tags and field order as reading.
    EXPECT_EQ(out.Data(), bytes);
}

TEST_F(FtpProfiles, MalformedLegacyFilesKeepWhatWasRead)
{
    const std::string good = legacyBytes();

    struct Case {
        const char *what;
        std::string bytes;
        std::size_t sites;
    };
    std::string version2 = good;
    version2[37] = 2; // the file version after the 37-byte signature string
    // Offset 51 is 37 bytes of signature, plus 12 bytes of three dwords, plus the 2-byte new-class
    // tag, which lands on the schema word.
    std::string badSchema = good;
    badSchema[37 + 12 + 2] = 2; // CFtpProfile stored with schema 2
    const Case cases[] = {
        {"empty", "", 0},
        {"other signature", std::string("\x03" "abc", 4) + good.substr(37), 0},
        {"version 2", version2, 0},
        {"profile schema 2", badSchema, 0},
        {"cut in the last site", good.substr(0, good.size() - 12), 2},
    };
    for (const Case &c : cases) {
        const std::string path = m_dir.write("legacy.dat", c.bytes);
        CFtpProfileTree tree;
        EXPECT_TRUE(tree.LoadFromFile(path)) << c.what;
        EXPECT_EQ(tree.SitePaths().size(), c.sites) << c.what;
    }
}

TEST_F(FtpProfiles, FindByPathComparesEachStepExactly)
{
    const CFtpProfileTree tree = sampleTree();
    // Paths join names with "/"; matching is case-sensitive and needs the exact depth. A heading
    // can be found by its own path, but an empty step, from a trailing slash or an empty path,
    // matches nothing.
    EXPECT_NE(tree.FindByPath("Work/Main"), nullptr);
    EXPECT_TRUE(tree.FindByPath("Work")->m_heading);
    EXPECT_EQ(tree.FindByPath("work/Main"), nullptr);
    EXPECT_EQ(tree.FindByPath("Work/Main/deeper"), nullptr);
    EXPECT_EQ(tree.FindByPath("Home/x"), nullptr);
    EXPECT_EQ(tree.FindByPath("Work/"), nullptr);
    EXPECT_EQ(tree.FindByPath(""), nullptr);
}

TEST_F(FtpProfiles, PasswordsAreScrambledWithAFreshSaltAndKeptWhole)
{
    CFtpProfileTree tree;
    tree.AddNode(nullptr, site("A", "secret"));
    ASSERT_TRUE(tree.SaveToRegistry(kKey));
    const std::string first = stored("\\Profile0", "Password");
    ASSERT_TRUE(tree.SaveToRegistry());
    const std::string second = stored("\\Profile0", "Password");
    // The stored value is the 10-byte salt followed by one byte per password byte, 10 + 6 for
    // "secret". A fresh salt on each save makes the two values differ.
    EXPECT_EQ(first.size(), 10u + 6u);
    EXPECT_NE(first, second);
    EXPECT_EQ(first.find("secret"), std::string::npos);
    EXPECT_EQ(UnscramblePassword(first), "secret");
    EXPECT_EQ(UnscramblePassword(second), "secret");

    // A salt and a password with zero bytes survive the store unharmed.
    const PasswordSalt salt = {0, 1, 0, 2, 0, 3, 0, 4, 0, 5};
    // The explicit length keeps the embedded zero byte, which a C string would cut short.
    const std::string password("p\0w\xff", 4);
    CRegKey key;
    ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, kKey + "\\Profile0", KEY_ALL_ACCESS));
    // Writing a value scrambled under a chosen salt shows that loading uses the salt stored with
    // it.
    ASSERT_TRUE(key.SetBinary("Password", ScramblePassword(password, salt)));
    key.Close();
    reopenFromDisk();
    CFtpProfileTree loaded;
    ASSERT_TRUE(loaded.LoadFromRegistry(kKey));
    EXPECT_EQ(loaded.FindByPath("A")->m_password, password);

    // The stored form: the salt, then RC4 under the stored key and the salt.
    EXPECT_EQ(ScramblePassword("abc", salt).substr(0, 10), std::string(reinterpret_cast<const char *>(salt.data()), 10));
    EXPECT_EQ(Rc4("Key", "Plaintext"), "\xBB\xF3\x16\xE8\xD9\x40\xAF\x0A\xD3");
}

TEST_F(FtpProfiles, ClearShortAnonymousAndStringPasswords)
{
    CFtpProfileTree tree;
    CFtpProfile anonymous = site("Anon", "someone@example.org");
    anonymous.m_anonymous = true;
    tree.AddNode(nullptr, anonymous);
    tree.AddNode(nullptr, site("Empty", ""));
    ASSERT_TRUE(tree.SaveToRegistry(kKey));
    // Anonymous and empty passwords are stored as clear text rather than scrambled.
    EXPECT_EQ(stored("\\Profile0", "Password"), "someone@example.org");
    EXPECT_EQ(stored("\\Profile1", "Password"), "");

    // Values written as strings by older versions: short ones are clear text.
    CRegKey key;
    ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, kKey + "\\Profile1", KEY_ALL_ACCESS));
    // A short string value, as older versions wrote it, is read back as clear text.
    ASSERT_TRUE(key.SetString("Password", "short"));
    key.Close();
    CFtpProfileTree loaded;
    ASSERT_TRUE(loaded.LoadFromRegistry(kKey));
    EXPECT_EQ(loaded.FindByPath("Anon")->m_password, "someone@example.org");
    EXPECT_EQ(loaded.FindByPath("Empty")->m_password, "short");
}

TEST_F(FtpProfiles, NodeKeysWithoutNameOrValuesKeepDefaults)
{
    CRegKey key;
    // The key holds a host and no name. The node still loads, and every field it lacks keeps the
    // default of a fresh CFtpProfile.
    ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, kKey + "\\Profile0", KEY_ALL_ACCESS));
    key.SetString("Host", "h");
    key.Close();
    CFtpProfileTree tree;
    ASSERT_TRUE(tree.LoadFromRegistry(kKey));
    ASSERT_EQ(tree.TopLevel().size(), 1u);
    CFtpProfile expected;
    expected.m_host = "h";
    EXPECT_EQ(tree.TopLevel()[0]->profile, expected);
}
