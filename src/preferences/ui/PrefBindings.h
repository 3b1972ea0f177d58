#pragma once
// The link between one control of a preferences page and one row of the preference table: it
// shows the stored value, checks what the user typed, and writes it back. A page is a list of
// these, so every preference is edited by one binding whatever page it sits on.
#include "preferences/Preferences.h"

#include <QString>

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QWidget;

namespace zephyrum {

class CFontField;

// The table's row for `key`; null when there is none.
const CPreferenceRow *FindPreferenceRow(std::string_view key);

class CPrefBinding {
public:
    virtual ~CPrefBinding() = default;
    // The table keys this binding edits.
    virtual std::vector<std::string_view> keys() const = 0;
    virtual void load(const CPreferences &prefs) = 0;
    // Empty when the control's value can be stored, else a message naming the field.
    virtual QString check() const { return {}; }
    virtual void store(CPreferences &prefs) const = 0;
    // The control that gets the focus when check() refuses its value.
    virtual QWidget *control() const = 0;
};

using PrefBindings = std::vector<std::unique_ptr<CPrefBinding>>;

// A yes/no row in a check box.
std::unique_ptr<CPrefBinding> BindFlag(const CPreferenceRow &row, QCheckBox *box);
// A number row typed in decimal, taken only within the row's range. `field` names it in messages.
std::unique_ptr<CPrefBinding> BindNumber(const CPreferenceRow &row, QLineEdit *edit, QString field);
// A text row in an edit field.
std::unique_ptr<CPrefBinding> BindText(const CPreferenceRow &row, QLineEdit *edit);
// A number row chosen with radio buttons, one value each; a stored value none of them has checks
// the button at `otherwise`.
std::unique_ptr<CPrefBinding> BindChoice(const CPreferenceRow &row,
                                         std::vector<std::pair<QAbstractButton *, std::uint32_t>> choices,
                                         int otherwise);
// A font row in a font field.
std::unique_ptr<CPrefBinding> BindFont(const CPreferenceRow &row, CFontField *field);
// A margin column: the box checked and the number as stored when it is above 0; unchecked, the
// number is kept negated so that it comes back when the box is checked again.
std::unique_ptr<CPrefBinding> BindMargin(const CPreferenceRow &row, QCheckBox *box, QLineEdit *edit, QString field);
// Full colour, partial (pretty printing only) or no pretty printing, over the two flag rows.
std::unique_ptr<CPrefBinding> BindPrintStyle(const CPreferenceRow &colourRow, const CPreferenceRow &prettyRow,
                                             QAbstractButton *full, QAbstractButton *partial,
                                             QAbstractButton *none);

// The largest margin column a page takes.
inline constexpr std::int32_t kMaxMarginColumn = 100000;

} // namespace zephyrum
