// zephyrum-tool ftp against a real server, as a user runs it; and the locations it understands.
#include "PyFtpServer.h"

#include "base/RegKey.h"
#include "ftp/FtpLocation.h"
#include "ftp/FtpProfileTree.h"
#include "support/RunTool.h"
#include "support/SettingsFixture.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace zephyrum;
using ztest::PyFtpServer;
using ztest::runTool;

namespace {

// One PyFtpServer serves the whole suite: SetUpTestSuite creates it before the first test and
// TearDownTestSuite deletes it after the last; each test gets the password through
// ZEPHYRUM_FTP_PASSWORD, set in SetUp and removed in TearDown so no test inherits it.
class FtpTool : public SettingsFixture {
protected:
    static void SetUpTestSuite() { s_server = new PyFtpServer; }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }
    void SetUp() override
    {
        SettingsFixture::SetUp();
        // A server that failed to start stops each test here with its error, before the tool is
        // run.
        ASSERT_TRUE(s_server->running()) << s_server->error();
        ::setenv("ZEPHYRUM_FTP_PASSWORD", PyFtpServer::kPassword, 1);
    }
    void TearDown() override
    {
        ::unsetenv("ZEPHYRUM_FTP_PASSWORD");
        SettingsFixture::TearDown();
    }
    static std::string url(const std::string &path)
    {
        // The URL carries the user but no password, which the tool takes from the environment.
        return "ftp://" + std::string(PyFtpServer::kUser) + "@" + s_server->host() + "/" + path;
    }
    ztest::ToolResult tool(const std::vector<std::string> &args) { return runTool(args, m_dir.path().string()); }

    static PyFtpServer *s_server;
};

PyFtpServer *FtpTool::s_server = nullptr;

} // namespace

TEST_F(FtpTool, ListDownloadEditAndUploadInBothModes)
{
    for (const std::string mode : {"--passive", "--active"}) {
        // Each mode has its own folder, so the second round does not find the first round's files.
        const std::string folder = "work" + mode;
        std::filesystem::create_directories(s_server->file(folder));
        s_server->root().write(folder + "/notes.txt", "first line\n");

        ztest::ToolResult r = tool({"ftp", mode, "ls", url(folder)});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("notes.txt"), std::string::npos) << r.out;
        // " 11  " is the size column for "first line\n", 11 bytes.
        EXPECT_NE(r.out.find(" 11  "), std::string::npos) << r.out;

        const std::string local = m_dir.file("notes" + mode + ".txt");
        r = tool({"ftp", mode, "get", url(folder + "/notes.txt"), local});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(ztest::readFile(local), "first line\n");
        EXPECT_NE(r.err.find("get notes.txt: 11 bytes"), std::string::npos) << r.err;

        m_dir.write("notes" + mode + ".txt", "first line\nsecond line\n");
        r = tool({"ftp", mode, "put", url(folder + "/notes.txt"), local});
        ASSERT_EQ(r.status, 0) << r.err;
        // 23 bytes: 11 for the first line plus 12 for "second line\n".
        EXPECT_NE(r.err.find("put notes" + mode + ".txt: 100% (23 bytes)"), std::string::npos) << r.err;
        EXPECT_EQ(ztest::readFile(s_server->file(folder + "/notes.txt")), "first line\nsecond line\n");

        // Into a folder under the local name, then make and remove things.
        ASSERT_EQ(tool({"ftp", mode, "mkdir", url(folder + "/sub")}).status, 0);
        // A remote path ending in "/" names a folder; the file is stored there under its local
        // name.
        ASSERT_EQ(tool({"ftp", mode, "put", url(folder + "/sub/"), local}).status, 0);
        EXPECT_TRUE(std::filesystem::exists(s_server->file(folder + "/sub/notes" + mode + ".txt")));
        r = tool({"ftp", mode, "rm", url(folder + "/sub/")});
        // Deleting a folder that still holds a file fails with status 1; once it is emptied, the
        // same rm succeeds.
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("Couldn't delete 'sub'"), std::string::npos) << r.err;
        ASSERT_EQ(tool({"ftp", mode, "rm", url(folder + "/sub/notes" + mode + ".txt")}).status, 0);
        ASSERT_EQ(tool({"ftp", mode, "rm", url(folder + "/sub/")}).status, 0);
        EXPECT_FALSE(std::filesystem::exists(s_server->file(folder + "/sub")));
    }
}

TEST_F(FtpTool, FailuresExitWithOneAndLeaveNoFileBehind)
{
    const std::string local = m_dir.file("missing.txt");
    // The 550 for a missing file must end with status 1 and leave no local file, partial or
    // temporary, whose name contains "missing".
    ztest::ToolResult r = tool({"ftp", "get", url("missing.txt"), local});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("'550 "), std::string::npos) << r.err;
    for (const auto &entry : std::filesystem::directory_iterator(m_dir.path()))
        EXPECT_EQ(entry.path().filename().string().find("missing"), std::string::npos) << entry.path();

    ::setenv("ZEPHYRUM_FTP_PASSWORD", "wrong", 1);
    r = tool({"ftp", "ls", url("")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Login to '" + s_server->host() + "' failed (user 'zuser').  Reply was...\n530 "),
              std::string::npos)
        << r.err;

    // Status 2 is kept for usage errors: an unknown subcommand, and put without a local file.
    EXPECT_EQ(tool({"ftp", "fetch", url("x")}).status, 2);
    EXPECT_EQ(tool({"ftp", "put", url("x")}).status, 2);
    r = tool({"ftp", "ls", "profile:Nowhere/site"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Cannot find the profile 'Nowhere/site'"), std::string::npos) << r.err;
}

TEST_F(FtpTool, NoPasswordWithoutATerminalIsAnError)
{
    // If /dev/tty opens, the tool would ask for the password there instead of failing, so the
    // error cannot be checked.
    const int tty = ::open("/dev/tty", O_RDWR);
    if (tty >= 0) {
        ::close(tty);
        GTEST_SKIP() << "a terminal would be asked";
    }
    ::unsetenv("ZEPHYRUM_FTP_PASSWORD");
    const ztest::ToolResult r = tool({"ftp", "ls", url("")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("ZEPHYRUM_FTP_PASSWORD"), std::string::npos) << r.err;
}

TEST_F(FtpTool, StoredProfilesAreUsedByPath)
{
    std::filesystem::create_directories(s_server->file("home/docs"));
    s_server->root().write("home/docs/a.txt", "from a profile");
    CFtpProfileTree tree;
    CFtpProfile heading;
    heading.m_name = "Local";
    heading.m_heading = true;
    CFtpProfile site;
    site.m_name = "Test server";
    site.m_host = s_server->host();
    site.m_user = PyFtpServer::kUser;
    site.m_password = PyFtpServer::kPassword;
    site.m_remoteDirectory = "/home";
    tree.AddNode(tree.AddNode(nullptr, heading), site);
    ASSERT_TRUE(tree.SaveToRegistry(FtpProfilesKeyPath()));
    {
        // The key is flushed before the tool runs so the saved profile is there for it to read.
        CRegKey flush;
        flush.Open(HKEY_CURRENT_USER, FtpProfilesKeyPath());
        flush.Flush();
    }
    ::unsetenv("ZEPHYRUM_FTP_PASSWORD"); // the stored one serves
    const std::string local = m_dir.file("a.txt");
    // The path after the site name, docs/a.txt, is joined to the profile's remote directory /home,
    // so the file fetched is home/docs/a.txt on the server.
    const ztest::ToolResult r = tool({"ftp", "get", "profile:Local/Test server/docs/a.txt", local});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ztest::readFile(local), "from a profile");
}

TEST(FtpLocation, UrlsAndProfilePaths)
{
    CFtpProfileTree tree;
    CFtpProfile work;
    work.m_name = "Work";
    work.m_heading = true;
    CFtpProfile main;
    main.m_name = "Main";
    main.m_host = "ftp.example.org";
    main.m_user = "joe";
    main.m_remoteDirectory = "/srv";
    tree.AddNode(tree.AddNode(nullptr, work), main);

    struct Case {
        const char *text;
        bool ok;
        const char *host;
        const char *user;
        const char *password;
        const char *path;
    };
    // Percent-escapes are decoded, and an escaped slash at the start makes the path absolute; with
    // no user, anonymous is used; an empty host, a bad escape, a heading without a site, an
    // unknown site and a non-ftp scheme are rejected. A profile path is resolved under the site's
    // remote directory unless a second slash makes it absolute.
    const Case cases[] = {
        {"ftp://joe@ftp.example.org/pub/a.c", true, "ftp.example.org", "joe", "", "pub/a.c"},
        {"FTP://joe:p%40ss@[::1]:2121/%2Fetc/x%20y", true, "[::1]:2121", "joe", "p@ss", "/etc/x y"},
        {"ftp://host.example", true, "host.example", "anonymous", "", ""},
        {"ftp://@/x", false, "", "", "", ""},
        {"ftp://h/%zz", false, "", "", "", ""},
        {"profile:Work/Main/docs/a.txt", true, "ftp.example.org", "joe", "", "/srv/docs/a.txt"},
        {"profile:Work/Main//etc/motd", true, "ftp.example.org", "joe", "", "/etc/motd"},
        {"profile:Work/Main", true, "ftp.example.org", "joe", "", "/srv"},
        {"profile:Work", false, "", "", "", ""},
        {"profile:Work/Other/x", false, "", "", "", ""},
        {"http://example.org/", false, "", "", "", ""},
    };
    // Each failure must come with an error message; the location is then not checked.
    for (const Case &c : cases) {
        FtpLocation location;
        std::string error;
        ASSERT_EQ(ParseFtpLocation(c.text, tree, location, error), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_FALSE(error.empty()) << c.text;
            continue;
        }
        EXPECT_EQ(location.profile.m_host, c.host) << c.text;
        EXPECT_EQ(location.profile.m_user, c.user) << c.text;
        EXPECT_EQ(location.profile.m_password, c.password) << c.text;
        EXPECT_EQ(location.path, c.path) << c.text;
    }
}
