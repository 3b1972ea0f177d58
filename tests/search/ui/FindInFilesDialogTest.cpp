// The Find in Files dialog: its histories, "&More >>" and what "&Find" hands over.
#include "search/FindSettings.h"
#include "search/ui/FindInFilesDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace zephyrum;

TEST(FindInFilesDialog, FillsItsHistoriesAndHandsOverTheSearch)
{
    CFindSettings settings("Test\\Search");
    settings.regex = true;
    settings.addFolderHistory = {"/extra/one", "/extra/two"};
    // The dialog opens with the given find text, the first of the given type lists and the given
    // folder.
    CFindInFilesDlg dialog(settings, "word", {"*.cpp,*.h", "*.txt"}, "/docs");
    EXPECT_EQ(dialog.findBox()->currentText(), QStringLiteral("word"));
    EXPECT_EQ(dialog.typesBox()->currentText(), QStringLiteral("*.cpp,*.h"));
    EXPECT_EQ(dialog.folderBox()->currentText(), QStringLiteral("/docs"));
    for (QCheckBox *box : dialog.findChildren<QCheckBox *>()) {
        if (box->text() == QStringLiteral("&Whole words")) {
            EXPECT_FALSE(box->isEnabled()); // no whole words with a regular expression
        }
    }

    EXPECT_EQ(dialog.moreButton()->text(), QStringLiteral("&More >>"));
    dialog.moreButton()->click();
    EXPECT_EQ(dialog.moreButton()->text(), QStringLiteral("<< &Less"));

    // Splitting at ';' keeps the space after it, so the request gets "*.c" and " *.h".
    dialog.typesBox()->setEditText(QStringLiteral("*.c; *.h"));
    dialog.accept();
    const FindInFilesRequest r = dialog.request();
    EXPECT_EQ(r.findText, "word");
    EXPECT_TRUE(r.regex);
    EXPECT_EQ(r.fileSpecs, (std::vector<std::string>{"*.c", " *.h"}));
    // With the dialog expanded by More, the folders from addFolderHistory follow the main folder,
    // and the expanded state is saved as addFolders.
    EXPECT_EQ(r.folders, (std::vector<std::string>{"/docs", "/extra/one", "/extra/two"}));
    EXPECT_TRUE(settings.addFolders);
    EXPECT_EQ(settings.fileTypeHistory.front(), "*.c; *.h");
    EXPECT_EQ(settings.fileTypeHistory.size(), 3u);

    CFindInFilesDlg again(settings, "", {}, "/elsewhere");
    // The folder history now starts with "/docs", which wins over the folder passed in.
    EXPECT_EQ(again.folderBox()->currentText(), QStringLiteral("/docs")); // the history comes first
    again.moreButton()->click();
    again.accept();
    EXPECT_EQ(again.request().folders, (std::vector<std::string>{"/docs"})); // extra folders hidden
}
