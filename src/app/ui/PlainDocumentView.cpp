/*
 * Shows a document's lines as read-only, unwrapped, fixed-width text. The constructor registers
 * the view with the document, and each update notification rebuilds the whole text from the
 * document's lines.
 */
#include "app/ui/PlainDocumentView.h"

#include "document/TextDoc.h"

#include <QFontDatabase>

namespace zephyrum {

CPlainDocumentView::CPlainDocumentView(CTextDoc &doc, QWidget *parent) : QPlainTextEdit(parent), m_doc(doc)
{
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    doc.addView(this);
    reload();
}

CPlainDocumentView::~CPlainDocumentView()
{
    m_doc.removeView(this);
}

void CPlainDocumentView::onUpdate(const CHint &)
{
    reload();
}

void CPlainDocumentView::reload()
{
    QString text;
    for (std::int32_t i = 0; i < m_doc.lineCount(); ++i) {
        // A newline goes only between lines, so the shown text never ends with a newline.
        if (i)
            text += QLatin1Char('\n');
        const std::string_view line = m_doc.lineText(i);
        text += QString::fromUtf8(line.data(), static_cast<int>(line.size()));
    }
    setPlainText(text);
}

} // namespace zephyrum
