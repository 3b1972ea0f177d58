#pragma once

namespace zephyrum {

// What a document knows of a view that shows it: a receiver of update hints. The Qt text view
// implements it; tests implement it to watch the hints.
class CDocument;
class CHint;

class CView {
public:
    CView() = default;
    virtual ~CView();
    CView(const CView &) = delete;
    CView &operator=(const CView &) = delete;

    // Called by the document after every change, with what changed.
    virtual void onUpdate(const CHint &hint) = 0;
    // The document's title changed (modified mark, new path); frames show it.
    virtual void onTitleChanged() {}
    // The last line the view shows, so that what the document works out for its views after a
    // change reaches as far as any of them looks; -1 for a view that shows no lines.
    virtual int lastVisibleLine() const { return -1; }

    CDocument *document() const { return m_document; }

private:
    friend class CDocument;
    CDocument *m_document = nullptr;
};

} // namespace zephyrum
