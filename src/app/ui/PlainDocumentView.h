#pragma once
// A read-only view of a document's lines, shown by the document windows of builds without the
// editing view.
#include "document/View.h"

#include <QPlainTextEdit>

class CTextDoc;

namespace zephyrum {

class CPlainDocumentView : public QPlainTextEdit, public CView {
public:
    CPlainDocumentView(CTextDoc &doc, QWidget *parent = nullptr);
    ~CPlainDocumentView() override;
    void onUpdate(const CHint &hint) override;

private:
    void reload();
    CTextDoc &m_doc;
};

} // namespace zephyrum
