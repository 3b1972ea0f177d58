/*
 * Builds the file history dialog with one row per history record, each row holding its record's
 * index so a selection maps back to the record. Open, Touch and a double click all go to
 * openSelected. It splits the selection into local and FTP records, closes the dialog and hands
 * them to the two callbacks given at construction. The dialog's rectangle is read from a settings
 * key when the dialog is built and written back when it is destroyed.
 */
#include "workspace/ui/FileHistoryDialog.h"

#include "base/ArchiveStructs.h"
#include "base/FileNames.h"
#include "base/RegKey.h"
#include "workspace/FileHistory.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QMimeDatabase>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <sys/stat.h>

namespace zephyrum {

namespace {

// The key whose Dialog binary value holds the dialog's rectangle.
const char *const kPlacementKey = "Software\\Quintelle\\Zephyrum\\WindowPlacement\\HistoryDlg";

// The name as the user reads it: stray bytes shown as the text view shows them, nothing lost
// from the record itself (files are opened from the record's bytes, not from this text).
QString displayName(const std::string &path)
{
    return QString::fromStdString(fileNameForDisplay(path));
}

} // namespace

QString CFileHistoryDialog::typeName(const QString &path)
{
    static const QMimeDatabase mimeTypes;
    // Matching is by extension only, so no file is read and files that no longer exist still get a
    // type.
    const QMimeType type = mimeTypes.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    // The default type means no match, and the suffix is used instead. For example, "notes.abc"
    // with no known type gives "abc file", and a name without an extension gives " file".
    if (!type.isDefault())
        return type.comment();
    return QFileInfo(path).suffix() + QStringLiteral(" file");
}

CFileHistoryDialog::CFileHistoryDialog(const CFileHistory &history,
                                       std::function<void(const CHistoryRecord &)> openLocal,
                                       std::function<void(const std::vector<CHistoryRecord> &)> openFtp,
                                       QWidget *parent)
    : QDialog(parent), m_history(history), m_openLocal(std::move(openLocal)), m_openFtp(std::move(openFtp))
{
    setWindowTitle(QStringLiteral("File History"));
    setSizeGripEnabled(true);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("HistoryList"));
    m_list->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Path"), QStringLiteral("Type"),
                             QStringLiteral("Last Modified")});
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setAllColumnsShowFocus(true);

    m_open = new QPushButton(QStringLiteral("&Open"), this);
    // "Touch" would change nothing; it opens, as a user pressing it expects.
    auto *touch = new QPushButton(QStringLiteral("&Touch"), this);
    auto *done = new QPushButton(QStringLiteral("Done"), this);
    m_help = new QPushButton(QStringLiteral("&Help"), this);
    m_open->setDefault(true);
    // Stays off until setHelp supplies an action.
    m_help->setEnabled(false);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {m_open, touch, done, m_help})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);

    const QLocale locale;
    int row = 0;
    for (const CHistoryRecord &r : m_history.records()) {
        const QString path = displayName(r.path);
        auto *item = new QTreeWidgetItem(m_list);
        // The display name fills the Name, Path and Type columns; only stat and the open callbacks
        // use the record's raw bytes.
        item->setText(0, QFileInfo(path).fileName());
        item->setText(1, path);
        item->setText(2, typeName(path));
        struct stat st;
        // Paths starting with "//" are on FTP sites and get no date; a local file that can't be
        // stat'ed leaves the column empty.
        if (!path.startsWith(QLatin1String("//")) && ::stat(r.path.c_str(), &st) == 0) {
            const QDateTime modified = QDateTime::fromSecsSinceEpoch(st.st_mtime);
            // The date in the locale's short form and the time as 24-hour HH:mm.
            item->setText(3, QStringLiteral("%1 %2").arg(locale.toString(modified.date(), QLocale::ShortFormat),
                                                        locale.toString(modified.time(), QStringLiteral("HH:mm"))));
        }
        // The record's index, read back in openSelected to find the record for each selected item.
        item->setData(0, Qt::UserRole, row++);
    }
    for (int c = 0; c < m_list->columnCount(); ++c)
        m_list->resizeColumnToContents(c);

    // Open and Touch are enabled only while at least one row is selected.
    auto updateButtons = [this, touch] {
        const bool any = !m_list->selectedItems().isEmpty();
        m_open->setEnabled(any);
        touch->setEnabled(any);
    };
    updateButtons();
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, updateButtons);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &CFileHistoryDialog::openSelected);
    connect(m_open, &QPushButton::clicked, this, &CFileHistoryDialog::openSelected);
    connect(touch, &QPushButton::clicked, this, &CFileHistoryDialog::openSelected);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_help, &QPushButton::clicked, this, [this] {
        if (m_helpAction)
            m_helpAction();
    });

    resize(720, 400);
    CRegKey key;
    std::string bytes;
    ArchiveRect rect;
    // A stored rectangle smaller than 200x120 or larger than 10000x10000 is ignored, keeping the
    // 720x400 default.
    if (key.Open(HKEY_CURRENT_USER, kPlacementKey, KEY_READ) && key.GetBinary("Dialog", bytes) &&
        DecodeRect(bytes, rect) && rect.right - rect.left >= 200 && rect.bottom - rect.top >= 120 &&
        rect.right - rect.left <= 10000 && rect.bottom - rect.top <= 10000)
        setGeometry(QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1)));
}

CFileHistoryDialog::~CFileHistoryDialog()
{
    CRegKey key;
    if (key.Open(HKEY_CURRENT_USER, kPlacementKey, KEY_ALL_ACCESS)) {
        const QRect r = geometry();
        // The +1 turns the rectangle back into the exclusive form the constructor reads. Nothing
        // is saved if the key can't be opened.
        key.SetBinary("Dialog", EncodeRect({r.left(), r.top(), r.right() + 1, r.bottom() + 1}));
    }
}

void CFileHistoryDialog::setHelp(std::function<void()> help)
{
    m_helpAction = std::move(help);
    // An empty function turns the button off.
    m_help->setEnabled(m_helpAction != nullptr);
}

void CFileHistoryDialog::openSelected()
{
    // Copies: opening a file changes the history under the list.
    std::vector<CHistoryRecord> local, ftp;
    for (QTreeWidgetItem *item : m_list->selectedItems()) {
        const auto index = static_cast<std::size_t>(item->data(0, Qt::UserRole).toInt());
        // An index past the history's current records is skipped rather than read.
        if (index >= m_history.records().size())
            continue;
        const CHistoryRecord &r = m_history.records()[index];
        (r.isFtp() ? ftp : local).push_back(r);
    }
    // The dialog goes first, so that a question about a file opened is not hidden behind it.
    accept();
    // FTP records go to their callback together in one call, before the local files are opened one
    // at a time.
    if (!ftp.empty() && m_openFtp)
        m_openFtp(ftp);
    for (const CHistoryRecord &r : local)
        if (m_openLocal)
            m_openLocal(r);
}

} // namespace zephyrum
