#pragma once
// "Page Setup": the header and footer templates, each with a menu of its tokens, and the margins.
#include "printing/PageSetup.h"

#include <QDialog>

class QDoubleSpinBox;
class QLineEdit;

namespace zephyrum {

class CPageSetupDialog : public QDialog {
    Q_OBJECT
public:
    explicit CPageSetupDialog(const CPageSetup &setup, QWidget *parent = nullptr);

    // The dialog's values written into `setup` (the caller saves it after OK).
    void apply(CPageSetup &setup) const;

    QLineEdit *headerEdit() const { return m_header; }
    QLineEdit *footerEdit() const { return m_footer; }

    // The token menu's entries: label and the text inserted at the field's caret.
    struct Token {
        const char *label;
        const char *text;
    };
    static const Token kTokens[8];

private:
    QWidget *tokenButton(QLineEdit *edit);

    QLineEdit *m_header = nullptr;
    QLineEdit *m_footer = nullptr;
    QDoubleSpinBox *m_margins[4] = {};
};

} // namespace zephyrum
