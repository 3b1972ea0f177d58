/*
 * Shows the transfer queue as a flat list and keeps its column widths in the settings store. The
 * constructor builds the queue with a poster that hands work to this widget's thread. It then
 * hooks rowAdded to addRow and rowChanged to updateRow. Both address rows by the queue's index, so
 * top-level item i mirrors queue row i. Widths are read at construction and written at
 * destruction.
 */
#include "ftp/ui/FtpTransferList.h"

#include "base/RegKey.h"
#include "preferences/Preferences.h"

#include <QHeaderView>
#include <QPointer>

#include <algorithm>

namespace zephyrum {

namespace {

// Column indexes in display order; kColumns is their count and sizes the header, the label list
// and the width defaults.
enum Column { kHost, kRemote, kSize, kDirection, kStatus, kColumns };

} // namespace

CFtpTransferList::CFtpTransferList(CFtpTransferQueue::Configure configure, QWidget *parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setColumnCount(kColumns);
    setHeaderLabels({QStringLiteral("Host"), QStringLiteral("Remote"), QStringLiteral("Size"),
                     QStringLiteral("Direction"), QStringLiteral("Status")});
    headerItem()->setTextAlignment(kSize, Qt::AlignRight | Qt::AlignVCenter);
    headerItem()->setTextAlignment(kDirection, Qt::AlignHCenter | Qt::AlignVCenter);
    // Sorting stays off because updateRow finds a row by position; a sorted list would update the
    // wrong item.
    setSortingEnabled(false);
    QPointer<CFtpTransferList> self(this);
    m_queue = std::make_unique<CFtpTransferQueue>(
        [self](std::function<void()> work) {
            // From a worker: the work runs on the window thread, and not at all once we are gone.
            if (self)
                QMetaObject::invokeMethod(self.data(), std::move(work), Qt::QueuedConnection);
        },
        std::move(configure));
    // The row is added before transferQueued is emitted, so whoever reacts to the signal already
    // finds it in the list.
    m_queue->rowAdded = [this](std::size_t index) {
        addRow(index);
        Q_EMIT transferQueued();
    };
    m_queue->rowChanged = [this](std::size_t index) { updateRow(index); };
    loadLayout();
}

CFtpTransferList::~CFtpTransferList()
{
    saveLayout();
}

void CFtpTransferList::addRow(std::size_t index)
{
    // The new item is appended last, so its position equals index only while every queue row is
    // added once and in order.
    const CFtpTransferQueue::Row &row = m_queue->rows()[index];
    auto *item = new QTreeWidgetItem(this);
    item->setText(kHost, QString::fromStdString(row.transfer->m_profile.m_host));
    item->setText(kRemote, QString::fromStdString(row.transfer->m_remotePath));
    item->setText(kSize, QString::fromStdString(CFtpTransferQueue::sizeText(row.transfer->m_expectedSize)));
    item->setText(kDirection, row.upload() ? QStringLiteral("Upload") : QStringLiteral("Download"));
    item->setTextAlignment(kSize, Qt::AlignRight | Qt::AlignVCenter);
    item->setTextAlignment(kDirection, Qt::AlignHCenter | Qt::AlignVCenter);
    // Filling the status here means a new row shows the queue's current status at once instead of
    // waiting for the first rowChanged.
    updateRow(index);
    scrollToItem(item);
}

void CFtpTransferList::updateRow(std::size_t index)
{
    // topLevelItem returns null for an index with no item, so a change for a row not shown is
    // ignored.
    QTreeWidgetItem *item = topLevelItem(static_cast<int>(index));
    if (!item)
        return;
    const CFtpTransferQueue::Row &row = m_queue->rows()[index];
    item->setText(kStatus, QString::fromStdString(row.status));
    // Only a finished, failed transfer gets a tooltip, carrying the transfer's error text beside
    // its status.
    if (row.ended && !row.succeeded)
        item->setToolTip(kStatus, QString::fromStdString(row.transfer->m_errorText));
}

std::string CFtpTransferList::layoutKeyPath()
{
    return std::string(RegistryBase) + "\\FTP\\TransferFiles";
}

void CFtpTransferList::saveLayout() const
{
    CRegKey key;
    // When the key can't be opened, the widths are simply not saved.
    if (!key.Open(HKEY_CURRENT_USER, layoutKeyPath(), KEY_ALL_ACCESS))
        return;
    for (int i = 0; i < kColumns; ++i)
        key.SetNumber("Width" + std::to_string(i), static_cast<std::uint32_t>(header()->sectionSize(i)));
}

void CFtpTransferList::loadLayout()
{
    CRegKey key;
    const int defaults[kColumns] = {140, 260, 90, 80, 200};
    // Without a stored key every column takes its default width from the table above.
    const bool stored = key.Open(HKEY_CURRENT_USER, layoutKeyPath());
    for (int i = 0; i < kColumns; ++i) {
        std::uint32_t width = static_cast<std::uint32_t>(defaults[i]);
        if (stored)
            key.GetNumber("Width" + std::to_string(i), width);
        // Widths are clamped to 20..2000: a stored 5 becomes 20 and 5000 becomes 2000, so a
        // damaged value can't hide or swamp a column.
        header()->resizeSection(i, static_cast<int>(std::clamp<std::uint32_t>(width, 20, 2000)));
    }
}

} // namespace zephyrum
