/*
 * These are the font pieces of the preferences pages. CFontField shows a FontDesc as read-only
 * text, and its button opens a modal CFontChooser. If that dialog is accepted, chosen() becomes
 * the field's new font. Heights are stored as negative pixel sizes at 96 dots per inch, converted
 * to and from points by heightForPoints() and FontPointSize(). The chooser starts from the given
 * FontDesc and keeps its fields that it does not edit.
 */
#include "preferences/ui/FontField.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <cstdlib>

namespace zephyrum {

namespace {

// Stored heights are character heights in pixels at the usual 96 dots per inch, negated.
constexpr double kPixelsPerPoint = 96.0 / 72.0;

// Rounds to whole pixels and negates. For example, 10 points gives 13.33, which rounds to 13 and
// is stored as -13.
std::int32_t heightForPoints(int points)
{
    return -static_cast<std::int32_t>(std::lround(points * kPixelsPerPoint));
}

} // namespace

int FontPointSize(const FontDesc &font)
{
    // The sign is dropped, so -13 and 13 both give 9.75, which rounds to 10 points. A height of 0
    // gives 0.
    return static_cast<int>(std::lround(std::abs(font.height) / kPixelsPerPoint));
}

QString FontFieldText(const FontDesc &font)
{
    if (font.name.empty())
        return QObject::tr("(system font)");
    const QString face = QString::fromStdString(font.name);
    // A height of 0 shows the face alone, with no size.
    QString text = font.height == 0 ? face : QStringLiteral("%1 %2pt").arg(face).arg(FontPointSize(font));
    // A face named Fixedsys, matched without regard to case, never gets the not-installed note.
    if (!QFontDatabase::hasFamily(face) && face.compare(QStringLiteral("Fixedsys"), Qt::CaseInsensitive) != 0)
        text += QObject::tr(" (not installed)");
    return text;
}

CFontField::CFontField(bool fixedFirst, QWidget *parent)
    : QWidget(parent)
    , m_fixedFirst(fixedFirst)
    , m_text(new QLineEdit(this))
    , m_button(new QToolButton(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_text->setReadOnly(true);
    m_button->setText(QStringLiteral("..."));
    row->addWidget(m_text, 1);
    row->addWidget(m_button);
    // Giving focus to the field, for example through a label's buddy, moves it to the button.
    setFocusProxy(m_button);
    connect(m_button, &QToolButton::clicked, this, &CFontField::choose);
    // Fills the text from the default FontDesc, so the field is never blank before a font is set.
    setFont(m_font);
}

void CFontField::setFont(const FontDesc &font)
{
    m_font = font;
    m_text->setText(FontFieldText(font));
}

void CFontField::choose()
{
    CFontChooser chooser(m_font, m_fixedFirst, this);
    // A cancelled dialog leaves the font unchanged.
    if (chooser.exec() == QDialog::Accepted)
        setFont(chooser.chosen());
}

CFontChooser::CFontChooser(const FontDesc &font, bool fixedFirst, QWidget *parent)
    : QDialog(parent)
    , m_font(font)
    , m_faces(new QListWidget(this))
    , m_size(new QSpinBox(this))
    , m_bold(new QCheckBox(tr("&Bold"), this))
    , m_italic(new QCheckBox(tr("&Italic"), this))
    , m_sample(new QLabel(tr("AaBbYyZz 0123 {}[]"), this))
{
    setWindowTitle(tr("Font"));
    QStringList fixed, others;
    for (const QString &family : QFontDatabase::families())
        (fixedFirst && QFontDatabase::isFixedPitch(family) ? fixed : others).append(family);
    const QString current = QString::fromStdString(font.name);
    m_faces->addItems(fixed);
    m_faces->addItems(others);
    // A face this machine lacks stays choosable, so that OK never changes it by accident.
    if (!current.isEmpty() && m_faces->findItems(current, Qt::MatchFixedString).isEmpty())
        m_faces->insertItem(0, current);
    // Looked up again because the face may have just been inserted at row 0.
    const auto found = m_faces->findItems(current, Qt::MatchFixedString);
    // An empty face name, or an empty name match, falls back to the first row.
    m_faces->setCurrentItem(found.isEmpty() ? m_faces->item(0) : found.front());
    m_size->setRange(4, 96);
    // The spin box keeps values within 4 to 96. A height left to the system shows as 10 points.
    m_size->setValue(font.height == 0 ? 10 : FontPointSize(font));
    // A weight of 600 or more counts as bold.
    m_bold->setChecked(font.weight >= 600);
    m_italic->setChecked(font.italic != 0);
    m_sample->setMinimumHeight(48);
    m_sample->setFrameShape(QFrame::StyledPanel);

    auto *grid = new QGridLayout;
    auto *faceLabel = new QLabel(tr("&Font:"), this);
    faceLabel->setBuddy(m_faces);
    grid->addWidget(faceLabel, 0, 0);
    grid->addWidget(m_faces, 1, 0, 4, 1);
    auto *sizeLabel = new QLabel(tr("&Size (points):"), this);
    sizeLabel->setBuddy(m_size);
    grid->addWidget(sizeLabel, 0, 1);
    grid->addWidget(m_size, 1, 1);
    grid->addWidget(m_bold, 2, 1);
    grid->addWidget(m_italic, 3, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *column = new QVBoxLayout(this);
    column->addLayout(grid);
    column->addWidget(m_sample);
    column->addWidget(buttons);
    connect(m_faces, &QListWidget::currentRowChanged, this, &CFontChooser::updateSample);
    connect(m_size, &QSpinBox::valueChanged, this, &CFontChooser::updateSample);
    connect(m_bold, &QCheckBox::toggled, this, &CFontChooser::updateSample);
    connect(m_italic, &QCheckBox::toggled, this, &CFontChooser::updateSample);
    updateSample();
}

FontDesc CFontChooser::chosen() const
{
    // Starting from m_font keeps any fields the dialog doesn't edit. If no face is current, the
    // old name also stays.
    FontDesc f = m_font;
    if (const QListWidgetItem *item = m_faces->currentItem())
        f.name = item->text().toStdString();
    // The height is always written, so a font that left its height to the system gets an explicit
    // one. For example, 10 points becomes -13.
    f.height = heightForPoints(m_size->value());
    f.width = 0;
    f.weight = m_bold->isChecked() ? 700 : 400;
    f.italic = m_italic->isChecked() ? 1 : 0;
    const QString face = QString::fromStdString(f.name);
    // Fixed pitch (1) and a modern family (0x30), or variable pitch (2) with none named.
    f.pitchAndFamily = QFontDatabase::isFixedPitch(face) ? 0x31 : 0x02;
    return f;
}

void CFontChooser::updateSample()
{
    // With no current face, an empty family name is used for the sample.
    QFont sample(m_faces->currentItem() ? m_faces->currentItem()->text() : QString());
    sample.setPointSize(m_size->value());
    sample.setBold(m_bold->isChecked());
    sample.setItalic(m_italic->isChecked());
    m_sample->setFont(sample);
}

} // namespace zephyrum
