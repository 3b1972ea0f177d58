// The "FTP Open" and "FTP Save as" dialog against a real server (pyftpdlib on 127.0.0.1).
#include "../PyFtpServer.h"

#include "document/ScriptedPrompts.h"
#include "ftp/ui/FtpBrowseDialog.h"
#include "preferences/Preferences.h"
#include "base/RegKey.h"
#include "support/SettingsFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <filesystem>

using namespace zephyrum;
using ztest::PyFtpServer;

namespace {

// Each test gets a running pyftpdlib server whose docs folder holds a known set of files, a
// profile tree with one top-level site "Local" that points at it, and preferences, all set up on
// top of SettingsFixture's own setup.
class BrowseDialog : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        // A fatal failure here stops the test body from running, so no test talks to a server that
        // never started; the server's error text is printed with the failure.
        ASSERT_TRUE(m_server.running()) << m_server.error();
        // The folder covers each listing rule: a directory shown under every filter, a name with a
        // blank, two .txt files, a .c file that only "All Files" shows, and a dot file that stays
        // hidden. "a b.txt" holds 3 bytes, which the first test checks as m_size.
        std::filesystem::create_directories(m_server.file("docs/NewDirectory"));
        m_server.root().write("docs/a b.txt", "one");
        m_server.root().write("docs/c.txt", "three");
        m_server.root().write("docs/code.c", "int x;");
        m_server.root().write("docs/.hidden.txt", "");
        CFtpProfile site;
        site.m_name = "Local";
        site.m_host = m_server.host();
        site.m_user = PyFtpServer::kUser; // no password stored: the dialog asks
        site.m_remoteDirectory = "/docs";
        site.m_pasv = true;
        // A null parent makes "Local" a top-level entry; connect() expects the dialog's site combo
        // to start on it.
        m_tree.AddNode(nullptr, site);
        m_preferences.ftpRetries = 1;
    }

    // Builds a dialog in the given mode over the fixture's tree and preferences. Filter index 0 is
    // "*.txt" and index 1 is "*". The preset fills the file name. m_prompts records messages,
    // questions and scripted answers.
    std::unique_ptr<CFtpBrowseDialog> dialog(CFtpBrowseDialog::Mode mode, const std::string &preset = {})
    {
        auto d = std::make_unique<CFtpBrowseDialog>(
            mode, m_tree, m_preferences,
            CFtpBrowseDialog::Filters{{"Text files", "*.txt"}, {"All Files", "*"}}, preset, &m_prompts);
        // The site stores no password, so the dialog calls askPassword when it connects. Returning
        // true with the server's password lets the login go ahead; the wrong-password test swaps
        // in its own answer.
        d->askPassword = [](const std::string &, std::string &password) {
            password = PyFtpServer::kPassword;
            return true;
        };
        return d;
    }

    // Connects to the first recent site and waits for its listing.
    void connect(CFtpBrowseDialog &d)
    {
        // Assumes the combo already shows "Local". A wait of up to 20 s for a non-empty listing
        // covers the network round trips. On a time-out, the count of recorded messages hints
        // whether the dialog reported an error instead.
        ASSERT_EQ(d.profileCombo()->currentText(), "Local");
        d.connectSite();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !d.listing().empty(); }, 20000)) << m_prompts.messages.size();
        EXPECT_EQ(d.hostCaption()->text().toStdString(), m_server.host());
        EXPECT_EQ(d.directoryCombo()->currentText(), "/docs");
    }

    // Column 0 texts of the top-level items, sorted so that comparisons do not depend on server
    // order. Directories appear in brackets, e.g. "[NewDirectory]".
    static QStringList shownNames(const CFtpBrowseDialog &d)
    {
        QStringList names;
        for (int i = 0; i < d.listWidget()->topLevelItemCount(); ++i)
            names << d.listWidget()->topLevelItem(i)->text(0);
        names.sort();
        return names;
    }

    PyFtpServer m_server;
    CFtpProfileTree m_tree;
    CPreferences m_preferences;
    ScriptedPrompts m_prompts;
};

} // namespace

TEST_F(BrowseDialog, ListsFiltersSelectsAndOpensNamesWithBlanks)
{
    auto d = dialog(CFtpBrowseDialog::Mode::Open);
    connect(*d);
    // Dot files hidden, files filtered, directories always shown.
    EXPECT_EQ(shownNames(*d), (QStringList{"[NewDirectory]", "a b.txt", "c.txt"}));
    // Index 1 is "All Files", so code.c joins the list; the dot file stays hidden even under "*".
    d->filterCombo()->setCurrentIndex(1);
    EXPECT_EQ(shownNames(*d), (QStringList{"[NewDirectory]", "a b.txt", "c.txt", "code.c"}));

    // Selecting everything quotes each selected file and joins them with blanks. The bracketed
    // directory does not go into the edit.
    d->listWidget()->selectAll();
    EXPECT_EQ(d->fileNameEdit()->text(), "\"a b.txt\" \"c.txt\" \"code.c\"");

    // A name that is not there is reported and the dialog stays.
    d->fileNameEdit()->setText("\"a b.txt\" \"gone.txt\"");
    d->accept();
    EXPECT_EQ(d->result(), 0);
    ASSERT_EQ(m_prompts.messages.size(), 1u);
    EXPECT_EQ(m_prompts.messages.back(), "File not found...\n\ngone.txt\nPlease check the filename");

    // Quoted and bare names can be mixed in one edit; here both exist, so the dialog closes as
    // accepted.
    d->fileNameEdit()->setText("\"a b.txt\" c.txt");
    d->accept();
    ASSERT_EQ(d->result(), QDialog::Accepted);
    // The directory ends in "/", so directory() + name is the full remote path (see the save
    // test).
    EXPECT_EQ(d->directory(), "/docs/");
    ASSERT_EQ(d->chosen().size(), 2u);
    EXPECT_EQ(d->chosen()[0].m_name, "a b.txt");
    EXPECT_EQ(d->chosen()[0].m_size, 3);
    EXPECT_EQ(d->chosen()[1].m_name, "c.txt");
    EXPECT_EQ(d->profile().m_password, PyFtpServer::kPassword);

    // The recent sites and the filter are kept for the next time; the password is not stored.
    CRegKey recent;
    std::string first;
    ASSERT_TRUE(recent.Open(HKEY_CURRENT_USER, CFtpBrowseDialog::recentKeyPath()));
    EXPECT_TRUE(recent.GetString("Profile0", first));
    EXPECT_EQ(first, "Local");
    EXPECT_TRUE(m_tree.FindByPath("Local")->m_password.empty());
    auto again = dialog(CFtpBrowseDialog::Mode::Open);
    // A fresh dialog starts on the filter chosen last time (index 1), read back from the saved
    // settings.
    EXPECT_EQ(again->filterCombo()->currentIndex(), 1);
}

TEST_F(BrowseDialog, MakesDeletesAndAsksBeforeReplacing)
{
    // Save mode with "c.txt" preset; the later overwrite question uses that existing file.
    auto d = dialog(CFtpBrowseDialog::Mode::Save, "c.txt");
    connect(*d);
    // "NewDirectory" already exists, so the new folder is named "NewDirectory1". The test waits
    // for it both on the server's disk and in the refreshed listing.
    d->makeDirectory();
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(m_server.file("docs/NewDirectory1")); }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownNames(*d).contains("[NewDirectory1]"); }, 20000));

    // Leaves only the new directory selected, so the delete question names just that one.
    for (int i = 0; i < d->listWidget()->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = d->listWidget()->topLevelItem(i);
        item->setSelected(item->text(0) == "[NewDirectory1]");
    }
    // One scripted Yes for the delete question; the wait after it gives the server time to remove
    // the folder.
    m_prompts.answers = {true};
    d->deleteSelected();
    EXPECT_EQ(m_prompts.questions.back(), "This will permanently delete the directory...\n   NewDirectory1\n\nand all its "
                                          "files and sub-directories.\n\nDelete?");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !std::filesystem::exists(m_server.file("docs/NewDirectory1")); }, 20000));

    // Saving over an existing file asks first (No keeps the dialog open).
    d->fileNameEdit()->setText("c.txt");
    // No to the replace question: result() stays 0 (not accepted), and the dialog can take another
    // name.
    m_prompts.answers = {false};
    d->accept();
    EXPECT_EQ(m_prompts.questions.back(), "'/docs/c.txt' already exists.\nDo you want to replace it?");
    EXPECT_EQ(d->result(), 0);
    d->fileNameEdit()->setText("new name.txt");
    d->accept();
    ASSERT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(d->directory() + d->chosen().front().m_name, "/docs/new name.txt");
}

TEST_F(BrowseDialog, AWrongPasswordIsToldAndLeavesTheDialogDisconnected)
{
    auto d = dialog(CFtpBrowseDialog::Mode::Open);
    d->askPassword = [](const std::string &, std::string &password) {
        password = "wrong";
        return true;
    };
    d->connectSite();
    // Waits for the login failure message, not for a listing, since no listing ever comes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_prompts.messages.empty(); }, 20000));
    // rfind with position 0 is a prefix test: the text must begin with the login failure and the
    // 530 code. The rest of the server's reply is left unchecked.
    EXPECT_EQ(m_prompts.messages[0].rfind("Login to '" + m_server.host() + "' failed (user 'zuser').  Reply was...\n530 ",
                                          0),
              0u)
        << m_prompts.messages[0];
    // After the failed login, the status reads "Not connected" and the list is empty.
    EXPECT_EQ(d->statusLabel()->text(), "Not connected");
    EXPECT_EQ(d->listWidget()->topLevelItemCount(), 0);
}
