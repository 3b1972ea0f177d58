/*
 * Shows one table row per recovery offer, with its name, last change, amount and an action box.
 * After the dialog closes, it maps each row's box back to a RecoveryChoice in the order of the
 * offers.
 */
#include "recovery/ui/RecoveryDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zephyrum {

CRecoveryDialog::CRecoveryDialog(const std::vector<CRecoveryOffer> &offers, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("Recover unsaved changes"));
    setObjectName(QStringLiteral("RecoveryDialog"));
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(tr("Zephyrum ended without saving these documents. Choose what to do with the "
                                "changes: Recover opens the document with them (not saved yet), Discard "
                                "deletes them, Later keeps them for the next start."),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto *table = new QTableWidget(static_cast<int>(offers.size()), 4, this);
    table->setObjectName(QStringLiteral("offers"));
    table->setHorizontalHeaderLabels({tr("Document"), tr("Last change"), tr("Changes"), tr("Action")});
    table->verticalHeader()->hide();
    // Rows are read-only, so the only input is each row's action box.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    for (int row = 0; row < static_cast<int>(offers.size()); ++row) {
        const CRecoveryOffer &offer = offers[static_cast<std::size_t>(row)];
        auto *name = new QTableWidgetItem(offer.name);
        // The note goes on a second line of the tooltip and after the amount in the Changes
        // column.
        name->setToolTip(offer.note.isEmpty() ? offer.name : offer.name + QStringLiteral("\n") + offer.note);
        table->setItem(row, 0, name);
        table->setItem(row, 1, new QTableWidgetItem(offer.lastChange));
        table->setItem(row, 2,
                       new QTableWidgetItem(offer.note.isEmpty() ? offer.amount
                                                                 : offer.amount + QStringLiteral("; ") + offer.note));
        auto *choice = new QComboBox(table);
        // Each item stores its RecoveryChoice as an int, which choices() reads back; when Recover
        // is offered, default index 0 is Recover, and when it is not, index 1 is Later.
        if (offer.canRecover)
            choice->addItem(tr("Recover"), static_cast<int>(RecoveryChoice::Recover));
        choice->addItem(tr("Discard"), static_cast<int>(RecoveryChoice::Discard));
        choice->addItem(tr("Later"), static_cast<int>(RecoveryChoice::Later));
        // What cannot be recovered is kept unless the user deletes it.
        choice->setCurrentIndex(offer.canRecover ? 0 : 1);
        table->setCellWidget(row, 3, choice);
        // The boxes are kept in row order, so choices() returns one entry per offer, in the same
        // order.
        m_choices.push_back(choice);
    }
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // The height grows by 30 pixels per row, so 3 offers give 760 by 250.
    resize(760, 160 + 30 * static_cast<int>(offers.size()));
}

std::vector<RecoveryChoice> CRecoveryDialog::choices() const
{
    std::vector<RecoveryChoice> out;
    for (QComboBox *choice : m_choices)
        out.push_back(result() == QDialog::Accepted ? static_cast<RecoveryChoice>(choice->currentData().toInt())
                                                    : RecoveryChoice::Later);
    return out;
}

} // namespace zephyrum
