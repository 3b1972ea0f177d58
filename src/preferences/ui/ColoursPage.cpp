/*
 * A preferences page for syntax colouring. It works on private copies of the colour items and the
 * scheme list: load() copies them in from CPreferences, the handlers edit only the copies, and
 * store() writes them back. The list row chosen sets m_item. showItem() pushes that item into the
 * pickers, check boxes and sample, and takeControls() pulls the controls back into it. m_modified
 * records edits made since the items last matched a scheme. m_filling stops scheme-box changes
 * made in code from loading a scheme over the edited items. updateButtons() runs after every
 * change that can affect Save or Delete.
 */
#include "preferences/ui/ColoursPage.h"

#include "controls/ColourPicker.h"
#include "document/UserPrompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace zephyrum {

CPrefsColoursPage::CPrefsColoursPage(CUserPrompts &prompts, QWidget *parent)
    : QWidget(parent)
    , m_prompts(prompts)
    , m_useSyntax(new QCheckBox(tr("&Use syntax colouring"), this))
    , m_schemeBox(new QComboBox(this))
    , m_name(new QLineEdit(this))
    , m_save(new QPushButton(tr("Sa&ve scheme"), this))
    , m_delete(new QPushButton(tr("&Delete scheme"), this))
    , m_list(new QListWidget(this))
    , m_foreground(new CColourPicker(this))
    , m_background(new CColourPicker(this))
    , m_bold(new QCheckBox(tr("&Bold"), this))
    , m_italics(new QCheckBox(tr("&Italics"), this))
    , m_underline(new QCheckBox(tr("U&nderline"), this))
    , m_defaultBackground(new QPushButton(tr("Default bac&kground"), this))
    , m_sample(new QLabel(tr("AaBbYyZz 0123"), this))
{
    m_useSyntax->setObjectName(QStringLiteral("UseSyntax"));
    m_schemeBox->setObjectName(QStringLiteral("Schemes"));
    m_name->setObjectName(QStringLiteral("SchemeName"));
    // List rows are added in item order, so a row number is also an index into m_items.
    for (int i = 0; i < COLOUR_ITEM_COUNT; ++i)
        m_list->addItem(QString::fromUtf8(ColourItemName(i)));
    m_sample->setAlignment(Qt::AlignCenter);
    // A QLabel paints its Window palette colour only with auto-fill on, so without it the sample
    // would never show the item's background.
    m_sample->setAutoFillBackground(true);
    m_sample->setMinimumHeight(40);
    m_sample->setFrameShape(QFrame::StyledPanel);

    auto *schemeGroup = new QGroupBox(tr("Scheme"), this);
    auto *schemeGrid = new QGridLayout(schemeGroup);
    schemeGrid->addWidget(m_schemeBox, 0, 0);
    schemeGrid->addWidget(m_delete, 0, 1);
    schemeGrid->addWidget(m_name, 1, 0);
    schemeGrid->addWidget(m_save, 1, 1);

    auto *itemGrid = new QGridLayout;
    auto *fgLabel = new QLabel(tr("&Foreground:"), this);
    fgLabel->setBuddy(m_foreground);
    auto *bgLabel = new QLabel(tr("Bac&kground:"), this);
    bgLabel->setBuddy(m_background);
    itemGrid->addWidget(fgLabel, 0, 0);
    itemGrid->addWidget(m_foreground, 0, 1);
    itemGrid->addWidget(bgLabel, 1, 0);
    itemGrid->addWidget(m_background, 1, 1);
    itemGrid->addWidget(m_bold, 2, 0, 1, 2);
    itemGrid->addWidget(m_italics, 3, 0, 1, 2);
    itemGrid->addWidget(m_underline, 4, 0, 1, 2);
    itemGrid->addWidget(m_defaultBackground, 5, 0, 1, 2);
    itemGrid->setRowStretch(6, 1);
    auto *items = new QHBoxLayout;
    items->addWidget(m_list, 1);
    items->addLayout(itemGrid);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_useSyntax);
    column->addWidget(schemeGroup);
    column->addLayout(items, 1);
    column->addWidget(m_sample);

    connect(m_useSyntax, &QCheckBox::toggled, this, [this](bool on) {
        // Only direct children are switched, and every other widget sits inside one of them.
        // Children of a disabled widget are disabled too.
        for (QWidget *w : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (w != m_useSyntax)
                w->setEnabled(on);
        // Save and Delete also depend on the check box, so turning it on re-runs their own
        // conditions rather than leaving them simply enabled.
        if (on)
            updateButtons();
    });
    connect(m_schemeBox, &QComboBox::currentIndexChanged, this, [this](int) {
        // Changes made by fillSchemeBox() and chooseScheme() are flagged and skipped. Without
        // this, refilling the box would overwrite the edited items with a scheme.
        if (!m_filling)
            chooseScheme(m_schemeBox->currentText());
    });
    connect(m_name, &QLineEdit::textChanged, this, [this] { updateButtons(); });
    connect(m_save, &QPushButton::clicked, this, [this] { saveScheme(m_name->text()); });
    connect(m_delete, &QPushButton::clicked, this, [this] { deleteSelectedScheme(); });
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        // A negative row means no current row, which is not a valid item index.
        if (row >= 0) {
            m_item = row;
            showItem();
        }
    });
    for (CColourPicker *picker : {m_foreground, m_background})
        connect(picker, &CColourPicker::endedOk, this, [this] { takeControls(); });
    for (QCheckBox *box : {m_bold, m_italics, m_underline})
        connect(box, &QCheckBox::clicked, this, [this] { takeControls(); });
    connect(m_defaultBackground, &QPushButton::clicked, this, [this] { setDefaultBackground(); });
}

QString CPrefsColoursPage::selectedScheme() const
{
    // An index of -1 means no scheme is chosen. This happens after a delete or when the saved
    // current scheme no longer exists.
    return m_schemeBox->currentIndex() >= 0 ? m_schemeBox->currentText() : QString();
}

void CPrefsColoursPage::load(const CPreferences &prefs)
{
    // The copies must be in place before the check box toggles, because the toggled handler calls
    // updateButtons(), which looks up the schemes.
    m_items = prefs.colours;
    m_schemes = prefs.schemes;
    m_modified = false;
    m_useSyntax->setChecked(!prefs.useSyntax); // so that toggled runs either way
    m_useSyntax->setChecked(prefs.useSyntax);
    const QString current = QString::fromStdString(prefs.currentScheme);
    // A current scheme that is no longer in the list leaves the box with no selection rather than
    // a wrong one.
    fillSchemeBox(m_schemes.Find(prefs.currentScheme) ? current : QString());
    m_name->setText(selectedScheme());
    m_list->setCurrentRow(0);
    // Called directly because setCurrentRow(0) emits nothing when row 0 is already current.
    showItem();
    updateButtons();
}

void CPrefsColoursPage::store(CPreferences &prefs) const
{
    prefs.useSyntax = m_useSyntax->isChecked();
    prefs.colours = m_items;
    prefs.schemes = m_schemes;
    // Edited colours no longer match any scheme, so no scheme name is recorded for them.
    prefs.currentScheme = m_modified ? std::string() : selectedScheme().toStdString();
}

void CPrefsColoursPage::fillSchemeBox(const QString &select)
{
    m_filling = true;
    // clear() and addItem() both emit currentIndexChanged, which m_filling silences.
    m_schemeBox->clear();
    for (const ColourScheme &s : m_schemes.List())
        m_schemeBox->addItem(QString::fromStdString(s.name));
    // MatchFixedString matches without regard to case. A name that is not found gives -1, the same
    // as an empty one, so nothing is selected.
    m_schemeBox->setCurrentIndex(select.isEmpty() ? -1 : m_schemeBox->findText(select, Qt::MatchFixedString));
    m_filling = false;
}

void CPrefsColoursPage::chooseScheme(const QString &name)
{
    const ColourScheme *scheme = m_schemes.Find(name.toStdString());
    // An unknown name leaves the items, box and name field as they were.
    if (!scheme)
        return;
    m_items = scheme->items;
    m_modified = false;
    // The box is only moved when it isn't already on the scheme, and it is moved under m_filling
    // so that this call does not re-enter chooseScheme().
    if (m_schemeBox->currentText() != name) {
        m_filling = true;
        m_schemeBox->setCurrentIndex(m_schemeBox->findText(name, Qt::MatchFixedString));
        m_filling = false;
    }
    // The field takes the stored spelling. For example, choosing "dark" for a scheme saved as
    // "Dark" shows "Dark".
    m_name->setText(QString::fromStdString(scheme->name));
    showItem();
    updateButtons();
}

bool CPrefsColoursPage::saveScheme(const QString &name)
{
    std::string error;
    // The name is trimmed before saving, so "  Dark " is saved and then selected as "Dark". On
    // failure, the scheme list's error text is shown and focus returns to the name field.
    if (!m_schemes.Save(name.trimmed().toStdString(), m_items, &error)) {
        m_prompts.message(error);
        m_name->setFocus();
        return false;
    }
    // The items now equal the saved scheme, so they count as unmodified.
    m_modified = false;
    fillSchemeBox(name.trimmed());
    updateButtons();
    return true;
}

bool CPrefsColoursPage::deleteSelectedScheme()
{
    const QString name = selectedScheme();
    const ColourScheme *scheme = m_schemes.Find(name.toStdString());
    // Returns false when no scheme is chosen, the name is unknown, or the scheme is built in; the
    // last case matches Delete being disabled.
    if (!scheme || scheme->builtIn)
        return false;
    if (!m_prompts.askYesNo(tr("Do you really want to delete scheme '%1'?").arg(name).toStdString()))
        return false;
    m_schemes.Delete(name.toStdString());
    // The box is left with no selection. The edited items stay as they were, so the colours on
    // screen do not change.
    fillSchemeBox(QString());
    updateButtons();
    return true;
}

void CPrefsColoursPage::setDefaultBackground()
{
    const std::string question = tr("This will set the background colour of all the\ncolour items to the current "
                                    "background colour\n\nSet the default background colour?")
                                     .toStdString();
    if (!m_prompts.askYesNo(question, true))
        return;
    // The colour taken is the one in the background picker now, which may not yet have been stored
    // into the current item.
    SetDefaultBackground(m_items, m_background->colour());
    // The items are marked as changed without checking whether any background actually differed.
    m_modified = true;
    showItem();
    updateButtons();
}

void CPrefsColoursPage::selectItem(int index)
{
    // Goes through currentRowChanged, so m_item and the display follow as they would after a
    // click.
    m_list->setCurrentRow(index);
}

void CPrefsColoursPage::setItemColours(ColourRef foreground, ColourRef background)
{
    m_foreground->setColour(foreground);
    m_background->setColour(background);
    // Works as if the user had picked both colours: the item is updated and the page is marked
    // modified if anything changed.
    takeControls();
}

void CPrefsColoursPage::showItem()
{
    const ColourItem &item = m_items[static_cast<size_t>(m_item)];
    m_foreground->setColour(item.foreground);
    m_background->setColour(item.background);
    m_bold->setChecked(item.bold != 0);
    m_italics->setChecked(item.italics != 0);
    m_underline->setChecked(item.underline != 0);
    // The sample in the item's colours, the special values as the system draws them.
    SystemPalette system;
    // The page's palette supplies the system colours, so special colour values in the item resolve
    // to what this platform draws.
    const QPalette app = palette();
    system.windowText = fromQColor(app.color(QPalette::Text));
    system.window = fromQColor(app.color(QPalette::Base));
    system.highlightText = fromQColor(app.color(QPalette::HighlightedText));
    system.highlight = fromQColor(app.color(QPalette::Highlight));
    const ResolvedColour shown = ScreenColour(m_items, m_item, system);
    QPalette samplePalette = m_sample->palette();
    samplePalette.setColor(QPalette::WindowText, toQColor(shown.foreground));
    samplePalette.setColor(QPalette::Window, toQColor(shown.background));
    m_sample->setPalette(samplePalette);
    QFont f = m_sample->font();
    f.setBold(shown.bold);
    f.setItalic(shown.italics);
    f.setUnderline(shown.underline);
    m_sample->setFont(f);
}

void CPrefsColoursPage::takeControls()
{
    // The whole item is rewritten from the five controls each time any one of them changes.
    ColourItem &item = m_items[static_cast<size_t>(m_item)];
    const ColourItem before = item;
    item.foreground = m_foreground->colour();
    item.background = m_background->colour();
    item.bold = m_bold->isChecked() ? 1 : 0;
    item.italics = m_italics->isChecked() ? 1 : 0;
    item.underline = m_underline->isChecked() ? 1 : 0;
    // m_modified is set only when something really changes. It is never cleared here, so undoing
    // an edit by hand still leaves the page modified until a scheme is chosen, saved or loaded.
    if (!(item == before))
        m_modified = true;
    showItem();
    updateButtons();
}

void CPrefsColoursPage::updateButtons()
{
    const QString selected = selectedScheme();
    const QString name = m_name->text().trimmed();
    // Save is allowed when there is a name but no selection, when the name differs from the
    // selection, or when the items are edited. For example, with "Dark" selected and unmodified,
    // the name "dark" leaves Save off, but "Dark2" turns it on.
    m_save->setEnabled(m_useSyntax->isChecked()
                       && ((selected.isEmpty() && !name.isEmpty()) || name.compare(selected, Qt::CaseInsensitive) != 0
                           || m_modified));
    const ColourScheme *scheme = m_schemes.Find(selected.toStdString());
    // Delete is allowed only for a scheme that exists and is not built in.
    m_delete->setEnabled(m_useSyntax->isChecked() && scheme && !scheme->builtIn);
}

} // namespace zephyrum
