// Documents that live on an FTP site, through the whole program: fetched from the file history,
// edited, saved (uploaded), fetched again, and the quit that waits for an upload.
#include "../../ftp/PyFtpServer.h"
#include "AppFixture.h"

#include "app/ui/DocumentManager.h"
#include "app/ui/FtpCommands.h"
#include "document/TextDoc.h"
#include "ftp/FtpTransferQueue.h"
#include "workspace/FileHistory.h"

#include <QTest>

#include <filesystem>

using namespace zephyrum;
using ztest::PyFtpServer;

namespace {

class FtpApp : public ztest::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(m_server.running()) << m_server.error();
        std::filesystem::create_directories(m_server.file("dir"));
        m_server.root().write("dir/notes.txt", "first\r\nsecond\r\n");
        ASSERT_TRUE(m_app->startup({}));
        ASSERT_NE(m_app->ftp(), nullptr);
    }

    CHistoryRecord record() const
    {
        CHistoryRecord r;
        r.path = "//" + m_server.host() + "/dir/notes.txt";
        r.host = m_server.host();
        r.user = PyFtpServer::kUser;
        r.password = PyFtpServer::kPassword;
        return r;
    }

    bool transfersEnded() const
    {
        for (const auto &row : m_app->ftp()->queue().rows())
            if (!row.ended)
                return false;
        return true;
    }

    PyFtpServer m_server;
};

} // namespace

TEST_F(FtpApp, OpenEditSaveAndFetchAgainKeepTheExactBytes)
{
    m_app->ftp()->openFromHistory({record()});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_app->documents().documents().empty(); }, 20000));
    CTextDoc *doc = m_app->documents().documents().front();
    const std::string name = "//" + m_server.host() + "/dir/notes.txt";
    EXPECT_EQ(doc->pathName(), name);
    EXPECT_EQ(doc->title(), "notes.txt");
    ASSERT_TRUE(doc->hasFtpOrigin());
    EXPECT_EQ(m_app->ftp()->queue().rows().back().status, "Completed");
    EXPECT_EQ(m_app->history().records().front().path, name);

    doc->insertChar('!', 1, 6);
    doc->closeEdit();
    ASSERT_TRUE(m_app->documents().save(*doc));
    EXPECT_TRUE(doc->isModified()); // until the server has it
    ASSERT_TRUE(QTest::qWaitFor([&] { return transfersEnded(); }, 20000));
    EXPECT_FALSE(doc->isModified());
    EXPECT_EQ(ztest::readFile(m_server.file("dir/notes.txt")), "first\r\nsecond!\r\n");

    // Opening the name again activates the document; it is never looked for on this machine.
    EXPECT_EQ(m_app->documents().openDocument(QString::fromStdString(name)), doc);
    m_app->documents().openDocument(QString::fromStdString("//" + m_server.host() + "/dir/unknown.txt"));
    ASSERT_FALSE(m_prompts->asked.empty());
    EXPECT_EQ(m_prompts->asked.back().text.toStdString(),
              "\"//" + m_server.host() + "/dir/unknown.txt\" is a file on an FTP site: open it with \"FTP Open\".");

    // Someone else changes the file: a save is refused, the document stays modified, and Reload
    // fetches what the server has now.
    m_server.root().write("dir/notes.txt", "changed elsewhere, and longer\n");
    doc->insertChar('?', 0, 0);
    doc->closeEdit();
    ASSERT_TRUE(m_app->documents().save(*doc));
    ASSERT_TRUE(QTest::qWaitFor([&] { return transfersEnded(); }, 20000));
    EXPECT_TRUE(doc->isModified());
    EXPECT_EQ(m_app->ftp()->queue().rows().back().status, "Error!!!");
    EXPECT_NE(m_prompts->asked.back().text.indexOf("was changed on the server since it was opened"), -1);
    EXPECT_EQ(ztest::readFile(m_server.file("dir/notes.txt")), "changed elsewhere, and longer\n");

    m_prompts->answers = {ztest::ScriptedPrompts::Yes}; // lose the changes
    m_app->ftp()->reload(*doc);
    ASSERT_TRUE(QTest::qWaitFor([&] { return transfersEnded(); }, 20000));
    EXPECT_FALSE(doc->isModified());
    EXPECT_EQ(doc->fileBytes(), "changed elsewhere, and longer\n");
}

TEST_F(FtpApp, QuittingWaitsForTheUploadWhenAsked)
{
    m_app->ftp()->openFromHistory({record()});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_app->documents().documents().empty(); }, 20000));
    CTextDoc *doc = m_app->documents().documents().front();
    doc->insertChar('x', 0, 0);
    doc->closeEdit();
    // "Save changes?" Yes, then "wait for the upload?" Yes; then the workspace question, if any.
    m_prompts->answers = {ztest::ScriptedPrompts::Yes, ztest::ScriptedPrompts::Yes, ztest::ScriptedPrompts::No};
    EXPECT_TRUE(m_app->closeRequest());
    EXPECT_EQ(ztest::readFile(m_server.file("dir/notes.txt")), "xfirst\r\nsecond\r\n");
    EXPECT_EQ(m_app->ftp()->queue().unfinishedUploads(), 0u);
}
