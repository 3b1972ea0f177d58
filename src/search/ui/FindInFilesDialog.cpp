/*
 * Builds a modal form that reads the search text, file types and folder from editable combo boxes
 * filled from the CFindSettings histories, plus four option boxes and an optional list of extra
 * folders. The constructor seeds empty histories, fills the boxes and restores the options. The
 * user then edits, browses or toggles the extra panel. accept() writes everything back into the
 * settings and builds m_request, which request() hands out after the dialog closes. Cancel keeps
 * the constructor's additions to the histories but none of the user's edits.
 */
#include "search/ui/FindInFilesDialog.h"

#include "search/FindSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace zephyrum {

namespace {

// Makes the box editable but with NoInsert, so typed text is never added to the list by the box
// itself; the histories grow only through AddToHistory. The first entry is selected when there is
// one, otherwise the edit stays empty.
void fill(QComboBox *box, const std::vector<std::string> &history)
{
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string &entry : history)
        box->addItem(QString::fromStdString(entry));
    if (box->count() > 0)
        box->setCurrentIndex(0);
}

std::string textOf(const QComboBox *box)
{
    return box->currentText().toStdString();
}

// Drops every trailing '/', but the size check keeps a lone "/" intact; "/src//" becomes "/src".
// Used to give the folder picker its start path.
QString withoutTrailingSlash(QString folder)
{
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

} // namespace

CFindInFilesDlg::CFindInFilesDlg(CFindSettings &settings, const std::string &initialText,
                                 const std::vector<std::string> &fileTypes, const std::string &defaultFolder,
                                 std::function<void()> help, QWidget *parent)
    : QDialog(parent), m_settings(settings)
{
    setWindowTitle(QStringLiteral("Find text in files..."));
    // Added before the boxes are filled, so the caller's text is in the list the find box is
    // filled from.
    if (!initialText.empty())
        AddToHistory(settings.findHistory, initialText);
    // The caller's file types seed the history only while it is empty, capped at kHistoryMax
    // entries; once it holds entries they are kept as they are.
    if (settings.fileTypeHistory.empty()) {
        for (const std::string &types : fileTypes)
            settings.fileTypeHistory.push_back(types);
        if (settings.fileTypeHistory.size() > kHistoryMax)
            settings.fileTypeHistory.resize(kHistoryMax);
    }
    // An empty defaultFolder is not stored, which leaves the folder box blank on a first run.
    if (settings.folderHistory.empty() && !defaultFolder.empty())
        settings.folderHistory.push_back(defaultFolder);

    m_find = new QComboBox(this);
    m_types = new QComboBox(this);
    m_folder = new QComboBox(this);
    fill(m_find, settings.findHistory);
    fill(m_types, settings.fileTypeHistory);
    fill(m_folder, settings.folderHistory);
    for (QComboBox *box : {m_find, m_types, m_folder})
    {
        box->setMinimumContentsLength(40);
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    }

    auto *browse = new QPushButton(QStringLiteral("..."), this);
    browse->setMaximumWidth(40);
    connect(browse, &QPushButton::clicked, this, &CFindInFilesDlg::browseFolder);
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(browse);

    auto *form = new QFormLayout;
    // Builds a label whose &-mnemonic moves the focus to the given box through setBuddy.
    auto label = [this](const char *text, QWidget *buddy) {
        auto *l = new QLabel(QString::fromUtf8(text), this);
        l->setBuddy(buddy);
        return l;
    };
    form->addRow(label("Fi&nd what:", m_find), m_find);
    form->addRow(label("&In files:", m_types), m_types);
    form->addRow(label("In f&older:", m_folder), folderRow);

    m_matchCase = new QCheckBox(QStringLiteral("Match &case"), this);
    m_wholeWord = new QCheckBox(QStringLiteral("&Whole words"), this);
    m_regex = new QCheckBox(QStringLiteral("Regular e&xpression"), this);
    m_subfolders = new QCheckBox(QStringLiteral("Look in &sub-folders"), this);
    m_matchCase->setChecked(settings.matchCase);
    m_wholeWord->setChecked(settings.wholeWord);
    m_regex->setChecked(settings.regex);
    m_subfolders->setChecked(settings.subfolders);
    // Whole words is greyed out for as long as regular expressions are on; accept() also drops it
    // from the request in that mode.
    m_wholeWord->setEnabled(!settings.regex);
    connect(m_regex, &QCheckBox::toggled, this, [this](bool on) { m_wholeWord->setEnabled(!on); });

    m_extraBox = new QWidget(this);
    m_extra = new QListWidget(m_extraBox);
    // Extra folders can be edited in place; accept() reads their text back as typed.
    for (const std::string &folder : settings.addFolderHistory) {
        auto *item = new QListWidgetItem(QString::fromStdString(folder), m_extra);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    auto *addButton = new QPushButton(QStringLiteral("Add"), m_extraBox);
    auto *browseExtra = new QPushButton(QStringLiteral("..."), m_extraBox);
    auto *removeButton = new QPushButton(QStringLiteral("Remove"), m_extraBox);
    connect(addButton, &QPushButton::clicked, this, &CFindInFilesDlg::addExtraFolder);
    connect(browseExtra, &QPushButton::clicked, this, &CFindInFilesDlg::browseExtraFolder);
    // Deleting the selected item removes it from the list; with nothing selected currentItem() is
    // null, and deleting null does nothing.
    connect(removeButton, &QPushButton::clicked, this, [this] { delete m_extra->currentItem(); });
    auto *extraButtons = new QVBoxLayout;
    extraButtons->addWidget(addButton);
    extraButtons->addWidget(browseExtra);
    extraButtons->addWidget(removeButton);
    extraButtons->addStretch();
    auto *extraLayout = new QVBoxLayout(m_extraBox);
    extraLayout->setContentsMargins(0, 0, 0, 0);
    auto *extraLabel = new QLabel(QStringLiteral("&Additional folders:"), m_extraBox);
    extraLabel->setBuddy(m_extra);
    extraLayout->addWidget(extraLabel);
    auto *extraRow = new QHBoxLayout;
    extraRow->addWidget(m_extra, 1);
    extraRow->addLayout(extraButtons);
    extraLayout->addLayout(extraRow);

    auto *buttons = new QDialogButtonBox(Qt::Vertical, this);
    auto *findButton = buttons->addButton(QStringLiteral("&Find"), QDialogButtonBox::AcceptRole);
    findButton->setDefault(true);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    auto *helpButton = buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    m_more = buttons->addButton(QStringLiteral("&More >>"), QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The help callback defaults to empty, and calling an empty std::function throws, hence the
    // check.
    connect(helpButton, &QPushButton::clicked, this, [help] {
        if (help)
            help();
    });
    // Toggles the panel through m_extraShown, the flag accept() reads, rather than through the
    // widget's visibility.
    connect(m_more, &QPushButton::clicked, this, [this] { showExtra(!m_extraShown); });

    auto *options = new QVBoxLayout;
    for (QCheckBox *box : {m_matchCase, m_wholeWord, m_regex, m_subfolders})
        options->addWidget(box);
    auto *left = new QVBoxLayout;
    left->addLayout(form);
    left->addLayout(options);
    left->addWidget(m_extraBox);
    auto *top = new QHBoxLayout(this);
    top->addLayout(left, 1);
    top->addWidget(buttons);
    top->setSizeConstraint(QLayout::SetFixedSize); // the dialog shrinks and grows with "&More >>"
    // Restores whether the panel was open after the last accepted search; this also sets the
    // button's More or Less text.
    showExtra(settings.addFolders);
    m_find->setFocus();
    // With the whole text selected, typing replaces the prefilled entry.
    m_find->lineEdit()->selectAll();
}

void CFindInFilesDlg::showExtra(bool show)
{
    m_extraShown = show;
    m_extraBox->setVisible(show);
    m_more->setText(show ? QStringLiteral("<< &Less") : QStringLiteral("&More >>"));
}

void CFindInFilesDlg::browseFolder()
{
    // The picker starts from the current folder text without trailing slashes; an empty result
    // means the user cancelled, and nothing changes.
    const QString start = withoutTrailingSlash(m_folder->currentText());
    const QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("Additional folder"), start);
    if (chosen.isEmpty())
        return;
    // The chosen folder goes to the top of the box and becomes current; it reaches the history
    // only through accept().
    m_folder->insertItem(0, chosen);
    m_folder->setCurrentIndex(0);
}

void CFindInFilesDlg::addExtraFolder()
{
    // Appends an empty editable row and opens its editor at once, so the user types the path
    // straight into it.
    auto *item = new QListWidgetItem(QString(), m_extra);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    m_extra->setCurrentItem(item);
    m_extra->editItem(item);
}

void CFindInFilesDlg::browseExtraFolder()
{
    QListWidgetItem *item = m_extra->currentItem();
    // Starts from the selected row's folder, or without a selection from the main folder box. The
    // chosen folder replaces the selected row's text; with no row selected a new row is appended.
    const QString start = item ? withoutTrailingSlash(item->text()) : m_folder->currentText();
    const QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("Additional search folder"), start);
    if (chosen.isEmpty())
        return;
    if (!item) {
        item = new QListWidgetItem(m_extra);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    item->setText(chosen);
}

void CFindInFilesDlg::accept()
{
    const std::string text = textOf(m_find);
    // Returns without closing, so the dialog stays open and nothing is stored.
    if (text.empty())
        return; // nothing to look for
    // The histories and options are saved first, and the request below then copies the options
    // from m_settings.
    AddToHistory(m_settings.findHistory, text);
    AddToHistory(m_settings.fileTypeHistory, textOf(m_types));
    AddToHistory(m_settings.folderHistory, textOf(m_folder));
    m_settings.matchCase = m_matchCase->isChecked();
    m_settings.wholeWord = m_wholeWord->isChecked();
    m_settings.regex = m_regex->isChecked();
    m_settings.subfolders = m_subfolders->isChecked();
    // Saves whether the panel was open; every row of the folder list, empty ones included, is
    // saved either way.
    m_settings.addFolders = m_extraShown;
    m_settings.addFolderHistory.clear();
    for (int i = 0; i < m_extra->count(); ++i)
        m_settings.addFolderHistory.push_back(m_extra->item(i)->text().toStdString());

    // Reset so that no folder or file spec from an earlier accept() remains.
    m_request = FindInFilesRequest();
    m_request.findText = text;
    m_request.matchCase = m_settings.matchCase;
    // Whole words is dropped in regex mode, even if its box was checked before regex was turned
    // on.
    m_request.wholeWord = m_settings.wholeWord && !m_settings.regex;
    m_request.regex = m_settings.regex;
    m_request.subfolders = m_settings.subfolders;
    m_request.fileSpecs = splitFileSpecs(textOf(m_types));
    // The main folder always comes first; the extra folders follow only while the panel is shown,
    // so hiding the panel keeps the list but leaves it out of the search.
    m_request.folders.push_back(textOf(m_folder));
    if (m_extraShown) {
        for (const std::string &folder : m_settings.addFolderHistory)
            m_request.folders.push_back(folder);
    }
    QDialog::accept();
}

} // namespace zephyrum
