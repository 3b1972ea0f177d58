/*
 * Checks that the file history dialog lists the records of a CFileHistory and that opening a
 * selection sends local records to one callback and FTP records, as a batch, to another.
 */
#include "workspace/FileHistory.h"
#include "workspace/ui/FileHistoryDialog.h"

#include "support/SettingsFixture.h"

#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

class FileHistoryDialogTest : public SettingsFixture {};

TEST_F(FileHistoryDialogTest, ListsTheRecordsAndOpensLocalFilesAndFtpFilesEachTheirWay)
{
    const std::string local = m_dir.file("notes.c");
    m_dir.write("notes.c", "int x;\n");
    CFileHistory history;
    CHistoryRecord ftp;
    ftp.path = "//ftp.example.org/pub/x.zz9";
    ftp.host = "ftp.example.org";
    // The FTP record is put first, yet the list below expects it in the second row, after the
    // local record.
    history.put(ftp);
    CHistoryRecord plain;
    plain.path = local;
    history.put(plain);

    std::vector<std::string> opened, fetched;
    {
        CFileHistoryDialog dialog(
            history, [&](const CHistoryRecord &r) { opened.push_back(r.path); },
            [&](const std::vector<CHistoryRecord> &rs) {
                for (const auto &r : rs)
                    fetched.push_back(r.remotePath());
            });
        QTreeWidget *list = dialog.list();
        ASSERT_EQ(list->topLevelItemCount(), 2);
        EXPECT_EQ(list->topLevelItem(0)->text(0), "notes.c");
        EXPECT_FALSE(list->topLevelItem(0)->text(3).isEmpty()); // a local file shows its time
        // The type column is expected to read "zz9 file" for a path ending in ".zz9".
        EXPECT_EQ(list->topLevelItem(1)->text(2), "zz9 file");
        EXPECT_TRUE(list->topLevelItem(1)->text(3).isEmpty());
        list->selectAll();
        dialog.openSelected();
    }
    // Checked once the dialog's scope has ended; only the local record reached the open callback.
    EXPECT_EQ(opened, std::vector<std::string>{local});
    EXPECT_EQ(fetched, std::vector<std::string>{"/pub/x.zz9"});
}

} // namespace
