/*
 * Builds a modal editor for a CPageSetup. It has two line edits for the header and footer
 * templates, each with a tool button whose menu inserts a token from kTokens, and four spin boxes
 * for the margins. The constructor only copies the setup's values into the widgets. Nothing flows
 * back until the caller invokes apply, which reads the widgets into a setup. The margin boxes are
 * kept in left, top, right, bottom order, and apply depends on that order when it builds
 * PageMargins by position.
 */
#include "printing/ui/PageSetupDialog.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace zephyrum {

// The ampersands mark menu mnemonics. The second string is what lands in the field, so "%c" here
// is the same token that opens CPageSetup's default header "%c%f".
const CPageSetupDialog::Token CPageSetupDialog::kTokens[8] = {
    {"&Filename", "%f"}, {"&Pathname", "%p"},   {"Page &Number", "%n"},  {"&Time", "%t"},
    {"&Date", "%d"},     {"&Left align", "%l"}, {"&Centre align", "%c"}, {"&Right align", "%r"},
};

CPageSetupDialog::CPageSetupDialog(const CPageSetup &setup, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Page Setup"));
    auto *layout = new QVBoxLayout(this);

    auto *texts = new QFormLayout;
    m_header = new QLineEdit(QString::fromStdString(setup.header), this);
    m_footer = new QLineEdit(QString::fromStdString(setup.footer), this);
    for (QLineEdit *edit : {m_header, m_footer}) {
        // The width is forty average character widths, so roughly forty characters of template
        // show before the field scrolls.
        edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * 40);
        auto *row = new QHBoxLayout;
        row->addWidget(edit, 1);
        row->addWidget(tokenButton(edit));
        // The label's mnemonic reaches the field (a row of a layout gets no buddy by itself).
        auto *label =
            new QLabel(edit == m_header ? QStringLiteral("&Header:") : QStringLiteral("&Footer:"), this);
        label->setBuddy(edit);
        texts->addRow(label, row);
    }
    layout->addLayout(texts);

    auto *marginBox = new QGroupBox(QStringLiteral("Margins (inches)"), this);
    auto *margins = new QFormLayout(marginBox);
    // These are in the same order as labels and PageMargins' fields, and apply reads m_margins
    // back by index in this order.
    const double values[4] = {setup.margins.left, setup.margins.top, setup.margins.right,
                              setup.margins.bottom};
    const char *labels[4] = {"&Left:", "&Top:", "&Right:", "&Bottom:"};
    for (int i = 0; i < 4; ++i) {
        m_margins[i] = new QDoubleSpinBox(marginBox);
        // This is the same 0 to 10 range that CPageSetup::Load accepts for stored margins.
        m_margins[i]->setRange(0.0, 10.0);
        m_margins[i]->setDecimals(2);
        m_margins[i]->setSingleStep(0.1);
        m_margins[i]->setValue(values[i]);
        margins->addRow(QString::fromLatin1(labels[i]), m_margins[i]);
    }
    layout->addWidget(marginBox);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QWidget *CPageSetupDialog::tokenButton(QLineEdit *edit)
{
    auto *button = new QToolButton(this);
    button->setText(QStringLiteral(">"));
    button->setToolTip(QStringLiteral("Insert a field"));
    // InstantPopup opens the menu on any click, because the button has no action of its own.
    button->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(button);
    for (const Token &token : kTokens) {
        const QString text = QString::fromLatin1(token.text);
        // The edit is the context object, so the connection ends if the field is destroyed first.
        // The text is captured by value because the local QString ends with each loop iteration.
        menu->addAction(QString::fromLatin1(token.label), edit, [edit, text] {
            edit->insert(text); // at the caret, replacing any selection
            edit->setFocus();
        });
    }
    button->setMenu(menu);
    return button;
}

void CPageSetupDialog::apply(CPageSetup &setup) const
{
    setup.header = m_header->text().toStdString();
    setup.footer = m_footer->text().toStdString();
    setup.margins = PageMargins{m_margins[0]->value(), m_margins[1]->value(), m_margins[2]->value(),
                                m_margins[3]->value()};
}

} // namespace zephyrum
