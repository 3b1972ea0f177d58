// The Page Setup dialog: each token menu inserts its field at the caret, and OK's values reach the
// page setup.
#include "printing/ui/PageSetupDialog.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace zephyrum;

namespace {

TEST(PageSetupDialog, TokenMenusInsertAtTheCaretAndApplyTakesTheFields)
{
    CPageSetup setup("unused");
    setup.header = "ab";
    CPageSetupDialog dialog(setup);
    const QList<QToolButton *> buttons = dialog.findChildren<QToolButton *>();
    ASSERT_EQ(buttons.size(), 2);
    QMenu *headerMenu = buttons[0]->menu();
    ASSERT_NE(headerMenu, nullptr);
    const QList<QAction *> actions = headerMenu->actions();
    ASSERT_EQ(actions.size(), 8);
    // Every entry, in the menu's order, with the text it inserts.
    const char *wanted[8][2] = {{"&Filename", "%f"},     {"&Pathname", "%p"},   {"Page &Number", "%n"},
                                {"&Time", "%t"},         {"&Date", "%d"},       {"&Left align", "%l"},
                                {"&Centre align", "%c"}, {"&Right align", "%r"}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(actions[i]->text(), QString::fromLatin1(wanted[i][0]));
        dialog.headerEdit()->setText(QStringLiteral("ab"));
        dialog.headerEdit()->setCursorPosition(1);
        actions[i]->trigger();
        EXPECT_EQ(dialog.headerEdit()->text(), QStringLiteral("a%1b").arg(QLatin1String(wanted[i][1])));
    }
    // The footer's menu writes into the footer only.
    dialog.footerEdit()->setText(QString());
    buttons[1]->menu()->actions()[2]->trigger();
    EXPECT_EQ(dialog.footerEdit()->text(), QStringLiteral("%n"));

    dialog.findChildren<QDoubleSpinBox *>()[1]->setValue(1.25);
    dialog.apply(setup);
    EXPECT_EQ(setup.header, "a%rb");
    EXPECT_EQ(setup.footer, "%n");
    EXPECT_EQ(setup.margins, (PageMargins{0.5, 1.25, 0.5, 0.5}));
}

} // namespace
