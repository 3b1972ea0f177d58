#pragma once
// The file "Properties" dialog: path, last modification, size and lines, and the document's
// language, line-end format and tab size, the last three editable.
#include <QDialog>
#include <QString>

#include <utility>
#include <vector>

class QComboBox;
class QLabel;
class QSpinBox;

namespace zephyrum {

class CLanguage;
class CTextDoc;

// The languages the user may choose from, by name.
struct LanguageChoices {
    std::vector<std::pair<QString, const CLanguage *>> languages;
    QString noneName; // what having no language is called
};

class CFilePropertiesDialog : public QDialog {
    Q_OBJECT
public:
    // For a document (editable) or, with doc null, for a file on disk only.
    CFilePropertiesDialog(const QString &path, CTextDoc *doc, const LanguageChoices &languages,
                          QWidget *parent = nullptr);

    // Shows the dialog and, on OK, applies the changes to the document; true when anything changed.
    static bool showFor(CTextDoc &doc, const LanguageChoices &languages, QWidget *parent);
    static void showForPath(const QString &path, QWidget *parent);

    // Applies the dialog's values to the document; true when anything changed.
    bool apply();

    // "h:mmAP d-MMM-yy", or "never", or "not known (FTP file)".
    static QString modifiedText(const QString &path, const CTextDoc *doc);
    // "%s bytes %s lines" (+ " (modified to %s chars)"), or "%s bytes" without a document.
    static QString sizeText(const QString &path, const CTextDoc *doc);

    QLabel *modifiedLabel() const { return m_modified; }
    QLabel *sizeLabel() const { return m_size; }
    // "%d Chars / %d Words / %d Lines"; "Counting..." while a big document is counted apart.
    QLabel *countsLabel() const { return m_counts; }
    QComboBox *languageBox() const { return m_language; }
    QComboBox *formatBox() const { return m_format; }
    QSpinBox *tabSizeBox() const { return m_tabSize; }

private:
    void startCounting(const CTextDoc &doc);

    CTextDoc *m_doc;
    LanguageChoices m_languages;
    QLabel *m_modified;
    QLabel *m_size;
    QLabel *m_counts = nullptr;
    QComboBox *m_language;
    QComboBox *m_format;
    QSpinBox *m_tabSize;
};

} // namespace zephyrum
