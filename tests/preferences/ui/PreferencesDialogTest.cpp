// The preferences dialog: every preference reaches the store through its control and comes back,
// refused entries, Apply and Cancel, schemes, the page kept, and open views repainting on Apply.
#include "document/ScriptedPrompts.h"
#include "support/SettingsFixture.h"

#include "base/RegKey.h"
#include "document/TextDoc.h"
#include "preferences/EditorContext.h"
#include "preferences/ui/ColoursPage.h"
#include "preferences/ui/FontField.h"
#include "preferences/ui/PreferencePages.h"
#include "preferences/ui/PreferencesDialog.h"
#include "view/TextView.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <map>

namespace {

// A value of every row other than its default (and one its control can show).
CPreferences unusualPreferences()
{
    // Every row of the table is visited once, and its member is reached through the row's
    // pointer-to-member and set to a value that differs from the row's default.
    CPreferences p;
    for (const CPreferenceRow &row : CPreferences::Table()) {
        switch (row.kind) {
        case PrefKind::Flag:
            // A flag takes the opposite of its default: a default of 0 gives true, and any other
            // default gives false.
            p.*row.flag = row.defaultValue == 0;
            break;
        case PrefKind::Number:
            // A number takes the row's lower bound, or one above it when the bound is itself the
            // default. For example, low 1 with default 4 gives 1, and low 1 with default 1 gives
            // 2, so the value never leaves the bottom of its range.
            p.*row.number = row.defaultValue != row.low ? row.low : row.low + 1;
            break;
        case PrefKind::Text:
            p.*row.text = "someone@example.org";
            break;
        case PrefKind::Font:
            // The row key is part of the face name, so each font row gets its own value. The face
            // is not installed, and the font chooser keeps such a face as given, as the FontField
            // test checks.
            p.*row.font = FontDesc{"No Such Face " + std::string(row.key), -16, 0, 700, 1, 0, 0x31};
            break;
        case PrefKind::Colours:
            // The colours row stands for two values, so both are moved off their defaults: syntax
            // colouring is turned off and one item's foreground is changed.
            p.useSyntax = false;
            p.colours[CI_KEYWORD].foreground = RGB(255, 255, 255);
            break;
        case PrefKind::Schemes:
            // A scheme is saved from the current colours and made current, so the scheme list and
            // the current name both differ from a default set.
            p.schemes.Save("Mine", p.colours);
            p.currentScheme = "Mine";
            break;
        }
    }
    // After this, printColour never appears without prettyPrint. That is the only pairing the
    // dialog's print choice can hand back.
    p.prettyPrint = p.prettyPrint || p.printColour; // full colour is pretty printing too
    return p;
}

// Compares one row of two preference sets and reports the row key on a mismatch. The colours and
// schemes rows compare the whole group they stand for, not a single member.
void expectSameRow(const CPreferences &a, const CPreferences &b, const CPreferenceRow &row)
{
    switch (row.kind) {
    case PrefKind::Flag:
        EXPECT_EQ(a.*row.flag, b.*row.flag) << row.key;
        break;
    case PrefKind::Number:
        EXPECT_EQ(a.*row.number, b.*row.number) << row.key;
        break;
    case PrefKind::Text:
        EXPECT_EQ(a.*row.text, b.*row.text) << row.key;
        break;
    case PrefKind::Font:
        EXPECT_EQ(a.*row.font, b.*row.font) << row.key;
        break;
    case PrefKind::Colours:
        EXPECT_EQ(a.useSyntax, b.useSyntax);
        EXPECT_EQ(a.colours, b.colours);
        break;
    case PrefKind::Schemes:
        EXPECT_EQ(a.currentScheme, b.currentScheme);
        // Scheme lists are compared by count first and then name by name in order. The ASSERT
        // stops this helper before it indexes past the shorter list.
        ASSERT_EQ(a.schemes.List().size(), b.schemes.List().size());
        for (size_t i = 0; i < a.schemes.List().size(); ++i)
            EXPECT_EQ(a.schemes.List()[i].name, b.schemes.List()[i].name);
        break;
    }
}

class PreferencesDialogTest : public SettingsFixture {
protected:
    // Searches the pages in index order and returns the first child of type T with that object
    // name. Pages that do not exist yet are skipped, because page(i) can return null. When no page
    // has the control, a test failure is recorded and null is returned.
    template <typename T = QWidget>
    T *control(CPreferencesDialog &d, const QString &name)
    {
        for (int i = 0; i < kPrefsPageCount; ++i)
            if (QWidget *page = d.page(i))
                if (T *found = page->findChild<T *>(name))
                    return found;
        ADD_FAILURE() << "no control " << name.toStdString();
        return nullptr;
    }
    // Shows each page in turn so that every page's controls exist before a test looks them up or
    // counts bindings.
    static void showAll(CPreferencesDialog &d)
    {
        for (int i = 0; i < kPrefsPageCount; ++i)
            d.showPage(i);
    }
    // Records the messages and questions the dialog raises and hands out queued answers, so no
    // test waits on a real message box.
    ScriptedPrompts prompts;
};

TEST_F(PreferencesDialogTest, EveryPreferenceHasOneControlAndComesBackThroughTheStore)
{
    const CPreferences wanted = unusualPreferences();
    // The dialog edits prefs in place, while wanted keeps the values to compare against
    // afterwards.
    CPreferences prefs = wanted;
    CPreferencesDialog dialog(prefs, &prompts);
    showAll(dialog);
    // Each row key maps to 1 if the dialog has a binding for it and 0 if not, so an unbound row
    // shows up by its key.
    std::map<std::string_view, int> bound;
    for (const CPreferenceRow &row : CPreferences::Table())
        bound[row.key] = dialog.binding(row.key) ? 1 : 0;
    for (const auto &[key, count] : bound)
        EXPECT_EQ(count, 1) << key;

    // Resetting prefs to defaults before apply means any row the dialog fails to write from its
    // controls stays at its default and fails the comparison.
    prefs = CPreferences(); // what the controls hold must be all that comes back
    ASSERT_TRUE(dialog.apply());
    // Loading after the store is reopened checks that apply also saved every row, not only that it
    // updated the in-memory set.
    reopenFromDisk();
    CPreferences stored;
    ASSERT_TRUE(stored.Load());
    for (const CPreferenceRow &row : CPreferences::Table()) {
        expectSameRow(prefs, wanted, row);
        expectSameRow(stored, wanted, row);
    }
}

TEST_F(PreferencesDialogTest, ControlsStoreWhatTheUserChose)
{
    CPreferences prefs;
    CPreferencesDialog dialog(prefs, &prompts);
    showAll(dialog);
    // The blanks around the digits check that a number field accepts padded text.
    control<QLineEdit>(dialog, "TabSize")->setText(" 8 ");
    control<QCheckBox>(dialog, "LineNrs")->setChecked(true);
    // A radio button whose name ends in "#n" chooses value n for the preference named before the
    // "#".
    control<QRadioButton>(dialog, "File open action#1")->setChecked(true);
    control<QRadioButton>(dialog, "MTI location#2")->setChecked(true);
    control<QRadioButton>(dialog, "Pretty Print")->setChecked(true); // "Partial"
    control<QLineEdit>(dialog, "LHS Margin")->setText("8");
    // Unchecking the margin's "#on" box with 8 typed stores the margin as -8. The sign marks the
    // margin as off while keeping its number, as the second dialog shows.
    control<QCheckBox>(dialog, "LHS Margin#on")->setChecked(false);
    // 16777216 is the top of the buffer-size range, so the largest accepted value must pass.
    control<QLineEdit>(dialog, "Ftp Tx buffer size")->setText("16777216");
    ASSERT_TRUE(dialog.apply());
    EXPECT_EQ(prefs.tabSize, 8u);
    EXPECT_TRUE(prefs.lineNrs);
    EXPECT_EQ(prefs.fileOpenAction, 1u);
    EXPECT_EQ(prefs.mtiLocation, 2u);
    EXPECT_TRUE(prefs.prettyPrint);
    EXPECT_FALSE(prefs.printColour);
    EXPECT_EQ(static_cast<std::int32_t>(prefs.lhsMargin), -8);
    EXPECT_EQ(prefs.ftpTxBufferSize, 16u << 20);
    // No message means no entry was refused.
    EXPECT_TRUE(prompts.messages.empty());

    // A new dialog on the applied set shows the switched-off margin as its positive number, with
    // the box unchecked.
    CPreferencesDialog again(prefs, &prompts);
    again.showPage(kEditorPage);
    EXPECT_EQ(control<QLineEdit>(again, "LHS Margin")->text(), "8");
    EXPECT_FALSE(control<QCheckBox>(again, "LHS Margin#on")->isChecked());
}

TEST_F(PreferencesDialogTest, RefusedNumbersNameTheFieldAndItsRangeAndChangeNothing)
{
    struct Case {
        int page;
        const char *field;
        const char *text;
        const char *message;
    };
    // Each case makes one entry out of range, empty or not a number. The messages show that both
    // ends of a range are included, so 64 is the last tab size taken and 65 is refused.
    const Case cases[] = {
        {kEditorPage, "TabSize", "0", "Tab size must be a whole number from 1 to 64."},
        {kEditorPage, "TabSize", "65", "Tab size must be a whole number from 1 to 64."},
        {kEditorPage, "TabSize", "four", "Tab size must be a whole number from 1 to 64."},
        {kEditorPage, "LHS Margin", "-3", "Left margin must be a whole number from 0 to 100000."},
        {kFtpPage, "Ftp Tx buffer size", "0", "Send (bytes) must be a whole number from 1 to 16777216."},
        {kFtpPage, "Ftp Rx buffer size", "16777217", "Receive (bytes) must be a whole number from 1 to 16777216."},
        {kFtpPage, "Ftp port no.", "65536", "Port number must be a whole number from 1 to 65535."},
        {kFtpPage, "Ftp retries", "", "Attempts must be a whole number from 1 to 1000."},
        {kFtpPage, "Ftp interval", "3601", "Interval (secs) must be a whole number from 0 to 3600."},
        {kFilesPage, "MRUs", "17", "Recent files on the File menu must be a whole number from 0 to 16."},
    };
    for (const Case &c : cases) {
        CPreferences prefs;
        prefs.lineNrs = true;
        CPreferencesDialog dialog(prefs, &prompts);
        // The dialog is shown and made the active window so that a refusal can move keyboard focus
        // into the offending field.
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        dialog.showPage(kViewPage);
        // A valid change is made first on another page. It must not be applied when a later field
        // is refused, because apply writes nothing unless every field passes.
        control<QCheckBox>(dialog, "LineNrs")->setChecked(false);
        dialog.showPage(c.page);
        QLineEdit *edit = control<QLineEdit>(dialog, c.field);
        edit->setText(c.text);
        // Moving to the General page before apply checks that a refusal brings back the page that
        // holds the bad field.
        dialog.showPage(kGeneralPage);
        prompts.messages.clear();
        EXPECT_FALSE(dialog.apply()) << c.field << "=" << c.text;
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0], c.message);
        EXPECT_EQ(dialog.currentPage(), c.page);
        EXPECT_EQ(QApplication::focusWidget(), edit) << c.field;
        // lineNrs was true and the dialog unchecked it. It staying true shows that the refused
        // apply changed nothing at all.
        EXPECT_TRUE(prefs.lineNrs) << "nothing is applied";
    }
}

TEST_F(PreferencesDialogTest, ApplyIsKeptCancelDropsOnlyWhatCameAfterAndUnshownPagesStayOut)
{
    CPreferences prefs;
    {
        CPreferencesDialog dialog(prefs, &prompts);
        dialog.showPage(kEditorPage);
        control<QLineEdit>(dialog, "TabSize")->setText("8");
        // This apply is kept. The later edit to 9 is only in the control and is dropped by reject.
        ASSERT_TRUE(dialog.apply());
        control<QLineEdit>(dialog, "TabSize")->setText("9");
        // The FTP page was never shown, so neither apply nor reject writes its fields back over
        // this outside change.
        prefs.ftpPortNo = 2121; // changed elsewhere while the dialog is open
        dialog.reject();
    }
    EXPECT_EQ(prefs.tabSize, 8u);
    EXPECT_EQ(prefs.ftpPortNo, 2121u);
    CPreferences stored;
    ASSERT_TRUE(stored.Load());
    // The store holds 8, showing that apply saved the value and did not only update prefs.
    EXPECT_EQ(stored.tabSize, 8u);
}

TEST_F(PreferencesDialogTest, ANewRecentFilesSizeIsAnnouncedOnce)
{
    CPreferences prefs;
    CPreferencesDialog dialog(prefs, &prompts);
    dialog.showPage(kFilesPage);
    control<QLineEdit>(dialog, "MRUs")->setText("6");
    ASSERT_TRUE(dialog.apply());
    // The second apply finds the size unchanged, so the restart notice is not shown again.
    ASSERT_TRUE(dialog.apply());
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0], "The change to the size of the recent files list\nwill not take effect until "
                                   "the next time you start Zephyrum");
}

TEST_F(PreferencesDialogTest, SchemesAreSavedDeletedAndRefusedByName)
{
    CPreferences prefs;
    CPreferencesDialog dialog(prefs, &prompts);
    dialog.showPage(kColoursPage);
    CPrefsColoursPage *page = dialog.coloursPage();
    ASSERT_TRUE(page);
    // "(none)" is built in, so its delete button stays disabled.
    page->chooseScheme("(none)");
    EXPECT_FALSE(page->deleteButton()->isEnabled()); // built-in
    page->selectItem(CI_COMMENT);
    page->setItemColours(RGB(0, 128, 0), CLR_SYSTEM_DEFAULT);
    EXPECT_TRUE(page->modified());
    EXPECT_TRUE(page->saveButton()->isEnabled());

    // The refused names are an empty name, a reserved built-in name and a name with a backslash.
    // Each must be refused with exactly one message.
    for (const char *refused : {"", "Zephyrum Standard", "a\\b"}) {
        prompts.messages.clear();
        EXPECT_FALSE(page->saveScheme(refused)) << refused;
        EXPECT_EQ(prompts.messages.size(), 1u) << refused;
    }
    ASSERT_TRUE(page->saveScheme("Mine"));
    ASSERT_TRUE(page->saveScheme("Spare"));
    // A save selects the saved scheme and clears the modified state, so after two saves the later
    // name is selected.
    EXPECT_EQ(page->selectedScheme(), "Spare");
    EXPECT_FALSE(page->modified());
    EXPECT_TRUE(page->deleteButton()->isEnabled());
    ASSERT_TRUE(dialog.apply());
    EXPECT_EQ(prefs.currentScheme, "Spare");
    EXPECT_EQ(prefs.colours[CI_COMMENT].foreground, RGB(0, 128, 0));

    // Answers are used in order: the first delete is declined and returns false, and the second is
    // confirmed.
    prompts.answers = {false, true};
    EXPECT_FALSE(page->deleteSelectedScheme());
    EXPECT_TRUE(page->deleteSelectedScheme());
    EXPECT_EQ(prompts.questions.back(), "Do you really want to delete scheme 'Spare'?");
    page->chooseScheme("Mine");
    // Editing colours after choosing a scheme means the selection no longer matches a saved
    // scheme, so apply stores an empty current scheme. The saved "Mine" keeps the green comment
    // colour checked below.
    page->setItemColours(RGB(255, 0, 0), CLR_SYSTEM_DEFAULT); // changed after choosing
    ASSERT_TRUE(dialog.apply());
    EXPECT_EQ(prefs.currentScheme, "");

    reopenFromDisk();
    CPreferences stored;
    ASSERT_TRUE(stored.Load());
    EXPECT_TRUE(stored.schemes.Find("Mine"));
    EXPECT_FALSE(stored.schemes.Find("Spare"));
    EXPECT_EQ(stored.schemes.Find("Mine")->items[CI_COMMENT].foreground, RGB(0, 128, 0));
}

TEST_F(PreferencesDialogTest, DefaultBackgroundAsksFirst)
{
    CPreferences prefs;
    CPreferencesDialog dialog(prefs, &prompts);
    dialog.showPage(kColoursPage);
    CPrefsColoursPage *page = dialog.coloursPage();
    page->selectItem(CI_KEYWORD);
    page->setItemColours(RGB(0, 0, 255), RGB(255, 255, 224));
    // The first setDefaultBackground call is declined and leaves backgrounds unchanged. The second
    // is confirmed and copies the keyword's background to the other items, but selected text keeps
    // the system highlight.
    prompts.answers = {false, true};
    page->setDefaultBackground();
    EXPECT_EQ(page->items()[CI_COMMENT].background, CLR_SYSTEM_DEFAULT);
    page->setDefaultBackground();
    EXPECT_EQ(page->items()[CI_COMMENT].background, RGB(255, 255, 224));
    EXPECT_EQ(page->items()[CI_SELECTED_TEXT].background, CLR_SYSTEM_HIGHLIGHT);
    // The confirmation question is asked with No as its default answer.
    EXPECT_TRUE(prompts.questionDefaultNo.back());
}

TEST_F(PreferencesDialogTest, ThePageShownOnOkOpensNextTime)
{
    CPreferences prefs;
    {
        CPreferencesDialog dialog(prefs, &prompts);
        EXPECT_EQ(dialog.currentPage(), kGeneralPage);
        dialog.showPage(kFtpPage);
        // accept records the page on show, so the next dialog opens on that page.
        dialog.accept();
    }
    CPreferencesDialog again(prefs, &prompts);
    EXPECT_EQ(again.currentPage(), kFtpPage);
    // Pages are built only when shown, so the General page does not exist in the second dialog.
    EXPECT_FALSE(again.hasPage(kGeneralPage));
}

TEST_F(PreferencesDialogTest, AnOpenViewRepaintsOnApply)
{
    CEditorContext context;
    CTextDoc doc(4);
    CTextView view(&doc, context);
    view.resize(400, 300);
    view.show();
    // The listener forwards every preference change to the document. That is the only route by
    // which apply reaches the view's gutter here.
    context.preferences().AddChangeListener([&doc](HintCode) { doc.settingsChanged(); });
    const int gutter = view.geometry().gutterWidth;

    CPreferencesDialog dialog(context.preferences(), &prompts);
    dialog.showPage(kViewPage);
    control<QCheckBox>(dialog, "LineNrs")->setChecked(true);
    // Ticking the box alone does not reach the view; only apply does.
    EXPECT_EQ(view.geometry().gutterWidth, gutter);
    ASSERT_TRUE(dialog.apply());
    EXPECT_GT(view.geometry().gutterWidth, gutter);
}

TEST(FontField, ShowsFaceAndSizeAndKeepsAMissingFace)
{
    EXPECT_EQ(FontFieldText(FontDesc{"", -16}), "(system font)");
    EXPECT_EQ(FontFieldText(FontDesc{"No Such Face", -16}), "No Such Face 12pt (not installed)");
    // A negative height converts to whole points: -16 shows as 12pt and -13 as 10.
    EXPECT_EQ(FontPointSize(FontDesc{"x", -13}), 10);
    // The chooser keeps a face that is not installed instead of putting another face in its place.
    CFontChooser chooser(FontDesc{"No Such Face", -16}, true);
    EXPECT_EQ(chooser.chosen().name, "No Such Face");
    EXPECT_EQ(chooser.chosen().height, -16);
}

} // namespace
