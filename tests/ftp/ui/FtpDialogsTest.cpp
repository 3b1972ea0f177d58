// The "FTP Profiles" and "Advanced FTP settings" dialogs.
#include "document/ScriptedPrompts.h"
#include "ftp/ui/FtpAdvancedDialog.h"
#include "ftp/ui/FtpProfilesDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace zephyrum;

namespace {

// A site profile whose host comes from its name, e.g. "Main" gives "Main.example.org", with a
// fixed user and password.
CFtpProfile site(const std::string &name)
{
    CFtpProfile p;
    p.m_name = name;
    p.m_host = name + ".example.org";
    p.m_user = "joe";
    p.m_password = "pw";
    return p;
}

// Work (expanded) { Main, Backup }, Home
CFtpProfileTree sampleTree()
{
    CFtpProfileTree tree;
    CFtpProfile work;
    work.m_name = "Work";
    work.m_heading = true;
    // AddNode returns the new node, so the heading can be marked expanded and used as the parent
    // of Main and Backup.
    CFtpProfileTree::Node *node = tree.AddNode(nullptr, work);
    node->expanded = true;
    tree.AddNode(node, site("Main"));
    tree.AddNode(node, site("Backup"));
    tree.AddNode(nullptr, site("Home"));
    return tree;
}

// Walks the tree widget one "/"-separated step at a time, matching column 0 at each level. The
// first match wins, and a missing step gives nullptr. A displayed name that contains "/" cannot be
// reached this way.
QTreeWidgetItem *itemAt(const CFtpProfilesDialog &d, const QString &path)
{
    const QStringList steps = path.split(QLatin1Char('/'));
    QTreeWidgetItem *item = nullptr;
    for (const QString &step : steps) {
        QTreeWidgetItem *found = nullptr;
        const int count = item ? item->childCount() : d.treeWidget()->topLevelItemCount();
        for (int i = 0; i < count && !found; ++i) {
            QTreeWidgetItem *c = item ? item->child(i) : d.treeWidget()->topLevelItem(i);
            if (c->text(0) == step)
                found = c;
        }
        item = found;
        if (!item)
            return nullptr;
    }
    return item;
}

// Builds a possibly multiple selection: each path is added with Select, so earlier ones stay
// selected and the last becomes the current item. A path that does not exist passes nullptr to
// setCurrentItem.
void select(CFtpProfilesDialog &d, const QStringList &paths)
{
    d.treeWidget()->clearSelection();
    for (const QString &p : paths) {
        QTreeWidgetItem *item = itemAt(d, p);
        d.treeWidget()->setCurrentItem(item, 0, QItemSelectionModel::Select);
    }
}

} // namespace

TEST(FtpProfilesDialog, EditsAreStoredWhenTheSelectionMovesAndKeptOnClose)
{
    CFtpProfilesDialog d(sampleTree(), "me@example.org");
    EXPECT_EQ(d.windowTitle(), "FTP Profiles");
    ASSERT_NE(itemAt(d, "Work/Backup"), nullptr);
    EXPECT_TRUE(itemAt(d, "Work")->isExpanded());
    // With no site selected, the site fields are disabled.
    EXPECT_FALSE(d.hostEdit()->isEnabled()); // nothing selected yet

    select(d, {"Work/Main"});
    EXPECT_TRUE(d.hostEdit()->isEnabled());
    EXPECT_EQ(d.hostEdit()->text(), "Main.example.org");
    EXPECT_EQ(d.passwordEdit()->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(d.binaryButton()->isChecked());
    d.hostEdit()->setText("changed.example.org");
    d.directoryEdit()->setText("/srv");
    // ASCII in place of the default binary; stored as transfer type 1 (checked below).
    d.asciiButton()->setChecked(true);

    // Moving the selection to another item stores the pending edits into Main's profile, which
    // profileOf shows before the dialog closes.
    select(d, {"Work"}); // a heading: the site fields are off
    EXPECT_FALSE(d.hostEdit()->isEnabled());
    EXPECT_FALSE(d.connectButton()->isEnabled());
    EXPECT_EQ(d.profileOf(itemAt(d, "Work/Main")).m_host, "changed.example.org");

    select(d, {"Work/Main", "Home"}); // several: off too
    EXPECT_FALSE(d.hostEdit()->isEnabled());

    itemAt(d, "Home")->setText(0, "Home/away"); // renamed in place; "/" cannot be part of a name
    itemAt(d, "Work")->setExpanded(false);
    // closeDialog accepts the dialog. connectPath stays empty because no site was connected.
    d.closeDialog();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(d.connectPath().empty());
    const CFtpProfileTree &t = d.tree();
    // The rename is kept, with its "/" replaced by "_". The path order follows the tree.
    EXPECT_EQ(t.SitePaths(), (std::vector<std::string>{"Work/Main", "Work/Backup", "Home_away"}));
    const CFtpProfile &main = *t.FindByPath("Work/Main");
    EXPECT_EQ(main.m_host, "changed.example.org");
    EXPECT_EQ(main.m_remoteDirectory, "/srv");
    EXPECT_EQ(main.m_transferType, 1);
    // The collapsed state of Work is saved on its node.
    EXPECT_FALSE(t.TopLevel()[0]->expanded);
}

TEST(FtpProfilesDialog, ConnectRemembersTheSitesPath)
{
    CFtpProfilesDialog d(sampleTree(), "me@example.org");
    select(d, {"Work/Backup"});
    // Connecting records the selected site's path for the caller, with "/" between levels.
    d.connectSelected();
    EXPECT_EQ(d.connectPath(), "Work/Backup");
}

TEST(FtpProfilesDialog, NewSitesAndFoldersGoIntoTheSelectedHeading)
{
    CFtpProfilesDialog d(sampleTree(), "me@example.org");
    select(d, {"Work/Main"});
    // Main is a site, so the new profile goes into its heading, Work. Its site fields are enabled
    // at once.
    d.newSite();
    ASSERT_NE(itemAt(d, "Work/(new profile)"), nullptr);
    EXPECT_TRUE(d.hostEdit()->isEnabled());
    // Clearing both the selection and the current item puts the new folder at top level.
    d.treeWidget()->clearSelection();
    d.treeWidget()->setCurrentItem(nullptr);
    d.newFolder();
    ASSERT_NE(itemAt(d, "(new header)"), nullptr);
    EXPECT_FALSE(d.hostEdit()->isEnabled());
    EXPECT_TRUE(d.profileOf(itemAt(d, "(new header)")).m_heading);
    EXPECT_FALSE(itemAt(d, "Work/(new profile)")->flags() & Qt::ItemIsDropEnabled); // sites hold nothing
}

TEST(FtpProfilesDialog, AnonymousFillsInTheLoginInClear)
{
    CFtpProfilesDialog d(sampleTree(), "me@example.org");
    select(d, {"Home"});
    // Checking anonymous fills in the user and uses the address given to the constructor as the
    // password, shown unmasked.
    d.anonymousBox()->click();
    EXPECT_EQ(d.userEdit()->text(), "anonymous");
    EXPECT_EQ(d.passwordEdit()->text(), "me@example.org");
    EXPECT_EQ(d.passwordEdit()->echoMode(), QLineEdit::Normal);
    // Unchecking it masks the password again.
    d.anonymousBox()->click();
    EXPECT_EQ(d.passwordEdit()->echoMode(), QLineEdit::Password);
}

TEST(FtpProfilesDialog, DeleteKeyAsksAndRemovesSubtrees)
{
    ScriptedPrompts prompts;
    CFtpProfilesDialog d(sampleTree(), "me@example.org", &prompts);
    d.show();
    select(d, {"Work", "Work/Main"});
    // NoUpdate makes Work the current item without changing the two-item selection. Only one
    // question is asked for both, naming Work with its children.
    d.treeWidget()->setCurrentItem(itemAt(d, "Work"), 0, QItemSelectionModel::NoUpdate);
    prompts.answers = {false};
    QTest::keyClick(d.treeWidget(), Qt::Key_Delete);
    ASSERT_EQ(prompts.questions, std::vector<std::string>{"Do you want to delete 'Work' and all its children?"});
    // The question defaults to No.
    EXPECT_TRUE(prompts.questionDefaultNo[0]);
    EXPECT_NE(itemAt(d, "Work"), nullptr);

    // Two Yes answers: one for Work (with Main) and one for the later delete of Home.
    prompts.answers = {true, true};
    select(d, {"Work", "Work/Main"});
    d.treeWidget()->setCurrentItem(itemAt(d, "Work"), 0, QItemSelectionModel::NoUpdate);
    QTest::keyClick(d.treeWidget(), Qt::Key_Delete);
    EXPECT_EQ(itemAt(d, "Work"), nullptr);
    select(d, {"Home"});
    QTest::keyClick(d.treeWidget(), Qt::Key_Delete);
    EXPECT_EQ(prompts.questions.back(), "Do you want to delete 'Home'?");
    d.closeDialog();
    // Both top-level entries are gone, so the stored tree is empty.
    EXPECT_TRUE(d.tree().TopLevel().empty());
}

TEST(FtpProfilesDialog, AdvancedSettingsApplyToTheSelectedSite)
{
    CFtpProfilesDialog d(sampleTree(), "me@example.org");
    select(d, {"Home"});
    // openAdvanced runs a modal dialog. A zero-delay timer fires inside its event loop, so the
    // lambda can find that dialog as the active modal widget, change it and accept it. The ASSERT
    // inside only returns from the lambda.
    QTimer::singleShot(0, [] {
        auto *advanced = qobject_cast<CFtpAdvancedDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(advanced, nullptr);
        EXPECT_EQ(advanced->windowTitle(), "Advanced FTP settings");
        EXPECT_EQ(advanced->hostTypeBox()->currentText(), "Unknown");
        EXPECT_TRUE(advanced->hideDotsBox()->isChecked());
        // Index 2 is "Windows NT", saved as FTP_HOST_NT.
        advanced->hostTypeBox()->setCurrentIndex(2);
        advanced->pasvBox()->setChecked(true);
        advanced->hideDotsBox()->setChecked(false);
        advanced->accept();
    });
    d.openAdvanced();
    d.closeDialog();
    const CFtpProfile &home = *d.tree().FindByPath("Home");
    EXPECT_EQ(home.m_hostType, FTP_HOST_NT);
    EXPECT_TRUE(home.m_pasv);
    EXPECT_FALSE(home.m_hideDots);
}

TEST(FtpAdvancedDialog, ListsTheHostTypes)
{
    CFtpProfile p;
    p.m_hostType = 9; // a value of no known layout shows as detection
    CFtpAdvancedDialog d(p);
    // Index 0 is the detection entry ("Unknown" in the test above), followed by the two named
    // layouts.
    ASSERT_EQ(d.hostTypeBox()->count(), 3);
    EXPECT_EQ(d.hostTypeBox()->itemText(1), "UNIX");
    EXPECT_EQ(d.hostTypeBox()->itemText(2), "Windows NT");
    EXPECT_EQ(d.hostTypeBox()->currentIndex(), 0);
}
