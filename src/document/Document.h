#pragma once
// The toolkit-free document base: a path, a title, the modified flag and the views showing the
// document, which it tells about every change.
#include <string>
#include <vector>

namespace zephyrum {

class CHint;
class CView;

class CDocument {
public:
    CDocument() = default;
    virtual ~CDocument();
    CDocument(const CDocument &) = delete;
    CDocument &operator=(const CDocument &) = delete;

    // The file's path; empty for an untitled document.
    const std::string &pathName() const { return m_pathName; }
    // Sets the path and renews the title from the path's file name.
    void setPathName(std::string path);

    // The name shown for the document, followed by " *" while it is modified.
    std::string title() const;
    // The name without the modified mark.
    const std::string &name() const { return m_name; }
    void setTitle(std::string name);

    bool isModified() const { return m_modified; }
    // Stores the flag and, when it changed, tells the views that the title changed.
    void setModified(bool modified);

    // Views register themselves; a view going away unregisters itself.
    void addView(CView *view);
    void removeView(CView *view);
    const std::vector<CView *> &views() const { return m_views; }
    // Sends the hint to every view except the sender (none: all of them).
    void updateAllViews(const CHint &hint, CView *sender = nullptr);

protected:
    void notifyTitleChanged();
    // Called with every hint before any view hears of it, so that what the document keeps for all
    // its views follows the change once.
    virtual void beforeUpdate(const CHint &) {}

private:
    std::string m_pathName;
    std::string m_name;
    bool m_modified = false;
    std::vector<CView *> m_views;
};

} // namespace zephyrum
