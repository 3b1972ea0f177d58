#pragma once
// The Output window's "FTP" tab: one row per transfer with its host, remote path, size, direction
// and status. It owns the program's transfer queue; the clients' messages reach it as queued
// calls, so the window thread never waits on the network. Its column widths persist under
// "\FTP\TransferFiles".
#include "ftp/FtpTransferQueue.h"

#include <QTreeWidget>

#include <memory>

namespace zephyrum {

class CFtpTransferList : public QTreeWidget {
    Q_OBJECT
public:
    // `configure` sets up each transfer's client (preferences).
    explicit CFtpTransferList(CFtpTransferQueue::Configure configure = {}, QWidget *parent = nullptr);
    ~CFtpTransferList() override;

    CFtpTransferQueue &queue() { return *m_queue; }

    // The settings key of the column layout.
    static std::string layoutKeyPath();
    void saveLayout() const;
    void loadLayout();

Q_SIGNALS:
    // A transfer was queued: whoever shows the tab shows it.
    void transferQueued();

private:
    void addRow(std::size_t index);
    void updateRow(std::size_t index);

    std::unique_ptr<CFtpTransferQueue> m_queue;
};

} // namespace zephyrum
