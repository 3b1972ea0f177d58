/*
 * Turns the shell's questions into Qt dialogs. CShellPrompts answers the document layer's yes/no,
 * message and status calls through ask(), and gives fixed answers for the file-settings and
 * recovery questions. CDialogPrompts implements ask() as a QMessageBox and adds the real
 * file-settings, recovery, Open and Save As dialogs. ask, askFileSettings and askRecovery use the
 * given parent, else the active window. Texts from the document layer pass through
 * fileNameForDisplay before they are shown.
 */
#include "app/ui/ShellPrompts.h"

#include "base/FileNames.h"
#include "workspace/ui/FileSettingsDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace zephyrum {

namespace {

// The documents' messages quote file names, which need not be UTF-8: stray bytes are shown the
// way the text view shows them, not as replacement characters.
QString shown(const std::string &text)
{
    return QString::fromStdString(fileNameForDisplay(text));
}

} // namespace

bool CShellPrompts::askYesNo(const std::string &text, bool defaultNo)
{
    // Yes counts only when it is pressed: No, or a box dismissed through its No escape button,
    // gives false. defaultNo only moves the default button to No.
    return ask(shown(text), Icon::Question, Yes | No, defaultNo ? No : Yes) == Yes;
}

bool CShellPrompts::askFileSettings(const QString &text, bool &dontAskAgain)
{
    // This version has no tick box, so dontAskAgain always comes back false and a Yes|No box
    // decides the answer.
    dontAskAgain = false;
    return ask(text, Icon::Question, Yes | No, Yes) == Yes;
}

bool CDialogPrompts::askFileSettings(const QString &text, bool &dontAskAgain)
{
    CFileSettingsDialog dialog(text, m_parent ? m_parent : QApplication::activeWindow());
    const bool yes = dialog.exec() == QDialog::Accepted;
    // The tick box is read whether or not the dialog was accepted, so a ticked box is reported
    // together with a No as well.
    dontAskAgain = dialog.dontAskAgain();
    return yes;
}

std::vector<RecoveryChoice> CShellPrompts::askRecovery(const std::vector<CRecoveryOffer> &offers)
{
    // One Later per offer, so the result always has as many entries as there are offers.
    return std::vector<RecoveryChoice>(offers.size(), RecoveryChoice::Later);
}

std::vector<RecoveryChoice> CDialogPrompts::askRecovery(const std::vector<CRecoveryOffer> &offers)
{
    CRecoveryDialog dialog(offers, m_parent ? m_parent : QApplication::activeWindow());
    dialog.exec();
    return dialog.choices();
}

void CShellPrompts::message(const std::string &text, Icon icon)
{
    ask(shown(text), icon, Ok);
}

void CShellPrompts::status(const std::string &text)
{
    // Without a sink, status texts are dropped.
    if (m_status)
        m_status(shown(text));
}

void CShellPrompts::refuse()
{
    QApplication::beep();
}

int CDialogPrompts::ask(const QString &text, Icon icon, int buttons, int defaultButton)
{
    QMessageBox box(m_parent ? m_parent : QApplication::activeWindow());
    box.setWindowTitle(QStringLiteral("Zephyrum"));
    box.setText(text);
    switch (icon) {
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Icon::Error: box.setIcon(QMessageBox::Critical); break;
    }
    // Maps the Button bit flags onto Qt buttons; the table's order is the order in which the
    // buttons are added.
    const struct { int ours; QMessageBox::StandardButton qt; } map[] = {
        {Yes, QMessageBox::Yes}, {No, QMessageBox::No}, {Ok, QMessageBox::Ok}, {Cancel, QMessageBox::Cancel},
    };
    for (const auto &m : map)
        if (buttons & m.ours) {
            QPushButton *b = box.addButton(m.qt);
            // A defaultButton that matches none of the added flags, such as 0, sets no default
            // here and leaves the choice to QMessageBox.
            if (m.ours == defaultButton)
                box.setDefaultButton(b);
        }
    // Escape and closing the window answer Cancel when it is offered, else No; an Ok-only box gets
    // no escape button here.
    if (buttons & Cancel)
        box.setEscapeButton(QMessageBox::Cancel);
    else if (buttons & No)
        box.setEscapeButton(QMessageBox::No);
    box.exec();
    for (const auto &m : map)
        if (box.clickedButton() == box.button(m.qt))
            return m.ours;
    // Reached when no mapped button was clicked. It falls back in the same order as the escape
    // button (Cancel, then No, then Ok), so Yes|No gives No.
    return (buttons & Cancel) ? Cancel : (buttons & No) ? No : Ok;
}

QStringList CDialogPrompts::openFiles(const QString &folder, const QStringList &filters, QString &selectedFilter)
{
    QFileDialog dialog(m_parent, QStringLiteral("Open"), folder);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setNameFilters(filters);
    // An empty selectedFilter keeps the dialog's first filter.
    if (!selectedFilter.isEmpty())
        dialog.selectNameFilter(selectedFilter);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    selectedFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles();
}

bool CDialogPrompts::saveAs(QString &path, int &format)
{
    // Qt's own dialog, so that the format list can sit under the file-type row.
    QFileDialog dialog(m_parent, QStringLiteral("Save As"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QStringLiteral("All Files (*)")});
    if (!path.isEmpty())
        dialog.selectFile(path);
    auto *formats = new QComboBox(&dialog);
    formats->addItems({QStringLiteral("UNIX"), QStringLiteral("DOS"), QStringLiteral("Mac")});
    if (format == 3)
        formats->addItem(QStringLiteral("Binary")); // kept only when the document is binary already
    // Out-of-range formats fall back to index 1 (DOS). Index 3 is valid only because the Binary
    // item was added just above: format 3 selects Binary, and format 5 selects DOS.
    formats->setCurrentIndex(format >= 0 && format <= 3 ? format : 1);
    // The format row is appended below the existing rows only when the dialog's layout is a grid;
    // otherwise no row is added.
    if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout())) {
        const int row = grid->rowCount();
        auto *label = new QLabel(QStringLiteral("&Format:"), &dialog);
        label->setBuddy(formats);
        grid->addWidget(label, row, 0);
        grid->addWidget(formats, row, 1);
    }
    // Cancel, or an accept with no file, leaves path and format untouched.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    path = dialog.selectedFiles().constFirst();
    // The combo index is the format value itself: 0 UNIX, 1 DOS, 2 Mac, 3 Binary.
    format = formats->currentIndex();
    return true;
}

} // namespace zephyrum
