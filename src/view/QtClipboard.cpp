#include "view/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {
// The exact bytes, for pastes within the editor.
const QString RawFormat = QStringLiteral("application/x-zephyrum-bytes");
}

namespace QtClipboard {

bool setText(const std::string &bytes)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    auto *data = new QMimeData;
    const QByteArray raw(bytes.data(), static_cast<qsizetype>(bytes.size()));
    data->setText(QString::fromUtf8(raw));
    data->setData(RawFormat, raw);
    clipboard->setMimeData(data);
    return true;
}

std::optional<std::string> text()
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data)
        return std::nullopt;
    if (data->hasFormat(RawFormat)) {
        const QByteArray raw = data->data(RawFormat);
        return std::string(raw.constData(), static_cast<size_t>(raw.size()));
    }
    if (!data->hasText())
        return std::nullopt;
    return data->text().toStdString();
}

bool hasText()
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *data = clipboard ? clipboard->mimeData() : nullptr;
    return data && (data->hasText() || data->hasFormat(RawFormat));
}

} // namespace QtClipboard
