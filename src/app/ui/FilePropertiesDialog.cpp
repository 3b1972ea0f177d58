/*
 * Builds the Properties dialog as a form. The file facts come from CFileProperties::describe, and
 * for a document the characters, words and lines are counted, inline for small text or on a worker
 * thread for large text. The language, format and tab-size controls start from the document's
 * values, and apply() writes them back through CFileProperties::apply. Without a document only the
 * file facts are shown and the editors are disabled. showFor and showForPath run the dialog
 * modally; only showFor applies the values.
 */
#include "app/ui/FilePropertiesDialog.h"

#include "app/ui/PathText.h"
#include "document/FileProperties.h"
#include "document/TextDoc.h"
#include "document/TextCounts.h"
#include "document/TextFormat.h"
#include "search/Regex.h"

#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSpinBox>
#include <QThread>

#include <memory>

namespace zephyrum {

namespace {

QString formatName(std::int32_t format)
{
    const std::string_view name = TextFormat::name(format);
    // The length is passed explicitly, since the string_view need not end in a null character.
    return QString::fromUtf8(name.data(), static_cast<int>(name.size()));
}

} // namespace

QString CFilePropertiesDialog::modifiedText(const QString &path, const CTextDoc *doc)
{
    // Each call describes the file afresh; the constructor calls both functions, so describe runs
    // twice per dialog.
    return QString::fromStdString(CFileProperties::describe(pathBytes(path), doc).lastModified);
}

QString CFilePropertiesDialog::sizeText(const QString &path, const CTextDoc *doc)
{
    return QString::fromStdString(CFileProperties::describe(pathBytes(path), doc).size);
}

CFilePropertiesDialog::CFilePropertiesDialog(const QString &path, CTextDoc *doc, const LanguageChoices &languages,
                                             QWidget *parent)
    : QDialog(parent), m_doc(doc), m_languages(languages)
{
    setWindowTitle(QStringLiteral("Properties"));
    setSizeGripEnabled(true);
    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    // A read-only line shows a path of any length whole (scrolling, selectable), where a wrapped
    // label in a form is cut to its first line.
    auto *pathField = new QLineEdit(path.isEmpty() ? QString::fromStdString(doc ? doc->name() : std::string())
                                                   : displayPath(pathBytes(path)),
                                    this);
    pathField->setReadOnly(true);
    pathField->setFrame(false);
    // Shows the start of a long path first; the tooltip holds the whole path.
    pathField->setCursorPosition(0);
    pathField->setToolTip(pathField->text());
    pathField->setMinimumWidth(360);
    form->addRow(QStringLiteral("File:"), pathField);
    m_modified = new QLabel(modifiedText(path, doc), this);
    form->addRow(QStringLiteral("Last modified:"), m_modified);
    m_size = new QLabel(sizeText(path, doc), this);
    form->addRow(QStringLiteral("Size:"), m_size);
    // The contents row exists only for a document, so m_counts stays null without one.
    if (doc) {
        m_counts = new QLabel(this);
        form->addRow(QStringLiteral("Contents:"), m_counts);
        startCounting(*doc);
    }

    m_language = new QComboBox(this);
    m_format = new QComboBox(this);
    m_tabSize = new QSpinBox(this);
    // QSpinBox clamps setValue to this range, so a document tab size outside 1..64 is shown at the
    // nearest end.
    m_tabSize->setRange(1, 64);
    if (doc) {
        // Entry 0 means no language, so language i is at combo index i + 1; apply() undoes this
        // offset. A document language missing from the list leaves entry 0 selected.
        m_language->addItem(m_languages.noneName);
        int current = 0;
        for (size_t i = 0; i < m_languages.languages.size(); ++i) {
            m_language->addItem(m_languages.languages[i].first);
            if (m_languages.languages[i].second == doc->language())
                current = static_cast<int>(i) + 1;
        }
        m_language->setCurrentIndex(current);
        // Only UNIX, DOS and Mac can be chosen; another format is shown while it stays.
        for (std::int32_t f : {TextFormat::Unix, TextFormat::Dos, TextFormat::Mac})
            m_format->addItem(formatName(f), f);
        // The three choosable formats are treated as the range Unix..Mac, and only a value outside
        // it gets its own extra entry.
        if (doc->format() < TextFormat::Unix || doc->format() > TextFormat::Mac)
            m_format->addItem(formatName(doc->format()), doc->format());
        // Each entry carries its format number as data, so the document's format is found by
        // value, not by position.
        m_format->setCurrentIndex(m_format->findData(doc->format()));
        m_tabSize->setValue(doc->tabSize());
    } else {
        // A file without a document has nothing to edit, so placeholders are shown and the
        // controls are disabled.
        m_language->addItem(QStringLiteral("(unknown)"));
        m_format->addItem(QStringLiteral("(unknown)"));
        m_language->setEnabled(false);
        m_format->setEnabled(false);
        m_tabSize->setEnabled(false);
    }
    form->addRow(QStringLiteral("&Language:"), m_language);
    form->addRow(QStringLiteral("&Format:"), m_format);
    form->addRow(QStringLiteral("&Tab size:"), m_tabSize);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch();
    layout->addWidget(buttons);
    resize(420, sizeHint().height());
}

void CFilePropertiesDialog::startCounting(const CTextDoc &doc)
{
    // Counting reads a snapshot of the text that no edit or reload can change under it, so a big
    // document is counted on a worker thread while the dialog is already up.
    constexpr std::size_t kCountHere = 1 << 20;
    // The shared pointer keeps the snapshot alive for the worker even if the dialog closes first.
    std::shared_ptr<const CRegexSubject> text = doc.searchText();
    // The line count is read here on the GUI thread; the worker only counts characters and words.
    const std::int64_t lines = doc.lineCount();
    if (text->Text().size() <= kCountHere) {
        m_counts->setText(QString::fromStdString(countsText(countText(text->Text()), lines)));
        return;
    }
    m_counts->setText(QStringLiteral("Counting..."));
    // The worker and the finished handler share the result through this pointer, so it outlives
    // whichever of them runs last.
    auto counts = std::make_shared<TextCounts>();
    QThread *worker = QThread::create([text, counts] { *counts = countText(text->Text()); });
    // The connection's context is the dialog, so Qt drops it if the dialog is destroyed first, and
    // the label is not touched.
    connect(worker, &QThread::finished, this, [this, counts, lines] {
        m_counts->setText(QString::fromStdString(countsText(*counts, lines)));
    });
    // The thread deletes itself once it has finished, whether or not the dialog is still open.
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

bool CFilePropertiesDialog::apply()
{
    // A dialog for a file alone changes nothing.
    if (!m_doc)
        return false;
    const int index = m_language->currentIndex();
    // Index 0 is no language (null); index i picks languages[i - 1].
    const CLanguage *language = index > 0 ? m_languages.languages[static_cast<size_t>(index) - 1].second : nullptr;
    return CFileProperties::apply(*m_doc, m_tabSize->value(), language,
                                  TextFormat::name(m_format->currentData().toInt()));
}

bool CFilePropertiesDialog::showFor(CTextDoc &doc, const LanguageChoices &languages, QWidget *parent)
{
    CFilePropertiesDialog dialog(pathText(doc.pathName()), &doc, languages, parent);
    // apply() runs only on OK, so the result is true only when the user accepted and something
    // changed.
    return dialog.exec() == QDialog::Accepted && dialog.apply();
}

void CFilePropertiesDialog::showForPath(const QString &path, QWidget *parent)
{
    // No document and no languages: the dialog only shows facts, and its result is ignored.
    CFilePropertiesDialog dialog(path, nullptr, LanguageChoices{}, parent);
    dialog.exec();
}

} // namespace zephyrum
