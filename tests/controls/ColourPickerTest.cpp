// The colour picker: where the keys take the palette's current entry, the entry it opens on, the
// custom colours kept between runs, and the button's end messages.
#include "controls/ColourPalette.h"
#include "controls/ColourPicker.h"
#include "controls/CustomColours.h"
#include "controls/PersistColourDialog.h"
#include "support/SettingsFixture.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A and C name the Automatic and Customise boxes, which take entry numbers of their own beside the
// grid cells 0 to 39.
constexpr int A = kPaletteAutomatic;
constexpr int C = kPaletteCustomise;

TEST(ColourPalette, ArrowKeysWalkTheGridAndTheTwoBoxes)
{
    using K = PaletteKey;
    // A default PaletteShape has both boxes; the braced shapes give the cell count, then whether
    // there is an Automatic box, then whether there is a Customise box.
    const PaletteShape both;
    const PaletteShape none{40, false, false};
    const PaletteShape onlyCustomise{40, false, true};
    struct Case {
        PaletteShape shape;
        int from;
        K key;
        int to;
    };
    // The grid is ten cells wide, so Down from 5 gives 15. Up from the top row goes to Automatic,
    // then to Customise, then to cell 39. Down from the bottom row runs that cycle in reverse.
    // Right runs 39, Customise, Automatic, 0 and wraps, and Left is the reverse. With no boxes,
    // the steps wrap straight between 0 and 39. From kPaletteNone any key starts at cell 0.
    const Case cases[] = {
        {both, 35, K::Down, C}, {both, C, K::Down, A}, {both, A, K::Down, 0}, {both, 5, K::Down, 15},
        {both, 0, K::Left, A},  {both, A, K::Left, C}, {both, C, K::Left, 39}, {both, 10, K::Left, 9},
        {both, 3, K::Up, A},    {both, 13, K::Up, 3},  {both, A, K::Up, C},    {both, C, K::Up, 39},
        {both, 9, K::Right, 10}, {both, 39, K::Right, C}, {both, C, K::Right, A}, {both, A, K::Right, 0},
        {none, 39, K::Right, 0}, {none, 0, K::Left, 39}, {none, 2, K::Up, 39},  {none, 32, K::Down, 0},
        {onlyCustomise, 0, K::Up, C}, {onlyCustomise, C, K::Down, 0}, {both, kPaletteNone, K::Up, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MovePaletteEntry(c.from, c.key, c.shape), c.to) << c.from << " key " << static_cast<int>(c.key);
}

TEST(ColourPalette, OpensOnTheEntryOfItsColour)
{
    const PaletteShape both;
    // The system default opens on Automatic, an exact palette colour opens on its cell (red is
    // 31), and any other colour opens on Customise. If there is no Customise box it opens on
    // kPaletteNone, and with no Automatic box the system default also falls to Customise.
    EXPECT_EQ(InitialPaletteEntry(CLR_SYSTEM_DEFAULT, both), A);
    EXPECT_EQ(InitialPaletteEntry(RGB(255, 0, 0), both), 31);
    EXPECT_EQ(InitialPaletteEntry(RGB(1, 2, 3), both), C);
    EXPECT_EQ(InitialPaletteEntry(CLR_SYSTEM_DEFAULT, PaletteShape{40, false, true}), C);
    EXPECT_EQ(InitialPaletteEntry(RGB(1, 2, 3), PaletteShape{40, true, false}), kPaletteNone);
    // Entry 40 is one past the last cell, and it clamps to Customise.
    EXPECT_EQ(ClampPaletteEntry(40, both), C);
    EXPECT_EQ(PaletteColours().size(), 40u);
    EXPECT_EQ(PaletteColours()[39].name, "White");
}

// SettingsFixture stores the custom colours, and reopenFromDisk reads them back as a later run
// would.
class CustomColoursTest : public SettingsFixture {};

// Two choosers load the same stored colours, each starting all white. saveChanged writes only the
// entries that differ from what that object loaded. So second's write of entry 5 keeps first's
// entry 3, and first's later reset of entry 0 to white is written as well.
TEST_F(CustomColoursTest, WhiteIsKeptAsWhiteAndOnlyChangedColoursAreWritten)
{
    CCustomColours first;
    first.load();
    EXPECT_EQ(first.colours()[0], RGB(255, 255, 255));
    CCustomColours second;
    second.load();

    auto colours = first.colours();
    colours[0] = RGB(0, 0, 0);
    colours[3] = RGB(10, 20, 30);
    ASSERT_TRUE(first.saveChanged(colours));
    // Another chooser open at the same time changes only its own entry.
    auto others = second.colours();
    others[5] = RGB(1, 1, 1);
    ASSERT_TRUE(second.saveChanged(others));
    colours[0] = RGB(255, 255, 255);
    ASSERT_TRUE(first.saveChanged(colours));

    reopenFromDisk();
    CCustomColours read;
    read.load();
    EXPECT_EQ(read.colours()[0], RGB(255, 255, 255));
    EXPECT_EQ(read.colours()[3], RGB(10, 20, 30));
    EXPECT_EQ(read.colours()[5], RGB(1, 1, 1));
}

// The spies are made before the picker is shown so they catch every signal. The constructor leaves
// the palette already dropped down, with events processed.
struct PickerFixture {
    CColourPicker picker;
    QSignalSpy changed{&picker, &CColourPicker::selectionChanged};
    QSignalSpy ok{&picker, &CColourPicker::endedOk};
    QSignalSpy cancel{&picker, &CColourPicker::endedCancel};
    QSignalSpy closed{&picker, &CColourPicker::closedUp};

    explicit PickerFixture(ColourRef colour)
    {
        picker.setColour(colour);
        picker.show();
        picker.dropDown();
        QApplication::processEvents();
    }
    // Keys go to the dropped-down palette widget, not to the button.
    void key(Qt::Key k) { QTest::keyClick(picker.dropDownPalette(), k); }
};

TEST(ColourPicker, EscapeRestoresTheColourTheButtonHadAndTrackingIsOptional)
{
    PickerFixture f(RGB(255, 0, 0)); // "Red", cell 31
    ASSERT_TRUE(f.picker.isPaletteOpen());
    EXPECT_EQ(f.picker.dropDownPalette()->current(), 31);
    f.key(Qt::Key_Right);
    f.key(Qt::Key_Down);
    // Both key presses moved the current entry, and each one emitted selectionChanged once.
    EXPECT_EQ(f.changed.count(), 2); // the parent hears every change...
    EXPECT_EQ(f.picker.shownColour(), RGB(255, 0, 0)); // ...the button, without tracking, does not
    f.key(Qt::Key_Escape);
    EXPECT_FALSE(f.picker.isPaletteOpen());
    EXPECT_EQ(f.picker.colour(), RGB(255, 0, 0));
    ASSERT_EQ(f.cancel.count(), 1);
    EXPECT_EQ(f.closed.count(), 1);
    EXPECT_EQ(f.ok.count(), 0);

    // With tracking on, the button's shown colour follows the current entry. Left from red at 31
    // lands on cell 30.
    f.picker.setTrackSelection(true);
    f.picker.dropDown();
    f.key(Qt::Key_Left);
    EXPECT_EQ(f.picker.shownColour(), RGB(128, 0, 0)); // "Dark red"
    f.key(Qt::Key_Return);
    EXPECT_EQ(f.picker.colour(), RGB(128, 0, 0));
    EXPECT_EQ(f.ok.count(), 1);
}

TEST(ColourPicker, AutomaticGivesTheSystemDefaultAndACancelledChooserCancels)
{
    PickerFixture f(CLR_SYSTEM_DEFAULT);
    EXPECT_EQ(f.picker.dropDownPalette()->current(), A);
    // From Automatic, Down goes to cell 0 and Up comes back, so Space commits Automatic.
    f.key(Qt::Key_Down); // cell 0, black
    f.key(Qt::Key_Up);   // back to "Automatic"
    f.key(Qt::Key_Space);
    ASSERT_EQ(f.ok.count(), 1);
    EXPECT_EQ(f.ok.at(0).at(0).value<quint32>(), CLR_SYSTEM_DEFAULT);

    int asked = 0;
    // The chooser hook replaces the Customise dialog. It is given the picker's colour, and
    // returning nullopt acts as a cancelled dialog. The hook is reset to empty at the end so later
    // tests do not use it.
    CPersistColourDlg::setChooser([&](ColourRef initial, QWidget *) -> std::optional<ColourRef> {
        ++asked;
        EXPECT_EQ(initial, CLR_SYSTEM_DEFAULT);
        return std::nullopt;
    });
    f.picker.dropDown();
    // Left from Automatic reaches Customise.
    f.key(Qt::Key_Left); // "Customise..."
    f.key(Qt::Key_Return);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(f.cancel.count(), 1);
    EXPECT_EQ(f.picker.colour(), CLR_SYSTEM_DEFAULT);

    CPersistColourDlg::setChooser([](ColourRef, QWidget *) { return std::optional<ColourRef>(RGB(1, 2, 3)); });
    f.picker.dropDown();
    f.key(Qt::Key_Left);
    f.key(Qt::Key_Return);
    EXPECT_EQ(f.picker.colour(), RGB(1, 2, 3));
    CPersistColourDlg::setChooser({});
}

TEST(ColourPicker, TheMouseTracksCellsAndAReleaseOutsideCancels)
{
    PickerFixture f(RGB(0, 0, 0));
    CColourPalette *palette = f.picker.dropDownPalette();
    // Moving over a cell's centre makes that cell current, and releasing there commits its colour.
    const QPoint cell = palette->cellRect(8).center(); // "Blue"
    QTest::mouseMove(palette, cell);
    EXPECT_EQ(palette->current(), 8);
    QTest::mouseRelease(palette, Qt::LeftButton, {}, cell);
    EXPECT_EQ(f.picker.colour(), RGB(0, 0, 255));

    f.picker.dropDown();
    // The palette is fetched again after the new drop-down, not reused from before.
    palette = f.picker.dropDownPalette();
    QTest::mouseMove(palette, palette->cellRect(0).center());
    // Releasing at a point outside the palette cancels, so the colour stays blue and one cancel is
    // emitted.
    QTest::mouseRelease(palette, Qt::LeftButton, {}, QPoint(-5, -5));
    EXPECT_EQ(f.picker.colour(), RGB(0, 0, 255));
    EXPECT_EQ(f.cancel.count(), 1);
}

} // namespace
