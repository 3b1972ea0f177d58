#include "app/ui/FilePropertiesDialog.h"

#include "document/FileProperties.h"
#include "document/TextDoc.h"
#include "document/TextFormat.h"

#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QSpinBox>

namespace zephyrum {

namespace {

QString formatName(std::int32_t format)
{
    const std::string_view name = TextFormat::name(format);
    return QString::fromUtf8(name.data(), static_cast<int>(name.size()));
}

} // namespace

QString CFilePropertiesDialog::modifiedText(const QString &path, const CTextDoc *doc)
{
    return QString::fromStdString(CFileProperties::describe(QFile::encodeName(path).toStdString(), doc).lastModified);
}

QString CFilePropertiesDialog::sizeText(const QString &path, const CTextDoc *doc)
{
    return QString::fromStdString(CFileProperties::describe(QFile::encodeName(path).toStdString(), doc).size);
}

CFilePropertiesDialog::CFilePropertiesDialog(const QString &path, CTextDoc *doc, const LanguageChoices &languages,
                                             QWidget *parent)
    : QDialog(parent), m_doc(doc), m_languages(languages)
{
    setWindowTitle(QStringLiteral("Properties"));
    setSizeGripEnabled(true);
    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    auto *pathLabel = new QLabel(path.isEmpty() ? QString::fromStdString(doc ? doc->name() : std::string()) : path, this);
    pathLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    pathLabel->setWordWrap(true);
    form->addRow(QStringLiteral("File:"), pathLabel);
    m_modified = new QLabel(modifiedText(path, doc), this);
    form->addRow(QStringLiteral("Last modified:"), m_modified);
    m_size = new QLabel(sizeText(path, doc), this);
    form->addRow(QStringLiteral("Size:"), m_size);

    m_language = new QComboBox(this);
    m_format = new QComboBox(this);
    m_tabSize = new QSpinBox(this);
    m_tabSize->setRange(1, 64);
    if (doc) {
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
        if (doc->format() < TextFormat::Unix || doc->format() > TextFormat::Mac)
            m_format->addItem(formatName(doc->format()), doc->format());
        m_format->setCurrentIndex(m_format->findData(doc->format()));
        m_tabSize->setValue(doc->tabSize());
    } else {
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

bool CFilePropertiesDialog::apply()
{
    if (!m_doc)
        return false;
    const int index = m_language->currentIndex();
    const CLanguage *language = index > 0 ? m_languages.languages[static_cast<size_t>(index) - 1].second : nullptr;
    return CFileProperties::apply(*m_doc, m_tabSize->value(), language,
                                  TextFormat::name(m_format->currentData().toInt()));
}

bool CFilePropertiesDialog::showFor(CTextDoc &doc, const LanguageChoices &languages, QWidget *parent)
{
    CFilePropertiesDialog dialog(QFile::decodeName(QByteArray::fromStdString(doc.pathName())), &doc, languages, parent);
    return dialog.exec() == QDialog::Accepted && dialog.apply();
}

void CFilePropertiesDialog::showForPath(const QString &path, QWidget *parent)
{
    CFilePropertiesDialog dialog(path, nullptr, LanguageChoices{}, parent);
    dialog.exec();
}

} // namespace zephyrum
