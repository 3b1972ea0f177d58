/*
 * Lets the user browse an FTP site to pick one or more files to open, or one name to save under.
 * Connecting builds a client whose messages are queued to this dialog's thread, checked against an
 * alive token, and handled by onMessage and onState. Those update the status line, the directory
 * box and, once a listing arrives, the list. Each list row stores its entry's index in m_listing,
 * so every action maps a row back to its entry through entryOf. accept() turns the name field into
 * m_chosen and m_resultDirectory, and done() saves the recent sites and the filter and releases
 * the client.
 */
#include "ftp/ui/FtpBrowseDialog.h"

#include "base/Numbers.h"
#include "base/RegKey.h"
#include "document/UserPrompts.h"
#include "ftp/FtpBrowseNames.h"
#include "ftp/FtpErrors.h"
#include "ftp/ui/FtpProfilesDialog.h"
#include "preferences/Preferences.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zephyrum {

namespace {

constexpr int kIndexRole = Qt::UserRole; // the entry's index in the listing

} // namespace

CFtpBrowseDialog::CFtpBrowseDialog(Mode mode, CFtpProfileTree &profiles, const CPreferences &preferences,
                                   Filters filters, std::string presetName, CUserPrompts *prompts, QWidget *parent)
    : QDialog(parent), m_mode(mode), m_profiles(profiles), m_preferences(preferences), m_filters(std::move(filters)),
      m_prompts(prompts)
{
    setWindowTitle(mode == Mode::Open ? QStringLiteral("FTP Open") : QStringLiteral("FTP Save as"));
    setSizeGripEnabled(true);

    m_profileCombo = new QComboBox(this);
    auto *connectButton = new QPushButton(QStringLiteral("&Connect"), this);
    auto *profilesButton = new QPushButton(QStringLiteral("&Profiles..."), this);
    m_caption = new QLabel(this);
    QFont captionFont = m_caption->font();
    captionFont.setBold(true);
    captionFont.setPixelSize(18);
    m_caption->setFont(captionFont);

    m_directoryCombo = new QComboBox(this);
    m_directoryCombo->setEditable(true);
    // Typed folders are not added as items. Entries come only from onState when the client reports
    // a directory, and choosing one (activated) changes to it.
    m_directoryCombo->setInsertPolicy(QComboBox::NoInsert);
    // Enter in this field is caught in eventFilter and changes to the folder typed there.
    m_directoryCombo->lineEdit()->installEventFilter(this);
    auto *upButton = new QPushButton(QStringLiteral("Up"), this);
    auto *newButton = new QPushButton(QStringLiteral("New"), this);
    auto *deleteButton = new QPushButton(QStringLiteral("Del"), this);
    auto *propertiesButton = new QPushButton(QStringLiteral("Prop"), this);
    // Auto-default is turned off so that Enter in the dialog does not press these buttons.
    for (QPushButton *b : {upButton, newButton, deleteButton, propertiesButton, connectButton, profilesButton})
        b->setAutoDefault(false);

    m_list = new QTreeWidget(this);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setColumnCount(4);
    m_list->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Date"),
                             QStringLiteral("Permissions")});
    // Open may take several files; Save takes one name.
    m_list->setSelectionMode(mode == Mode::Open ? QAbstractItemView::ExtendedSelection
                                                : QAbstractItemView::SingleSelection);
    // F2, or a click on a selected row, starts renaming in place. The edited text arrives in
    // onItemRenamed through itemChanged.
    m_list->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    m_list->setSortingEnabled(true);
    m_list->sortByColumn(0, Qt::AscendingOrder);
    m_list->header()->resizeSection(0, 260);

    m_fileName = new QLineEdit(QString::fromStdString(presetName), this);
    m_filterCombo = new QComboBox(this);
    // Each filter shows its description and carries its pattern as item data. The pattern is what
    // currentPattern uses and what is saved as "Filter".
    for (const auto &[description, pattern] : m_filters)
        m_filterCombo->addItem(QString::fromStdString(description), QString::fromStdString(pattern));
    m_status = new QLabel(QStringLiteral("Not connected"), this);

    // Long filter texts (a language with many extensions) and paths must not widen the dialog.
    for (QComboBox *combo : {m_profileCombo, m_directoryCombo, m_filterCombo}) {
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(24);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setText(mode == Mode::Open ? QStringLiteral("&Open") : QStringLiteral("&Save"));

    auto *siteRow = new QHBoxLayout;
    siteRow->addWidget(new QLabel(QStringLiteral("Site:"), this));
    siteRow->addWidget(m_profileCombo, 1);
    siteRow->addWidget(connectButton);
    siteRow->addWidget(profilesButton);
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(m_directoryCombo, 1);
    for (QPushButton *b : {upButton, newButton, deleteButton, propertiesButton})
        folderRow->addWidget(b);
    auto *nameForm = new QFormLayout;
    nameForm->addRow(QStringLiteral("File &name:"), m_fileName);
    nameForm->addRow(QStringLiteral("Files of &type:"), m_filterCombo);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(siteRow);
    layout->addWidget(m_caption);
    layout->addLayout(folderRow);
    layout->addWidget(m_list, 1);
    layout->addLayout(nameForm);
    layout->addWidget(m_status);
    layout->addWidget(buttons);
    resize(640, 480);

    // Recent sites and the filter last used.
    CRegKey recent;
    // Recent sites are read as Profile0, Profile1 and so on, stopping at the first missing value;
    // saveState writes them back in the combo's order.
    if (recent.Open(HKEY_CURRENT_USER, recentKeyPath())) {
        std::string path;
        for (int i = 0; recent.GetString(strprintf("Profile%d", i), path); ++i)
            m_profileCombo->addItem(QString::fromStdString(path));
    }
    // Without a recent list, every site path of the profile tree is offered.
    if (m_profileCombo->count() == 0)
        for (const std::string &path : m_profiles.SitePaths())
            m_profileCombo->addItem(QString::fromStdString(path));
    m_profileCombo->setCurrentIndex(m_profileCombo->count() ? 0 : -1);
    CRegKey ftp;
    std::string filter;
    // The saved filter is looked up by its pattern; an unknown pattern leaves the first filter
    // selected.
    if (ftp.Open(HKEY_CURRENT_USER, ftpKeyPath()) && ftp.GetString("Filter", filter)) {
        const int index = m_filterCombo->findData(QString::fromStdString(filter));
        if (index >= 0)
            m_filterCombo->setCurrentIndex(index);
    }

    connect(connectButton, &QPushButton::clicked, this, &CFtpBrowseDialog::connectSite);
    connect(profilesButton, &QPushButton::clicked, this, &CFtpBrowseDialog::openProfiles);
    connect(upButton, &QPushButton::clicked, this, &CFtpBrowseDialog::goUp);
    connect(newButton, &QPushButton::clicked, this, &CFtpBrowseDialog::makeDirectory);
    connect(deleteButton, &QPushButton::clicked, this, &CFtpBrowseDialog::deleteSelected);
    connect(propertiesButton, &QPushButton::clicked, this, &CFtpBrowseDialog::showProperties);
    connect(buttons, &QDialogButtonBox::accepted, this, &CFtpBrowseDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CFtpBrowseDialog::reject);
    connect(m_directoryCombo, &QComboBox::activated, this,
            [this](int index) { changeDirectory(m_directoryCombo->itemText(index).toStdString()); });
    // Choosing a filter drops any wildcard typed into the name field, which would otherwise win in
    // currentPattern.
    connect(m_filterCombo, &QComboBox::currentIndexChanged, this, [this] {
        m_pattern.clear();
        refill();
    });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CFtpBrowseDialog::onSelectionChanged);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) { onItemActivated(item); });
    connect(m_list, &QTreeWidget::itemChanged, this, &CFtpBrowseDialog::onItemRenamed);
}

CFtpBrowseDialog::~CFtpBrowseDialog()
{
    // Queued client messages that arrive later find the token gone and do nothing.
    m_alive.reset();
    if (m_client)
        m_client->Release();
}

std::string CFtpBrowseDialog::ftpKeyPath()
{
    return std::string(RegistryBase) + "\\FTP";
}

std::string CFtpBrowseDialog::recentKeyPath()
{
    return ftpKeyPath() + "\\Recent";
}

bool CFtpBrowseDialog::isConnected() const
{
    return m_client && m_client->IsConnected();
}

bool CFtpBrowseDialog::ask(const std::string &question)
{
    if (m_prompts)
        return m_prompts->askYesNo(question, true);
    // No is the default button, so Enter alone does not confirm a delete or a replace.
    return QMessageBox::question(this, windowTitle(), QString::fromStdString(question),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void CFtpBrowseDialog::tell(const std::string &text)
{
    if (m_prompts)
        m_prompts->message(text);
    else
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(text));
}

// ---- connecting

void CFtpBrowseDialog::moveProfileToTop(const QString &path)
{
    // Removing and then inserting at 0 keeps each site listed once, most recent first, which is
    // the order saveState stores.
    const int index = m_profileCombo->findText(path);
    if (index >= 0)
        m_profileCombo->removeItem(index);
    m_profileCombo->insertItem(0, path);
    m_profileCombo->setCurrentIndex(0);
}

void CFtpBrowseDialog::connectTo(const std::string &path)
{
    moveProfileToTop(QString::fromStdString(path));
    connectSite();
}

void CFtpBrowseDialog::connectSite()
{
    const QString path = m_profileCombo->currentText();
    const CFtpProfile *site = m_profiles.FindByPath(path.toStdString());
    // Headings in the profile tree hold no site, so they count as not found, and the entry is
    // dropped from the recent list.
    if (!site || site->m_heading) {
        tell(strprintf("Cannot find the profile '%s'\n(I'll remove it from the list)",
                       path.toStdString().c_str()));
        const int index = m_profileCombo->findText(path);
        if (index >= 0)
            m_profileCombo->removeItem(index);
        return;
    }
    moveProfileToTop(path);
    CFtpProfile profile = *site;
    // A site stored without a password that is not anonymous asks for one on every connect,
    // through askPassword when that is set and otherwise through an input box. Cancelling abandons
    // the connect.
    if (profile.m_password.empty() && !profile.m_anonymous) {
        std::string password;
        bool ok = false;
        if (askPassword) {
            ok = askPassword(profile.m_host, password);
        } else {
            const QString typed = QInputDialog::getText(
                this, QStringLiteral("Enter password..."),
                QStringLiteral("Password for %1:").arg(QString::fromStdString(profile.m_host)),
                QLineEdit::Password, QString(), &ok);
            password = typed.toStdString();
        }
        if (!ok)
            return;
        profile.m_password = password; // for this connection only
    }
    // Any old client is released before the view is cleared and m_profile replaced. The new client
    // is given m_profile's address, so that member holds this site for as long as the client runs.
    if (m_client)
        m_client->Release();
    m_listing.clear();
    m_list->clear();
    m_directory.clear();
    m_profile = profile;
    std::weak_ptr<int> alive = m_alive;
    QPointer<CFtpBrowseDialog> self(this);
    // The callback only queues the message to the dialog's thread. There it runs only while the
    // QPointer still sees the dialog and the alive token, reset in the destructor, still exists.
    m_client = CFtpClient::Create(&m_profile, [self, alive](std::uint32_t message, std::int64_t value, std::uintptr_t) {
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, alive, message, value] {
                if (alive.lock() && self)
                    self->onMessage(message, value);
            },
            Qt::QueuedConnection);
    });
    // Preferences are applied before Connect so that the connection uses them.
    ApplyFtpPreferences(*m_client, m_preferences);
    m_client->Connect();
}

void CFtpBrowseDialog::openProfiles()
{
    CFtpProfilesDialog dialog(m_profiles, m_preferences.ftpAnonymousPassword, m_prompts, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // On OK the edited tree replaces this dialog's tree and is saved. A site chosen in the
    // profiles dialog moves to the top of the list and is connected.
    m_profiles = dialog.tree();
    m_profiles.SaveToRegistry();
    if (!dialog.connectPath().empty())
        connectTo(dialog.connectPath());
}

// ---- the client's messages

void CFtpBrowseDialog::onMessage(std::uint32_t message, std::int64_t value)
{
    // Each message is handled here first and then re-emitted as clientMessage. A socket error
    // clears the view as a dropped connection.
    if (message == WM_FTP_STATE)
        onState(static_cast<int>(value));
    else if (message == WM_FTP_ERROR)
        failed(strprintf("FTP Error:\n'%s'", FtpErrorText(static_cast<int>(value)).c_str()), true);
    Q_EMIT clientMessage(message, value);
}

void CFtpBrowseDialog::onState(int state)
{
    // The client's error text is read once. The failure branches below quote it and return before
    // the status table.
    const std::string error = m_client ? m_client->ErrorText() : std::string();
    switch (state) {
    case FTP_STATE_NO_CONNECTION:
        // Failing to connect or to log in clears the view. The failures further down only tell the
        // user and keep the connection.
        failed(strprintf("Cannot find site '%s'.  Reply was...\n%s", m_profile.m_host.c_str(), error.c_str()), true);
        return;
    case FTP_STATE_LOGIN_FAILED:
        failed(strprintf("Login to '%s' failed (user '%s').  Reply was...\n%s", m_profile.m_host.c_str(),
                         m_profile.m_user.c_str(), error.c_str()),
               true);
        return;
    case FTP_STATE_CWD_FAILED:
        // m_askedDirectory names the folder that was asked for, which is ".." after goUp.
        tell(strprintf("Cannot change to directory '%s'\nReply was '%s'", m_askedDirectory.c_str(), error.c_str()));
        return;
    case FTP_STATE_SITE_FAILED:
        tell("Couldn't set permissions");
        return;
    case FTP_STATE_MKDIR_FAILED:
        tell("Couldn't create directory");
        return;
    case FTP_STATE_RENAME_FAILED:
    case FTP_STATE_DELETE_FAILED:
        tell(error);
        return;
    default:
        break;
    }
    // Several states share a text, and a state that is not listed leaves the status line as it
    // was.
    static const std::pair<int, const char *> kStatus[] = {
        {0, "Not connected"},
        {FTP_STATE_CLOSED, "Not connected"},
        {FTP_STATE_LOOKUP, "Finding FTP site..."},
        {FTP_STATE_CONNECTING, "Connecting..."},
        {FTP_STATE_LOGGED_IN, "Connected"},
        {FTP_STATE_DIRECTORY, "Connected"},
        {FTP_STATE_LISTED, "Connected"},
        {FTP_STATE_LOGGING_IN, "Logging in..."},
        {FTP_STATE_PWD, "Changing directory..."},
        {FTP_STATE_LISTING, "Getting directory list..."},
        {FTP_STATE_CLOSING, "Closing..."},
    };
    for (const auto &[code, text] : kStatus)
        if (code == state)
            m_status->setText(QString::fromLatin1(text));
    switch (state) {
    case FTP_STATE_LOGGED_IN:
        m_caption->setText(QString::fromStdString(m_profile.m_host));
        m_fileName->setFocus();
        break;
    case FTP_STATE_DIRECTORY: {
        // A directory the client reports is added to the combo once and then selected, so the
        // combo keeps the folders visited. m_directory is what accept() and Properties use.
        m_directory = m_client->CurrentDirectory();
        const QString directory = QString::fromStdString(m_directory);
        int index = m_directoryCombo->findText(directory);
        if (index < 0) {
            m_directoryCombo->addItem(directory);
            index = m_directoryCombo->count() - 1;
        }
        m_directoryCombo->setCurrentIndex(index);
        break;
    }
    case FTP_STATE_LISTED:
        // The listing moves out of the client into m_listing, which the list rows index.
        m_listing = m_client->TakeListing();
        refill();
        break;
    case FTP_STATE_CLOSED:
        m_caption->clear();
        break;
    // Once a connect or a directory change has ended, the listing of the current folder is asked
    // for. Its arrival (LISTED) fills the list.
    case FTP_STATE_CONNECT_ENDED:
    case FTP_STATE_CWD_ENDED:
        if (isConnected())
            m_client->List();
        break;
    default:
        break;
    }
}

void CFtpBrowseDialog::failed(const std::string &text, bool dropConnection)
{
    // Only a dropped connection clears the view. The client itself is released by done() or by the
    // next connect.
    if (dropConnection) {
        m_listing.clear();
        m_list->clear();
        m_directoryCombo->clear();
        m_fileName->clear();
        m_caption->clear();
        m_status->setText(QStringLiteral("Not connected"));
    }
    tell(text);
}

// ---- the list

std::string CFtpBrowseDialog::currentPattern() const
{
    // A wildcard typed into the name field (set by accept) wins over the filter box until another
    // filter is chosen.
    if (!m_pattern.empty())
        return m_pattern;
    return m_filterCombo->currentData().toString().toStdString();
}

const CFtpFileInfo *CFtpBrowseDialog::entryOf(const QTreeWidgetItem *item) const
{
    if (!item)
        return nullptr;
    // Rows carry their listing index because sorting reorders them. An index past the end of the
    // listing gives null.
    const std::size_t index = item->data(0, kIndexRole).toULongLong();
    return index < m_listing.size() ? &m_listing[index] : nullptr;
}

void CFtpBrowseDialog::refill()
{
    // m_refilling keeps onItemRenamed from taking the setText calls below as renames. Sorting
    // stays off while rows go in, so they are sorted once at the end.
    m_refilling = true;
    m_list->setSortingEnabled(false);
    m_list->clear();
    const std::string pattern = currentPattern();
    for (std::size_t i = 0; i < m_listing.size(); ++i) {
        const CFtpFileInfo &entry = m_listing[i];
        const std::string name = entry.OwnName();
        // "." and ".." never show, and with hide-dots set neither does any name starting with a
        // dot. Directories skip the pattern, so folders stay reachable under any filter.
        if (name == "." || name == ".." || (m_profile.m_hideDots && !name.empty() && name.front() == '.'))
            continue;
        if (!entry.m_directory && !MatchesFtpFilter(name, pattern))
            continue;
        auto *item = new QTreeWidgetItem(m_list);
        // Directories show in brackets, so a folder "src" appears as "[src]"; onItemRenamed strips
        // the brackets again.
        item->setText(0, QString::fromStdString(entry.m_directory ? "[" + entry.m_name + "]" : entry.m_name));
        item->setData(0, kIndexRole, static_cast<qulonglong>(i));
        if (!entry.m_directory) {
            item->setText(1, QString::number(entry.m_size));
            item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        }
        // A negative time means the listing gave none, and the date column stays blank.
        if (entry.m_time >= 0)
            item->setText(2, QLocale().toString(QDateTime::fromSecsSinceEpoch(entry.m_time), QLocale::ShortFormat));
        item->setText(3, QString::fromStdString(entry.m_permissions));
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    m_list->setSortingEnabled(true);
    m_refilling = false;
}

void CFtpBrowseDialog::onSelectionChanged()
{
    std::vector<std::string> names;
    for (QTreeWidgetItem *item : m_list->selectedItems())
        if (const CFtpFileInfo *entry = entryOf(item); entry && !entry->m_directory)
            names.push_back(entry->OwnName());
    // Only files go into the name field, joined by JoinFtpFileNames. A selection of directories
    // alone leaves the field as it was.
    if (!names.empty())
        m_fileName->setText(QString::fromStdString(JoinFtpFileNames(names)));
}

void CFtpBrowseDialog::onItemActivated(QTreeWidgetItem *item)
{
    const CFtpFileInfo *entry = entryOf(item);
    if (!entry)
        return;
    // Links are entered like directories rather than opened.
    if (entry->m_directory || entry->m_link)
        changeDirectory(entry->OwnName());
    else {
        m_fileName->setText(QString::fromStdString(entry->OwnName()));
        accept();
    }
}

void CFtpBrowseDialog::onItemRenamed(QTreeWidgetItem *item, int column)
{
    // Ignores the item changes refill makes, edits to other columns, and any edit while
    // disconnected.
    if (m_refilling || column != 0 || !isConnected())
        return;
    const CFtpFileInfo *entry = entryOf(item);
    if (!entry)
        return;
    std::string to = item->text(0).toStdString();
    // A bracketed directory name loses its brackets, so editing "[src]" to "[lib]" asks to rename
    // src to lib.
    if (entry->m_directory && to.size() >= 2 && to.front() == '[' && to.back() == ']')
        to = to.substr(1, to.size() - 2);
    // An empty or unchanged name sends nothing.
    if (to.empty() || to == entry->OwnName())
        return;
    m_client->Rename(entry->OwnName(), to);
}

// ---- buttons

void CFtpBrowseDialog::changeDirectory(const std::string &path)
{
    // Empty paths and the folder already shown are ignored. The asked path is kept so that a
    // failure message can name it.
    if (!isConnected() || path.empty() || path == m_directory)
        return;
    m_askedDirectory = path;
    m_client->ChangeDirectory(path);
}

void CFtpBrowseDialog::goUp()
{
    if (!isConnected())
        return;
    // The client is given an empty path here, which changeDirectory itself would drop; ".." is
    // recorded for the failure message.
    m_askedDirectory = "..";
    m_client->ChangeDirectory({});
}

void CFtpBrowseDialog::makeDirectory()
{
    if (isConnected())
        m_client->MakeDirectory(NewFtpDirectoryName(m_listing));
}

void CFtpBrowseDialog::deleteSelected()
{
    if (!isConnected())
        return;
    // Selected rows are split into directories and files. One question covers them all, and
    // nothing is sent unless it is answered yes.
    std::vector<std::string> directories, files;
    for (QTreeWidgetItem *item : m_list->selectedItems())
        if (const CFtpFileInfo *entry = entryOf(item))
            (entry->m_directory ? directories : files).push_back(entry->OwnName());
    if (directories.empty() && files.empty())
        return;
    if (ask(FtpDeleteQuestion(directories, files)))
        m_client->Delete(directories, files);
}

void CFtpBrowseDialog::showProperties()
{
    const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
    // Only the first selected row is shown.
    const CFtpFileInfo *entry = selected.isEmpty() ? nullptr : entryOf(selected.front());
    if (!entry || !isConnected())
        return;
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Properties"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Name:"), new QLabel(QString::fromStdString(entry->OwnName()), &dialog));
    form->addRow(QStringLiteral("Host:"), new QLabel(QString::fromStdString(m_profile.m_host), &dialog));
    form->addRow(QStringLiteral("Directory:"), new QLabel(QString::fromStdString(m_directory), &dialog));
    form->addRow(QStringLiteral("Size:"), new QLabel(QString::number(entry->m_size) + QStringLiteral(" bytes"), &dialog));
    form->addRow(QStringLiteral("Date:"),
                 new QLabel(entry->m_time >= 0
                                ? QLocale().toString(QDateTime::fromSecsSinceEpoch(entry->m_time), QLocale::LongFormat)
                                : QString(),
                            &dialog));
    form->addRow(QStringLiteral("Owner:"), new QLabel(QString::fromStdString(entry->m_owner), &dialog));
    form->addRow(QStringLiteral("Group:"), new QLabel(QString::fromStdString(entry->m_group), &dialog));
    form->addRow(QStringLiteral("Permissions:"),
                 new QLabel(QString::fromStdString(entry->m_permissions), &dialog));
    auto *grid = new QGridLayout;
    const char *who[] = {"Owner", "Group", "Everyone"};
    const char *what[] = {"Read", "Write", "Execute"};
    QCheckBox *bits[9];
    for (int c = 0; c < 3; ++c)
        grid->addWidget(new QLabel(QString::fromLatin1(what[c]), &dialog), 0, c + 1);
    for (int r = 0; r < 3; ++r) {
        grid->addWidget(new QLabel(QString::fromLatin1(who[r]), &dialog), r + 1, 0);
        for (int c = 0; c < 3; ++c) {
            bits[r * 3 + c] = new QCheckBox(&dialog);
            grid->addWidget(bits[r * 3 + c], r + 1, c + 1);
        }
    }
    auto *mode = new QLineEdit(&dialog);
    const int original = FtpPermissionMode(entry->m_permissions);
    // Box i stands for bit 0400 >> i, so row r, column c is bit 0400 >> (3r + c). For example,
    // 0754 checks all three owner boxes, group read and execute, and everyone read.
    auto showMode = [&](int value) {
        for (int i = 0; i < 9; ++i)
            bits[i]->setChecked(value & (0400 >> i));
        mode->setText(QString::number(value, 8));
    };
    showMode(original);
    // Each tick rebuilds the octal value from all nine boxes and writes it to the mode field.
    for (QCheckBox *box : bits)
        connect(box, &QCheckBox::toggled, &dialog, [&] {
            int value = 0;
            for (int i = 0; i < 9; ++i)
                value |= bits[i]->isChecked() ? (0400 >> i) : 0;
            mode->setText(QString::number(value, 8));
        });
    connect(mode, &QLineEdit::textEdited, &dialog, [&](const QString &text) {
        bool ok = false;
        const int value = text.toInt(&ok, 8);
        // Typed text moves the boxes only when it parses as octal in 0..0777. The blocker keeps
        // each box's toggled signal from rewriting the field the user is typing in.
        if (ok && value >= 0 && value <= 0777)
            for (int i = 0; i < 9; ++i) {
                const QSignalBlocker block(bits[i]);
                bits[i]->setChecked(value & (0400 >> i));
            }
    });
    form->addRow(QStringLiteral("Mode:"), mode);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    // The name is copied before exec, whose event loop can handle a queued client message that
    // replaces m_listing and the entry with it.
    const std::string name = entry->OwnName();
    if (dialog.exec() != QDialog::Accepted || !isConnected())
        return;
    bool ok = false;
    const int chosen = mode->text().toInt(&ok, 8);
    // Only a parsed value that differs from the mode read from the listing is sent, and values up
    // to 07777 pass here. For example, 644 on "a.txt" gives Site the argument "chmod 644 a.txt".
    if (ok && chosen != original && chosen >= 0 && chosen <= 07777)
        m_client->Site(strprintf("chmod %o %s", static_cast<unsigned>(chosen), name.c_str()));
}

// ---- OK

bool CFtpBrowseDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the directory field changes to the folder typed there.
    if (watched == m_directoryCombo->lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Returning true consumes the key so that no other handler sees this Enter.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            changeDirectory(m_directoryCombo->currentText().toStdString());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CFtpBrowseDialog::accept()
{
    const std::string text = m_fileName->text().toStdString();
    // An empty or all-space name means acting on the list's current row, but only while the list
    // has focus.
    if (text.find_first_not_of(' ') == std::string::npos) {
        // With the focus in the list: a directory is entered, a file accepted.
        QTreeWidgetItem *item = m_list->currentItem();
        const CFtpFileInfo *entry = m_list->hasFocus() ? entryOf(item) : nullptr;
        if (!entry)
            return;
        if (entry->m_directory || entry->m_link) {
            changeDirectory(entry->OwnName());
            return;
        }
        m_fileName->setText(QString::fromStdString(entry->OwnName()));
        // The row's name goes into the field and accept runs again, this time taking the non-blank
        // path below.
        accept();
        return;
    }
    // A name containing ? or * is a filter, not a file: it narrows the list and the dialog stays
    // open.
    if (text.find_first_of("?*") != std::string::npos) {
        m_pattern = text;
        refill();
        return;
    }
    // A name is refused only when there is neither a connection nor a directory left from an
    // earlier one.
    if (!isConnected() && m_directory.empty()) {
        tell("Connect to a site first");
        return;
    }
    CFtpFileList chosen;
    std::vector<std::string> missing;
    bool firstExists = false;
    // Names found in the listing keep their listing details; other names get a bare entry and are
    // counted as missing. firstExists is set only for the first name, because it is tested while
    // chosen is still empty.
    for (const std::string &name : SplitFtpFileNames(text)) {
        auto it = std::find_if(m_listing.begin(), m_listing.end(),
                               [&](const CFtpFileInfo &e) { return e.OwnName() == name; });
        if (it != m_listing.end()) {
            if (chosen.empty())
                firstExists = true;
            chosen.push_back(*it);
        } else {
            CFtpFileInfo fresh;
            fresh.m_name = name;
            chosen.push_back(fresh);
            missing.push_back(name);
        }
    }
    if (chosen.empty())
        return;
    // Open refuses any missing name. With two missing files the message reads "Files not found..."
    // and lists them separated by commas.
    if (m_mode == Mode::Open && !missing.empty()) {
        std::string names;
        for (const std::string &name : missing)
            names += (names.empty() ? "" : ", ") + name;
        const char *s = missing.size() > 1 ? "s" : "";
        tell(strprintf("File%s not found...\n\n%s\nPlease check the filename%s", s, names.c_str(), s));
        return;
    }
    // For example, the replace question names "'/a.txt'" in the root folder and "'/pub/a.txt'" in
    // "/pub".
    if (m_mode == Mode::Save && firstExists &&
        !ask(strprintf("'%s/%s' already exists.\nDo you want to replace it?",
                       m_directory == "/" ? "" : m_directory.c_str(), chosen.front().OwnName().c_str())))
        return;
    // Save keeps only the first name.
    if (m_mode == Mode::Save)
        chosen.resize(1);
    m_resultDirectory = m_directory;
    // The result directory always ends in "/": "/pub" becomes "/pub/", and an empty directory
    // becomes "/".
    if (m_resultDirectory.empty() || m_resultDirectory.back() != '/')
        m_resultDirectory += '/';
    m_chosen = std::move(chosen);
    QDialog::accept();
}

void CFtpBrowseDialog::done(int result)
{
    // accept, reject and closing all pass through done, so the recent sites and the filter are
    // saved and the client released however the dialog ends.
    saveState();
    if (m_client) {
        m_client->Release();
        m_client.reset();
    }
    QDialog::done(result);
}

void CFtpBrowseDialog::saveState()
{
    CRegKey ftp;
    if (!ftp.Open(HKEY_CURRENT_USER, ftpKeyPath(), KEY_ALL_ACCESS))
        return;
    // Recent is deleted and rewritten so that sites removed from the combo do not remain as old
    // ProfileN values.
    ftp.DeleteSubKey("Recent");
    CRegKey recent;
    if (recent.Open(HKEY_CURRENT_USER, recentKeyPath(), KEY_ALL_ACCESS))
        for (int i = 0; i < m_profileCombo->count(); ++i)
            recent.SetString(strprintf("Profile%d", i), m_profileCombo->itemText(i).toStdString());
    ftp.SetString("Filter", m_filterCombo->currentData().toString().toStdString());
}

} // namespace zephyrum
