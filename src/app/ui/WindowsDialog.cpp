/*
 * Runs the modal Windows list: fill() makes one row per document window, in the document manager's
 * order, and stores each row's frame pointer in column 0's Qt::UserRole. The buttons act on the
 * selected rows, and updateButtons() enables them by how many rows are selected. Saving updates
 * rows in place, while closing rebuilds the whole list. The dialog's rectangle is read from the
 * registry in the constructor and written back in the destructor.
 */
#include "app/ui/PathText.h"
#include "app/ui/WindowsDialog.h"

#include "base/RegKey.h"
#include "app/ui/DocumentManager.h"
#include "app/ui/TextChildFrame.h"
#include "app/ui/ZephyrumApp.h"
#include "document/TextDoc.h"

#include <QDesktopServices>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMimeDatabase>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace zephyrum {

namespace {

// Registry key under the current user that holds the dialog's saved rectangle as the binary value
// "Dialog".
const char *const kPlacementKey = "Software\\Quintelle\\Zephyrum\\WindowPlacement\\WindowsDlg";

// Casts back the QObject pointer that fill() stored for the row; fill() stores only
// CTextChildFrame pointers there.
CTextChildFrame *frameOf(QTreeWidgetItem *item)
{
    return static_cast<CTextChildFrame *>(item->data(0, Qt::UserRole).value<QObject *>());
}

} // namespace

CWindowsDialog::CWindowsDialog(CDocumentManager &docs, QWidget *parent) : QDialog(parent), m_docs(docs)
{
    setWindowTitle(QStringLiteral("Windows"));
    setSizeGripEnabled(true);
    auto *label = new QLabel(QStringLiteral("Select &Window:"), this);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("WindowList"));
    label->setBuddy(m_list);
    m_list->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Path"), QStringLiteral("Type"),
                             QStringLiteral("No.")});
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setAllColumnsShowFocus(true);

    m_activate = new QPushButton(QStringLiteral("&Activate"), this);
    m_touch = new QPushButton(QStringLiteral("&Touch"), this);
    m_save = new QPushButton(QStringLiteral("&Save"), this);
    m_close = new QPushButton(QStringLiteral("&Close file(s)"), this);
    auto *done = new QPushButton(QStringLiteral("Done"), this);
    auto *help = new QPushButton(QStringLiteral("&Help"), this);
    m_activate->setDefault(true);

    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {m_activate, m_touch, m_save, m_close, done, help})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *left = new QVBoxLayout;
    left->addWidget(label);
    left->addWidget(m_list);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CWindowsDialog::updateButtons);
    // The selection is narrowed to the clicked row first, because with extended selection
    // activateSelected() does nothing unless exactly one row is selected.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        m_list->clearSelection();
        item->setSelected(true);
        activateSelected();
    });
    connect(m_activate, &QPushButton::clicked, this, &CWindowsDialog::activateSelected);
    connect(m_touch, &QPushButton::clicked, this, &CWindowsDialog::saveSelected);
    connect(m_save, &QPushButton::clicked, this, &CWindowsDialog::saveSelected);
    connect(m_close, &QPushButton::clicked, this, &CWindowsDialog::closeSelected);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    connect(help, &QPushButton::clicked, this, [] {
        const QString manual = CZephyrumApp::manualPath();
        if (!manual.isEmpty()) {
            QUrl url = QUrl::fromLocalFile(manual);
            url.setFragment(QStringLiteral("windows-dialog"));
            QDesktopServices::openUrl(url);
        }
    });

    // This default size holds only when no rectangle was saved; restoreGeometry() below replaces
    // it.
    resize(640, 360);
    CRegKey key;
    std::string geometry;
    // A missing key or value leaves the default size.
    if (key.Open(HKEY_CURRENT_USER, kPlacementKey, KEY_READ) && key.GetBinary("Dialog", geometry))
        restoreGeometry(QByteArray::fromStdString(geometry));
    fill();
}

// The rectangle is written however the dialog ends, whether by Done, by activation or by Escape;
// if the key cannot be opened, nothing is saved.
CWindowsDialog::~CWindowsDialog()
{
    CRegKey key;
    if (key.Open(HKEY_CURRENT_USER, kPlacementKey, KEY_ALL_ACCESS)) {
        const QByteArray geometry = saveGeometry();
        key.SetBinary("Dialog", geometry.constData(), static_cast<size_t>(geometry.size()));
    }
}

void CWindowsDialog::run(CDocumentManager &docs, QWidget *parent)
{
    CWindowsDialog dialog(docs, parent);
    dialog.exec();
}

void CWindowsDialog::fill()
{
    m_list->clear();
    QFileIconProvider icons;
    QMimeDatabase mimeTypes;
    // A fallback number that counts rows across all documents, so two documents with two windows
    // and one window get 1, 2 and 3.
    int number = 0;
    for (CTextDoc *doc : m_docs.documents()) {
        for (CTextChildFrame *frame : m_docs.framesOf(*doc)) {
            ++number;
            // Empty for an untitled document; the type column then asks about "untitled.txt" and
            // the icon falls back to the generic file icon.
            const QString path = pathText(doc->pathName());
            auto *item = new QTreeWidgetItem(m_list);
            item->setText(0, frame->windowTitle());
            item->setText(1, displayPath(doc->pathName()));
            // The file type as the desktop names it ("C source code"), like the shell's type name.
            item->setText(2, mimeTypes.mimeTypeForFile(path.isEmpty() ? QStringLiteral("untitled.txt") : path).comment());
            // The workspace's number for the window, while it has one.
            const QVariant workspaceNumber = frame->property("zephyrumWindowNumber");
            item->setText(3, QString::number(workspaceNumber.isValid() ? workspaceNumber.toInt() : number));
            item->setIcon(0, path.isEmpty() ? icons.icon(QFileIconProvider::File) : icons.icon(QFileInfo(path)));
            // Lets frameOf() find this row's window again when a button is pressed.
            item->setData(0, Qt::UserRole, QVariant::fromValue<QObject *>(frame));
        }
    }
    for (int c = 0; c < m_list->columnCount(); ++c)
        m_list->resizeColumnToContents(c);
    updateButtons();
}

void CWindowsDialog::updateButtons()
{
    const int selected = m_list->selectedItems().size();
    m_activate->setEnabled(selected == 1);
    m_touch->setEnabled(selected > 0);
    m_save->setEnabled(selected > 0);
    m_close->setEnabled(selected > 0);
}

// Only a single selected row can be activated, which is also the only case in which
// updateButtons() enables the button.
void CWindowsDialog::activateSelected()
{
    const auto items = m_list->selectedItems();
    if (items.size() != 1)
        return;
    // The frame is held by a guarded pointer and checked after accept(), so a frame that has gone
    // by then is not activated.
    QPointer<CTextChildFrame> frame = frameOf(items.front());
    accept();
    if (frame)
        m_docs.activate(*frame);
}

// A row whose save fails keeps its old text; after a successful save the title and path are read
// again, because the save may have given the document a new name.
void CWindowsDialog::saveSelected()
{
    for (QTreeWidgetItem *item : m_list->selectedItems()) {
        CTextChildFrame *frame = frameOf(item);
        if (!m_docs.save(frame->document()))
            continue;
        item->setText(0, frame->windowTitle());
        item->setText(1, displayPath(frame->document().pathName()));
    }
}

void CWindowsDialog::closeSelected()
{
    // Documents, not windows, are closed: every row of a closed document goes.
    for (QTreeWidgetItem *item : m_list->selectedItems()) {
        // Closing a document removes all of its windows, so a later selected row may point to a
        // frame that has already gone; such rows are skipped.
        QPointer<CTextChildFrame> frame = frameOf(item);
        if (!frame)
            continue;
        CTextDoc &doc = frame->document();
        if (!m_docs.saveModified(doc))
            break; // cancelled: nothing more is closed
        m_docs.closeDocument(doc);
    }
    // The list is rebuilt even after a cancel, so that rows of documents already closed disappear.
    fill();
}

} // namespace zephyrum
