/*
 * These bindings tie the rows of the preferences table to dialog widgets. Each row names a
 * preference member through a member pointer. Each binding reads that member into its widget in
 * load() and writes it back in store(). check() reports a message for invalid input, with an empty
 * string meaning the input is accepted. keys() lists the rows a binding covers, and control()
 * gives the widget that represents it. The Bind functions are the only way to create the bindings,
 * which stay hidden in this file.
 */
#include "preferences/ui/PrefBindings.h"

#include "preferences/ui/FontField.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>

#include <cstdlib>
#include <optional>

namespace zephyrum {

// A linear scan of the table that returns the first row with the key, or null when none has it.
const CPreferenceRow *FindPreferenceRow(std::string_view key)
{
    for (const CPreferenceRow &row : CPreferences::Table())
        if (row.key == key)
            return &row;
    return nullptr;
}

namespace {

QString tr(const char *text)
{
    // Uses the dialog's translation context, so these messages translate with the rest of the
    // dialog.
    return QCoreApplication::translate("zephyrum::CPreferencesDialog", text);
}

QString rangeMessage(const QString &field, qlonglong low, qlonglong high)
{
    // Produces, for example, "Width must be a whole number from 1 to 100." when called with
    // "Width", 1 and 100.
    return tr("%1 must be a whole number from %2 to %3.").arg(field).arg(low).arg(high);
}

// The decimal number in `text`, or none when it is not a whole number in [low, high].
std::optional<qlonglong> parseInRange(const QString &text, qlonglong low, qlonglong high)
{
    bool ok = false;
    // Surrounding spaces are ignored and only base 10 is read. For example, " 12 " gives 12, while
    // "12a" or "0x0C" gives no value. Both ends of the range are inclusive.
    const qlonglong value = text.trimmed().toLongLong(&ok, 10);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

class CFlagBinding : public CPrefBinding {
public:
    CFlagBinding(const CPreferenceRow &row, QCheckBox *box) : m_row(row), m_box(box) {}
    std::vector<std::string_view> keys() const override { return {m_row.key}; }
    // flag is a pointer to a bool member of CPreferences.
    void load(const CPreferences &p) override { m_box->setChecked(p.*m_row.flag); }
    void store(CPreferences &p) const override { p.*m_row.flag = m_box->isChecked(); }
    QWidget *control() const override { return m_box; }

private:
    const CPreferenceRow &m_row;
    QCheckBox *m_box;
};

class CNumberBinding : public CPrefBinding {
public:
    CNumberBinding(const CPreferenceRow &row, QLineEdit *edit, QString field)
        : m_row(row), m_edit(edit), m_field(std::move(field))
    {
    }
    std::vector<std::string_view> keys() const override { return {m_row.key}; }
    // number is a pointer to a std::uint32_t member.
    void load(const CPreferences &p) override { m_edit->setText(QString::number(p.*m_row.number)); }
    QString check() const override
    {
        // An empty string means the text is acceptable.
        return parseInRange(m_edit->text(), m_row.low, m_row.high) ? QString()
                                                                   : rangeMessage(m_field, m_row.low, m_row.high);
    }
    void store(CPreferences &p) const override
    {
        // Text outside the range is not stored, so the preference keeps its old value; check() is
        // what reports the problem.
        if (const auto value = parseInRange(m_edit->text(), m_row.low, m_row.high))
            p.*m_row.number = static_cast<std::uint32_t>(*value);
    }
    QWidget *control() const override { return m_edit; }

private:
    const CPreferenceRow &m_row;
    QLineEdit *m_edit;
    QString m_field;
};

class CTextBinding : public CPrefBinding {
public:
    CTextBinding(const CPreferenceRow &row, QLineEdit *edit) : m_row(row), m_edit(edit) {}
    std::vector<std::string_view> keys() const override { return {m_row.key}; }
    void load(const CPreferences &p) override { m_edit->setText(QString::fromStdString(p.*m_row.text)); }
    // The text is stored exactly as typed, with no trimming.
    void store(CPreferences &p) const override { p.*m_row.text = m_edit->text().toStdString(); }
    QWidget *control() const override { return m_edit; }

private:
    const CPreferenceRow &m_row;
    QLineEdit *m_edit;
};

class CChoiceBinding : public CPrefBinding {
public:
    CChoiceBinding(const CPreferenceRow &row, std::vector<std::pair<QAbstractButton *, std::uint32_t>> choices,
                   int otherwise)
        : m_row(row), m_choices(std::move(choices)), m_otherwise(otherwise)
    {
    }
    std::vector<std::string_view> keys() const override { return {m_row.key}; }
    void load(const CPreferences &p) override
    {
        const std::uint32_t value = p.*m_row.number;
        // The button at index m_otherwise shows any value that no choice has, so that index must
        // be valid.
        QAbstractButton *button = m_choices[static_cast<size_t>(m_otherwise)].first;
        // When two buttons share a value, the later one is chosen.
        for (const auto &[b, v] : m_choices)
            if (v == value)
                button = b;
        button->setChecked(true);
    }
    void store(CPreferences &p) const override
    {
        // If no button is checked, the preference is not changed. If several are checked, the last
        // one wins.
        for (const auto &[b, v] : m_choices)
            if (b->isChecked())
                p.*m_row.number = v;
    }
    // The choice list must not be empty.
    QWidget *control() const override { return m_choices.front().first; }

private:
    const CPreferenceRow &m_row;
    std::vector<std::pair<QAbstractButton *, std::uint32_t>> m_choices;
    int m_otherwise;
};

class CFontBinding : public CPrefBinding {
public:
    CFontBinding(const CPreferenceRow &row, CFontField *field) : m_row(row), m_field(field) {}
    std::vector<std::string_view> keys() const override { return {m_row.key}; }
    void load(const CPreferences &p) override { m_field->setFont(p.*m_row.font); }
    void store(CPreferences &p) const override { p.*m_row.font = m_field->fontDesc(); }
    QWidget *control() const override { return m_field; }

private:
    const CPreferenceRow &m_row;
    CFontField *m_field;
};

class CMarginBinding : public CPrefBinding {
public:
    CMarginBinding(const CPreferenceRow &row, QCheckBox *box, QLineEdit *edit, QString field)
        : m_row(row), m_box(box), m_edit(edit), m_field(std::move(field))
    {
    }
    std::vector<std::string_view> keys() const override { return {m_row.key}; }
    void load(const CPreferences &p) override
    {
        // The column is kept as a signed number in the unsigned store.
        const auto column = static_cast<std::int32_t>(p.*m_row.number);
        // A positive column turns the margin on, so a column of 0 always loads with the box
        // unchecked.
        m_box->setChecked(column > 0);
        m_edit->setText(QString::number(std::abs(static_cast<qlonglong>(column))));
    }
    QString check() const override
    {
        return parseInRange(m_edit->text(), 0, kMaxMarginColumn) ? QString()
                                                                 : rangeMessage(m_field, 0, kMaxMarginColumn);
    }
    void store(CPreferences &p) const override
    {
        if (const auto value = parseInRange(m_edit->text(), 0, kMaxMarginColumn)) {
            // The box supplies the sign. For example, column 80 with the box unchecked is stored
            // as -80 cast to uint32, which is 4294967216, and loads back as 80 with the box
            // unchecked.
            const auto column = static_cast<std::int32_t>(m_box->isChecked() ? *value : -*value);
            p.*m_row.number = static_cast<std::uint32_t>(column);
        }
    }
    QWidget *control() const override { return m_edit; }

private:
    const CPreferenceRow &m_row;
    QCheckBox *m_box;
    QLineEdit *m_edit;
    QString m_field;
};

// Two flags feed three buttons: full sets both colour and pretty, partial sets pretty alone, and
// none sets neither.
class CPrintStyleBinding : public CPrefBinding {
public:
    CPrintStyleBinding(const CPreferenceRow &colourRow, const CPreferenceRow &prettyRow, QAbstractButton *full,
                       QAbstractButton *partial, QAbstractButton *none)
        : m_colour(colourRow), m_pretty(prettyRow), m_full(full), m_partial(partial), m_none(none)
    {
    }
    std::vector<std::string_view> keys() const override { return {m_colour.key, m_pretty.key}; }
    void load(const CPreferences &p) override
    {
        (p.*m_colour.flag ? m_full : p.*m_pretty.flag ? m_partial : m_none)->setChecked(true);
    }
    void store(CPreferences &p) const override
    {
        p.*m_colour.flag = m_full->isChecked();
        // Full also sets the pretty flag, so the pair read back always falls into one of the three
        // cases.
        p.*m_pretty.flag = m_full->isChecked() || m_partial->isChecked();
    }
    QWidget *control() const override { return m_full; }

private:
    const CPreferenceRow &m_colour;
    const CPreferenceRow &m_pretty;
    QAbstractButton *m_full;
    QAbstractButton *m_partial;
    QAbstractButton *m_none;
};

} // namespace

std::unique_ptr<CPrefBinding> BindFlag(const CPreferenceRow &row, QCheckBox *box)
{
    return std::make_unique<CFlagBinding>(row, box);
}

std::unique_ptr<CPrefBinding> BindNumber(const CPreferenceRow &row, QLineEdit *edit, QString field)
{
    return std::make_unique<CNumberBinding>(row, edit, std::move(field));
}

std::unique_ptr<CPrefBinding> BindText(const CPreferenceRow &row, QLineEdit *edit)
{
    return std::make_unique<CTextBinding>(row, edit);
}

std::unique_ptr<CPrefBinding> BindChoice(const CPreferenceRow &row,
                                         std::vector<std::pair<QAbstractButton *, std::uint32_t>> choices,
                                         int otherwise)
{
    // otherwise indexes choices and picks the button shown for a value that matches no choice.
    return std::make_unique<CChoiceBinding>(row, std::move(choices), otherwise);
}

std::unique_ptr<CPrefBinding> BindFont(const CPreferenceRow &row, CFontField *field)
{
    return std::make_unique<CFontBinding>(row, field);
}

std::unique_ptr<CPrefBinding> BindMargin(const CPreferenceRow &row, QCheckBox *box, QLineEdit *edit, QString field)
{
    return std::make_unique<CMarginBinding>(row, box, edit, std::move(field));
}

std::unique_ptr<CPrefBinding> BindPrintStyle(const CPreferenceRow &colourRow, const CPreferenceRow &prettyRow,
                                             QAbstractButton *full, QAbstractButton *partial,
                                             QAbstractButton *none)
{
    return std::make_unique<CPrintStyleBinding>(colourRow, prettyRow, full, partial, none);
}

} // namespace zephyrum
