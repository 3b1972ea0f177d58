/*
 * Puts text on the system clipboard in two forms: UTF-8 text for other programs, and the exact
 * bytes under a private format. On reading, the private form is preferred and the plain text is
 * the fallback.
 */
#include "view/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace zephyrum {

namespace {
// The exact bytes, for pastes within the editor.
const QString RawFormat = QStringLiteral("application/x-zephyrum-bytes");

// Only a GUI application has a clipboard; without one every operation that needs it reports
// failure.
QClipboard *clipboard()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}
} // namespace

bool CQtClipboard::open()
{
    return clipboard() != nullptr;
}

bool CQtClipboard::empty()
{
    return clipboard() != nullptr;
}

bool CQtClipboard::setText(std::string_view text)
{
    QClipboard *board = clipboard();
    if (!board)
        return false;
    // The clipboard takes ownership of the mime data handed to setMimeData.
    auto *data = new QMimeData;
    const QByteArray raw(text.data(), static_cast<qsizetype>(text.size()));
    data->setText(QString::fromUtf8(raw));
    data->setData(RawFormat, raw);
    board->setMimeData(data);
    return true;
}

bool CQtClipboard::hasText()
{
    const QClipboard *board = clipboard();
    const QMimeData *data = board ? board->mimeData() : nullptr;
    return data && (data->hasText() || data->hasFormat(RawFormat));
}

bool CQtClipboard::getText(std::string &text)
{
    const QClipboard *board = clipboard();
    const QMimeData *data = board ? board->mimeData() : nullptr;
    if (!data)
        return false;
    // The exact bytes win, so bytes that are not valid UTF-8 come back as they went out. Text from
    // other programs arrives converted to UTF-8.
    if (data->hasFormat(RawFormat)) {
        const QByteArray raw = data->data(RawFormat);
        text.assign(raw.constData(), static_cast<size_t>(raw.size()));
        return true;
    }
    if (!data->hasText())
        return false;
    text = data->text().toStdString();
    return true;
}

} // namespace zephyrum
