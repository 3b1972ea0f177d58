/*
 * Builds the controls of each preferences page and appends one binding per control to the caller's
 * list. MakePrefsPage hands a CPageBuilder to the page's builder function. The builder stacks
 * controls in one vertical column, names each after its table key, and binds it to the row that
 * FindPreferenceRow returns. The colours page is wrapped whole in one binding instead. The print
 * page ends with others(), which gives each table row absent from kPlaced a generic control, and
 * the builder's destructor adds the closing stretch once the page function returns.
 */
#include "preferences/ui/PreferencePages.h"

#include "preferences/ui/ColoursPage.h"
#include "preferences/ui/FontField.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace zephyrum {

namespace {

// Looks texts up under the context name "zephyrum::CPreferencesDialog", so these free functions
// need no QObject of their own and share the dialog's translations.
QString tr(const char *text)
{
    return QCoreApplication::translate("zephyrum::CPreferencesDialog", text);
}

// A label's text as a message names the field: no mnemonic, no colon, one line.
QString fieldName(const QString &label)
{
    // For example "&Email address\n(for anonymous login):" becomes "Email address (for anonymous
    // login)", and "Recent files on the &File menu:" loses its '&' and trailing colon.
    QString name = label;
    name.remove(QLatin1Char('&'));
    name.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name.trimmed();
}

QString controlName(std::string_view key)
{
    // Built from the view's pointer and length, because a string_view need not end in a NUL;
    // object names are the table keys exactly as stored.
    return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

// Keys the pages place themselves; every other row of the table goes to the last page's
// "Other" group, so that no preference is left without a control.
constexpr std::string_view kPlaced[] = {
    "SingleInstance", "AutoReloadFiles", "ReloadLastProject", "ProjectAutosort", "MRUs", "FileListSize",
    "File open action", "Font", "OutputWnd Font", "LineNrs", "SelMargin", "ShowInvisibles",
    "Control bar caption", "Control bar gradient", "Control bar flat tabs", "Tabbed MDI", "Multiline tabs",
    "MTI location", "TabSize", "AutoIndent", "InsertSpaces", "UndoMax", "DragnDrop", "WordWrap", "LHS Margin",
    "RHS Margin", "Syntax", "Schemes", "Ftp retries", "Ftp interval", "Ftp port no.", "Ftp time-out",
    "Ftp anonymous password", "Ftp Tx buffer size", "Ftp Rx buffer size", "Printer Font",
    "Printer Use View Font", "Print Colour", "Pretty Print", "Print Line Nr", "Recovery journals",
    "Recovery interval",
};

// Puts controls on one page and binds each to its row.
class CPageBuilder {
public:
    // Creating the column with the page as parent installs it as the page's layout, so every
    // control added below lands on the page.
    CPageBuilder(QWidget *page, PrefBindings &bindings)
        : m_page(page)
        , m_bindings(bindings)
        , m_column(new QVBoxLayout(page))
    {
        m_column->setContentsMargins(0, 0, 0, 0);
    }
    // The stretch goes last, so it runs when the builder leaves scope in MakePrefsPage, after the
    // page function has added everything, and pushes the controls to the top.
    ~CPageBuilder() { m_column->addStretch(1); }

    QVBoxLayout *column() const { return m_column; }

    // `into` lets others() put a check box in the "Other" form; by default it goes straight into
    // the page column.
    QCheckBox *flag(std::string_view key, const QString &label, QLayout *into = nullptr)
    {
        auto *box = new QCheckBox(label, m_page);
        box->setObjectName(controlName(key));
        (into ? into : m_column)->addWidget(box);
        add(BindFlag(row(key), box));
        return box;
    }

    // The label, stripped by fieldName, names the field in the refusal message that BindNumber's
    // check() returns.
    QLineEdit *number(std::string_view key, const QString &label, QFormLayout *form = nullptr)
    {
        auto *edit = new QLineEdit(m_page);
        edit->setObjectName(controlName(key));
        edit->setMaximumWidth(120);
        addRow(form, label, edit);
        add(BindNumber(row(key), edit, fieldName(label)));
        return edit;
    }

    QLineEdit *text(std::string_view key, const QString &label, QFormLayout *form = nullptr)
    {
        auto *edit = new QLineEdit(m_page);
        edit->setObjectName(controlName(key));
        addRow(form, label, edit);
        add(BindText(row(key), edit));
        return edit;
    }

    CFontField *font(std::string_view key, const QString &label, bool fixedFirst, QFormLayout *form = nullptr)
    {
        auto *field = new CFontField(fixedFirst, m_page);
        field->setObjectName(controlName(key));
        addRow(form, label, field);
        add(BindFont(row(key), field));
        return field;
    }

    // Radio buttons in a group box, labelled with their values; `otherwise` as BindChoice.
    QGroupBox *choice(std::string_view key, const QString &title,
                      std::initializer_list<std::pair<QString, std::uint32_t>> options, int otherwise,
                      bool across = false)
    {
        auto *group = new QGroupBox(title, m_page);
        // `across` lays the buttons in a row, as the tabbed MDI location does; otherwise they
        // stand one under another.
        QBoxLayout *inside = across ? static_cast<QBoxLayout *>(new QHBoxLayout(group)) : new QVBoxLayout(group);
        std::vector<std::pair<QAbstractButton *, std::uint32_t>> buttons;
        for (const auto &[label, value] : options) {
            auto *radio = new QRadioButton(label, group);
            // Each button is named after the key and its value, for example "MTI location#2", so
            // names stay distinct within one group.
            radio->setObjectName(controlName(key) + QLatin1Char('#') + QString::number(value));
            inside->addWidget(radio);
            buttons.emplace_back(radio, value);
        }
        m_column->addWidget(group);
        add(BindChoice(row(key), std::move(buttons), otherwise));
        return group;
    }

    // A group passed here must come from group(), whose layout is a QVBoxLayout; without one the
    // form goes to the end of the page column.
    QFormLayout *form(QGroupBox *group = nullptr)
    {
        auto *f = new QFormLayout;
        if (group) {
            static_cast<QVBoxLayout *>(group->layout())->addLayout(f);
        } else {
            m_column->addLayout(f);
        }
        return f;
    }

    QGroupBox *group(const QString &title)
    {
        auto *g = new QGroupBox(title, m_page);
        new QVBoxLayout(g);
        m_column->addWidget(g);
        return g;
    }

    void add(std::unique_ptr<CPrefBinding> binding) { m_bindings.push_back(std::move(binding)); }

    // Every key passed here must have a row in the table, since the result is dereferenced
    // directly.
    static const CPreferenceRow &row(std::string_view key) { return *FindPreferenceRow(key); }

    // The rows no page places: each with the control its kind calls for, labelled with its key.
    void others()
    {
        // A set, so each of the table's rows is checked against the placed keys without scanning
        // the whole list.
        const std::set<std::string_view> placed(std::begin(kPlaced), std::end(kPlaced));
        QGroupBox *box = nullptr;
        QFormLayout *f = nullptr;
        for (const CPreferenceRow &r : CPreferences::Table()) {
            if (placed.count(r.key))
                continue;
            // The group is made on the first unplaced row, so no empty "Other" box appears when
            // every row is placed.
            if (!box) {
                box = group(tr("Other"));
                f = form(box);
            }
            // Check boxes carry the bare key as their own text, while the other kinds get "key:"
            // as a form label.
            const QString label = controlName(r.key) + QLatin1Char(':');
            switch (r.kind) {
            case PrefKind::Flag:
                flag(r.key, controlName(r.key), f);
                break;
            case PrefKind::Number:
                number(r.key, label, f);
                break;
            case PrefKind::Text:
                text(r.key, label, f);
                break;
            case PrefKind::Font:
                font(r.key, label, false, f);
                break;
            // Colour and scheme rows get no generic control; the colours page edits those.
            case PrefKind::Colours:
            case PrefKind::Schemes:
                break;
            }
        }
    }

private:
    void addRow(QFormLayout *form, const QString &label, QWidget *field)
    {
        // With no form given, each such field gets a new form of its own at the current end of the
        // column, below whatever was added before.
        if (!form)
            form = this->form();
        auto *caption = new QLabel(label, m_page);
        // The buddy makes the label's mnemonic move focus to the field.
        caption->setBuddy(field);
        form->addRow(caption, field);
    }

    QWidget *m_page;
    PrefBindings &m_bindings;
    QVBoxLayout *m_column;
};

void generalPage(CPageBuilder &b)
{
    b.flag("SingleInstance", tr("&Only one copy of Zephyrum"));
    b.flag("AutoReloadFiles", tr("&Automatically reload externally modified files"));
    b.flag("ReloadLastProject", tr("&Reload last project at startup"));
    // Bound although hidden, so the stored value is still loaded and written back unchanged.
    b.flag("ProjectAutosort", tr("Auto &Sort project"))->hide();
}

void filesPage(CPageBuilder &b)
{
    QFormLayout *f = b.form();
    b.number("MRUs", tr("Recent files on the &File menu:"), f);
    b.number("FileListSize", tr("Number of &History files:"), f);
    // `otherwise` is a button index: a stored value other than 0, 1 or 2 checks the third button,
    // "Use default settings", whose value is 1.
    b.choice("File open action", tr("When opening files..."),
             {{tr("Use &previous settings"), 2}, {tr("&Prompt"), 0}, {tr("Use &default settings"), 1}}, 2);
    b.flag("Recovery journals", tr("Keep unsaved changes for &recovery after a crash"));
    // Given no form, this field sits in a form of its own below the recovery check box rather than
    // in the form above.
    b.number("Recovery interval", tr("Recovery journal &interval (seconds):"));
}

void viewPage(CPageBuilder &b)
{
    QFormLayout *f = b.form();
    b.font("Font", tr("&View:"), true, f);
    b.font("OutputWnd Font", tr("&Output:"), false, f);
    b.flag("LineNrs", tr("Show &line numbers"));
    b.flag("SelMargin", tr("Selection &margin"));
    b.flag("ShowInvisibles", tr("&Show invisible characters"));
}

void stylePage(CPageBuilder &b)
{
    b.flag("Control bar caption", tr("&Caption"));
    b.flag("Control bar gradient", tr("&Gradient caption"));
    b.flag("Control bar flat tabs", tr("&Flat borders"));
}

void tabbedMdiPage(CPageBuilder &b)
{
    b.flag("Tabbed MDI", tr("&Tabbed MDI"));
    b.flag("Multiline tabs", tr("&Multiline"));
    // Laid across; an unknown stored location checks button 0, "Top".
    b.choice("MTI location", tr("Where"), {{tr("&Top"), 0}, {tr("&Left"), 1}, {tr("&Bottom"), 2}, {tr("&Right"), 3}},
             0, true);
}

void editorPage(CPageBuilder &b)
{
    QFormLayout *f = b.form();
    b.number("TabSize", tr("&Tab size:"), f);
    b.number("UndoMax", tr("&Undo stack size:"), f);
    b.flag("AutoIndent", tr("&Auto indent"));
    b.flag("InsertSpaces", tr("&Insert spaces"));
    b.flag("DragnDrop", tr("Allow &Drag 'n' drop editing"));
    b.flag("WordWrap", tr("&Word wrap"));
    // The builder has no margin helper, so each margin's check box and edit share one grid line
    // and are bound here through BindMargin.
    QGroupBox *margins = b.group(tr("Margins"));
    auto *grid = new QGridLayout;
    static_cast<QVBoxLayout *>(margins->layout())->addLayout(grid);
    int line = 0;
    for (const auto &[key, label] : {std::pair<std::string_view, QString>{"LHS Margin", tr("&Left")},
                                     std::pair<std::string_view, QString>{"RHS Margin", tr("&RHS")}}) {
        auto *box = new QCheckBox(label, margins);
        auto *edit = new QLineEdit(margins);
        // The "#on" suffix keeps the check box's name apart from the edit's, which is the bare
        // key.
        box->setObjectName(controlName(key) + QStringLiteral("#on"));
        edit->setObjectName(controlName(key));
        edit->setMaximumWidth(120);
        grid->addWidget(box, line, 0);
        grid->addWidget(edit, line, 1);
        // The message name is built from the short label, giving "Left margin" and "RHS margin".
        b.add(BindMargin(CPageBuilder::row(key), box, edit, fieldName(label) + tr(" margin")));
        ++line;
    }
}

void ftpPage(CPageBuilder &b)
{
    QFormLayout *f = b.form();
    b.number("Ftp retries", tr("&Attempts:"), f);
    b.number("Ftp interval", tr("&Interval (secs):"), f);
    b.number("Ftp time-out", tr("&Time-out (secs):"), f);
    b.number("Ftp port no.", tr("&Port number:"), f);
    b.text("Ftp anonymous password", tr("&Email address\n(for anonymous login):"), f);
    QGroupBox *buffers = b.group(tr("Buffer sizes"));
    QFormLayout *bf = b.form(buffers);
    b.number("Ftp Tx buffer size", tr("&Send (bytes):"), bf);
    b.number("Ftp Rx buffer size", tr("&Receive (bytes):"), bf);
}

void printPage(CPageBuilder &b)
{
    QFormLayout *f = b.form();
    CFontField *font = b.font("Printer Font", tr("Font:"), true, f);
    QCheckBox *same = b.flag("Printer Use View Font", tr("Same as &View Font"));
    // Connected before MakePrefsPage returns and the bindings load, so loading a checked value
    // emits toggled and the font field starts disabled.
    QObject::connect(same, &QCheckBox::toggled, font, [font](bool on) { font->setEnabled(!on); });
    QGroupBox *style = b.group(tr("Pretty printing"));
    auto *full = new QRadioButton(tr("&Full colour"), style);
    auto *partial = new QRadioButton(tr("&Partial"), style);
    auto *none = new QRadioButton(tr("&None"), style);
    full->setObjectName(QStringLiteral("Print Colour"));
    partial->setObjectName(QStringLiteral("Pretty Print"));
    // "Print plain" names the third button only; no table row has that key, since "none" is both
    // flag rows off.
    none->setObjectName(QStringLiteral("Print plain"));
    for (QRadioButton *r : {full, partial, none})
        style->layout()->addWidget(r);
    // One binding reads and writes both flag rows from the three buttons.
    b.add(BindPrintStyle(CPageBuilder::row("Print Colour"), CPageBuilder::row("Pretty Print"), full, partial, none));
    // An unknown stored value checks button 1, "Current setting".
    b.choice("Print Line Nr", tr("&Line numbers"),
             {{tr("&Always print"), 0}, {tr("&Current setting"), 1}, {tr("&Don't print"), 2}}, 1);
    // Called last so the "Other" group follows every control of the print page.
    b.others();
}

// The colours page as one binding over its two rows.
class CColoursBinding : public CPrefBinding {
public:
    // Does not override check(), so this binding never refuses; validation of colours is left to
    // the page itself.
    explicit CColoursBinding(CPrefsColoursPage *page) : m_page(page) {}
    std::vector<std::string_view> keys() const override { return {"Syntax", "Schemes"}; }
    void load(const CPreferences &p) override { m_page->load(p); }
    void store(CPreferences &p) const override { m_page->store(p); }
    QWidget *control() const override { return m_page; }

private:
    CPrefsColoursPage *m_page;
};

} // namespace

// The order must match the PrefsPage values, because the dialog indexes its pages, bindings and
// tree items by the same number.
QStringList PrefsPageTitles()
{
    return {tr("General"), tr("Files"), tr("View"), tr("Style"), tr("Tabbed MDI"),
            tr("Editor"),  tr("Colours"), tr("FTP"), tr("Print")};
}

QWidget *MakePrefsPage(int index, PrefBindings &bindings, CUserPrompts &prompts)
{
    // The colours page is its own widget class and does not go through CPageBuilder.
    if (index == kColoursPage) {
        auto *page = new CPrefsColoursPage(prompts);
        bindings.push_back(std::make_unique<CColoursBinding>(page));
        return page;
    }
    auto *page = new QWidget;
    CPageBuilder b(page, bindings);
    switch (index) {
    case kGeneralPage: generalPage(b); break;
    case kFilesPage: filesPage(b); break;
    case kViewPage: viewPage(b); break;
    case kStylePage: stylePage(b); break;
    case kTabbedMdiPage: tabbedMdiPage(b); break;
    case kEditorPage: editorPage(b); break;
    case kFtpPage: ftpPage(b); break;
    case kPrintPage: printPage(b); break;
    // An index outside the known pages gets an empty page with no bindings.
    default: break;
    }
    return page;
}

} // namespace zephyrum
