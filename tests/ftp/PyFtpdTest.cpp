// The client against a real server (pyftpdlib on 127.0.0.1), in active and in passive mode.
#include "PyFtpServer.h"

#include "ftp/FtpClient.h"
#include "ftp/FtpMessageLog.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace zephyrum;
using ztest::PyFtpServer;

namespace {

// Every test runs twice, with the bool parameter false for active and true for passive mode, all
// against one server shared by the suite.
class RealServer : public ztest::SharedPyFtpServer<::testing::TestWithParam<bool>> {
protected:
    // Builds a fresh login for the shared server on each call; GetParam() chooses PASV.
    CFtpProfile profile() const
    {
        CFtpProfile p;
        p.m_name = "Local";
        p.m_host = s_server->host();
        p.m_user = PyFtpServer::kUser;
        p.m_password = PyFtpServer::kPassword;
        p.m_pasv = GetParam();
        return p;
    }

    std::shared_ptr<CFtpClient> client(const CFtpProfile &p, CFtpMessageLog &messages) const
    {
        auto c = CFtpClient::Create(&p, messages.Notify());
        c->SetIntervalMs(0);
        c->Socket().SetTimeout(30000);
        return c;
    }

    // Runs one transfer to its end; true when it succeeded.
    bool transfer(const std::shared_ptr<CFtpTransfer> &request, const CFtpProfile &p)
    {
        CFtpMessageLog messages;
        auto c = client(p, messages);
        if (!c->SetTransfer(request) || !c->StartTransfer())
            return false;
        EXPECT_TRUE(messages.WaitForState(FTP_STATE_TRANSFER_ENDED));
        // Success means exactly one FTP_STATE_TRANSFERRED message. The EXPECT above records a
        // failure if the end state never arrives, but the count still decides the result.
        return messages.Count(WM_FTP_STATE, FTP_STATE_TRANSFERRED) == 1;
    }

    // The request carries its own copy of profile(), while transfer() takes the profile to connect
    // with, so a test can change the connection's profile alone.
    std::shared_ptr<CFtpTransfer> request(std::int32_t direction, const std::string &path, std::string data = {})
    {
        auto r = std::make_shared<CFtpTransfer>();
        r->m_direction = direction;
        r->m_profile = profile();
        r->m_remotePath = path;
        r->m_data = std::move(data);
        return r;
    }
};

// The parameter names the instances "Active" (false) and "Passive" (true).
INSTANTIATE_TEST_SUITE_P(Modes, RealServer, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Passive" : "Active"; });

// Because 7 is odd, i*7 mod 256 visits all 256 values in each 256-byte block, and i/256 shifts
// that pattern per block. For example, i=1 gives 7 and i=256 gives (1792+1)&255 = 1, so a lost or
// repeated block changes the content.
std::string everyByte(std::size_t size)
{
    std::string out(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        out[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
    return out;
}

} // namespace

TEST_P(RealServer, UploadAndDownloadKeepEveryByte)
{
    // The mode letter keeps the two parameter runs on separate paths, since both write into the
    // same server root.
    const std::string mode = GetParam() ? "p" : "a";
    std::filesystem::create_directories(s_server->file("in " + mode));
    // The extra 17 bytes keep the size off any round buffer multiple.
    const std::string bytes = everyByte(3 * 1024 * 1024 + 17);
    ASSERT_TRUE(transfer(request(FTP_UPLOAD, "/in " + mode + "/data.bin", bytes), profile()));
    EXPECT_EQ(ztest::readFile(s_server->file("in " + mode + "/data.bin")), bytes);

    auto down = request(FTP_DOWNLOAD, "/in " + mode + "/data.bin");
    ASSERT_TRUE(transfer(down, profile()));
    EXPECT_EQ(down->m_data, bytes);

    // Streamed both ways, as a large file goes: nothing waits whole in memory.
    std::size_t offset = 0, pieces = 0;
    auto up = request(FTP_UPLOAD, "streamed.bin");
    // Each call copies up to capacity bytes from the current offset and returns 0 once offset
    // reaches the end of bytes.
    up->m_source = [&](char *buffer, std::size_t capacity) -> std::ptrdiff_t {
        const std::size_t n = std::min(capacity, bytes.size() - offset);
        std::copy_n(bytes.data() + offset, n, buffer);
        offset += n;
        return static_cast<std::ptrdiff_t>(n);
    };
    ASSERT_TRUE(transfer(up, profile()));
    std::string received;
    auto streamed = request(FTP_DOWNLOAD, "streamed.bin");
    streamed->m_sink = [&](std::string_view piece) {
        received.append(piece);
        ++pieces;
        return true;
    };
    ASSERT_TRUE(transfer(streamed, profile()));
    // With a sink set, the test expects m_data to stay empty and every byte to reach the sink
    // instead.
    EXPECT_TRUE(streamed->m_data.empty());
    EXPECT_EQ(received, bytes);
    // More than one piece shows the download arrived in chunks.
    EXPECT_GT(pieces, 1u);
}

TEST_P(RealServer, EmptyFilesAndMissingFiles)
{
    const std::string name = std::string("empty-") + (GetParam() ? "p" : "a") + ".txt";
    s_server->root().write(name, "");
    // The "stale" preset checks that the download replaces m_data rather than appending to it.
    auto down = request(FTP_DOWNLOAD, "/" + name, "stale");
    EXPECT_TRUE(transfer(down, profile()));
    EXPECT_EQ(down->m_data, "");

    auto missing = request(FTP_DOWNLOAD, "/no-such-file.txt");
    EXPECT_FALSE(transfer(missing, profile()));
    // The error text begins with the server's reply code.
    EXPECT_EQ(missing->m_errorText.substr(0, 4), "550 ");
}

TEST_P(RealServer, AsciiTypeConvertsLineEndsOnTheWire)
{
    const std::string mode = GetParam() ? "p" : "a";
    s_server->root().write("unix-" + mode + ".txt", "a\nb\n");
    CFtpProfile ascii = profile();
    // Switches only the connection profile's transfer type. The test expects LF to become CRLF on
    // download and CRLF to become LF again on upload.
    ascii.m_transferType = 1;
    auto down = request(FTP_DOWNLOAD, "unix-" + mode + ".txt");
    ASSERT_TRUE(transfer(down, ascii));
    EXPECT_EQ(down->m_data, "a\r\nb\r\n");
    ASSERT_TRUE(transfer(request(FTP_UPLOAD, "dos-" + mode + ".txt", "x\r\ny\r\n"), ascii));
    EXPECT_EQ(ztest::readFile(s_server->file("dos-" + mode + ".txt")), "x\ny\n");
}

TEST_P(RealServer, BrowseMakeRenameAndDelete)
{
    const std::string top = std::string("browse-") + (GetParam() ? "p" : "a");
    std::filesystem::create_directories(s_server->file(top + "/sub dir"));
    s_server->root().write(top + "/my file.txt", "hello");
    s_server->root().write(top + "/sub dir/inner.txt", "x");

    CFtpMessageLog messages;
    CFtpProfile p = profile();
    p.m_remoteDirectory = "/" + top;
    auto c = client(p, messages);
    ASSERT_TRUE(c->Connect());
    ASSERT_TRUE(messages.WaitForState(FTP_STATE_CONNECT_ENDED));
    ASSERT_TRUE(c->IsConnected()) << c->ErrorText();
    EXPECT_EQ(c->CurrentDirectory(), "/" + top);

    ASSERT_TRUE(c->List());
    ASSERT_TRUE(messages.WaitForState(FTP_STATE_LIST_ENDED));
    CFtpFileList list = c->TakeListing();
    // Sorted by name because the order of the server's listing is not relied on.
    std::sort(list.begin(), list.end(), [](const auto &a, const auto &b) { return a.m_name < b.m_name; });
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].m_name, "my file.txt");
    EXPECT_EQ(list[0].m_size, 5);
    EXPECT_GT(list[0].m_time, 0);
    EXPECT_EQ(list[1].m_name, "sub dir");
    EXPECT_TRUE(list[1].m_directory);

    ASSERT_TRUE(c->MakeDirectory("NewDirectory"));
    // The second argument counts CHANGE_ENDED messages in this session: 1 after mkdir, 2 after
    // rename, 3 after delete.
    ASSERT_TRUE(messages.WaitForState(FTP_STATE_CHANGE_ENDED, 1));
    // The test expects the client's listing after a change to include the new folder.
    EXPECT_EQ(c->TakeListing().size(), 3u);
    ASSERT_TRUE(c->Rename("my file.txt", "renamed.txt"));
    ASSERT_TRUE(messages.WaitForState(FTP_STATE_CHANGE_ENDED, 2));
    EXPECT_EQ(ztest::readFile(s_server->file(top + "/renamed.txt")), "hello");

    // A folder that is not empty stays, and the user is told; the rest goes.
    ASSERT_TRUE(c->Delete({"sub dir", "NewDirectory"}, {"renamed.txt"}));
    ASSERT_TRUE(messages.WaitForState(FTP_STATE_CHANGE_ENDED, 3));
    // "sub dir" still holds inner.txt, so exactly one delete fails and the other two succeed.
    EXPECT_EQ(messages.Count(WM_FTP_STATE, FTP_STATE_DELETE_FAILED), 1);
    EXPECT_EQ(c->ErrorText().substr(0, 4), "550 ");
    list = c->TakeListing();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].m_name, "sub dir");

    ASSERT_TRUE(c->ChangeDirectory("sub dir"));
    ASSERT_TRUE(messages.WaitForState(FTP_STATE_CWD_ENDED, 1));
    EXPECT_EQ(c->CurrentDirectory(), "/" + top + "/sub dir");
    // An empty name is expected to move back to the parent folder.
    ASSERT_TRUE(c->ChangeDirectory(""));
    ASSERT_TRUE(messages.WaitForState(FTP_STATE_CWD_ENDED, 2));
    EXPECT_EQ(c->CurrentDirectory(), "/" + top);
    c->Close();
    ASSERT_TRUE(messages.WaitForState(FTP_STATE_CLOSED));
    // A refused delete must show up as a state message, never as WM_FTP_ERROR.
    for (const auto &m : messages.All())
        EXPECT_NE(m.message, WM_FTP_ERROR) << m.value;
}

TEST_P(RealServer, WrongPasswordIsRefusedWithTheServersReply)
{
    CFtpMessageLog messages;
    CFtpProfile p = profile();
    p.m_password = "wrong";
    auto c = client(p, messages);
    ASSERT_TRUE(c->Connect());
    ASSERT_TRUE(messages.WaitForState(FTP_STATE_CONNECT_ENDED));
    // Exactly one login failure is expected, carrying the server's 530 reply text.
    EXPECT_EQ(messages.Count(WM_FTP_STATE, FTP_STATE_LOGIN_FAILED), 1);
    EXPECT_EQ(c->ErrorText().substr(0, 4), "530 ");
    c->Release();
}

TEST(RealServerIpv6, BothModesOverIpv6Loopback)
{
    PyFtpServer server("::1");
    // A server that cannot bind ::1 is taken to mean the machine has no IPv6 loopback, so the test
    // is skipped.
    if (!server.running())
        GTEST_SKIP() << "no IPv6 loopback here";
    server.root().write("six.txt", "over IPv6");
    // Each mode gets its own client and message log on the same IPv6 server.
    for (const bool passive : {false, true}) {
        CFtpProfile p;
        p.m_host = server.host();
        p.m_user = PyFtpServer::kUser;
        p.m_password = PyFtpServer::kPassword;
        p.m_pasv = passive;
        CFtpMessageLog messages;
        auto c = CFtpClient::Create(&p, messages.Notify());
        c->SetIntervalMs(0);
        // m_direction keeps its constructed value, and the test expects the file's content back.
        auto request = std::make_shared<CFtpTransfer>();
        request->m_remotePath = "six.txt";
        ASSERT_TRUE(c->SetTransfer(request));
        ASSERT_TRUE(c->StartTransfer());
        ASSERT_TRUE(messages.WaitForState(FTP_STATE_TRANSFER_ENDED));
        EXPECT_EQ(request->m_data, "over IPv6") << passive << " " << request->m_errorText;
    }
}
