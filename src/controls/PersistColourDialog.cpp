/*
 * Opens Qt's colour dialog with its custom colours loaded from CCustomColours. When the dialog is
 * accepted, it writes back only the custom colours that changed and returns the selected colour.
 * choose goes through a program-wide function hook when one is set; otherwise it runs this dialog.
 */
#include "controls/PersistColourDialog.h"

#include "controls/ColourPicker.h"
#include "controls/CustomColours.h"

#include <QColorDialog>

namespace zephyrum {

namespace {

CPersistColourDlg::Chooser &chooserHook()
{
    // A function-local static: one hook for the whole program, empty until setChooser fills it.
    static CPersistColourDlg::Chooser hook;
    return hook;
}

} // namespace

CPersistColourDlg::CPersistColourDlg(ColourRef initial, QWidget *parent)
    : m_initial(initial)
    , m_parent(parent)
{
}

std::optional<ColourRef> CPersistColourDlg::exec()
{
    CCustomColours custom;
    custom.load();
    for (int i = 0; i < CCustomColours::kCount; ++i)
        QColorDialog::setCustomColor(i, toQColor(custom.colours()[static_cast<size_t>(i)]));
    // A colour with any top-byte bit set, such as the automatic one, starts the dialog at white.
    const QColor start = (m_initial & 0xFF000000u) ? QColor(Qt::white) : toQColor(m_initial);
    QColorDialog dialog(start, m_parent);
    dialog.setOption(QColorDialog::DontUseNativeDialog, false);
    // On cancel nothing is written, so custom colours edited in a cancelled dialog do not reach
    // the settings.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    CCustomColours::Colours now{};
    for (int i = 0; i < CCustomColours::kCount; ++i)
        now[static_cast<size_t>(i)] = fromQColor(QColorDialog::customColor(i));
    custom.saveChanged(now);
    return fromQColor(dialog.selectedColor());
}

std::optional<ColourRef> CPersistColourDlg::choose(ColourRef initial, QWidget *parent)
{
    if (chooserHook())
        return chooserHook()(initial, parent);
    return CPersistColourDlg(initial, parent).exec();
}

void CPersistColourDlg::setChooser(Chooser chooser)
{
    chooserHook() = std::move(chooser);
}

} // namespace zephyrum
