/*
 * Keeps a document's list of views and its name, path and modified flag, and broadcasts hints and
 * title changes to the views. A view and its document point at each other, and each side clears
 * the other's link when it goes away, so neither calls into a destroyed object. Broadcasts walk a
 * copy of the list because a view may remove itself while being told.
 */
#include "document/Document.h"

#include "document/Hint.h"
#include "document/View.h"

#include <algorithm>
#include <filesystem>

namespace zephyrum {

CView::~CView()
{
    if (m_document)
        m_document->removeView(this);
}

CDocument::~CDocument()
{
    // Views that outlive the document keep no link to it, so their own destructors do not call
    // back into it.
    for (CView *view : m_views)
        view->m_document = nullptr;
}

void CDocument::setPathName(std::string path)
{
    m_pathName = std::move(path);
    // Only the last path component becomes the name: "src/notes.txt" gives "notes.txt".
    m_name = std::filesystem::path(m_pathName).filename().string();
    notifyTitleChanged();
}

std::string CDocument::title() const
{
    // A modified "notes.txt" shows as "notes.txt *".
    return m_modified ? m_name + " *" : m_name;
}

void CDocument::setTitle(std::string name)
{
    m_name = std::move(name);
    notifyTitleChanged();
}

void CDocument::setModified(bool modified)
{
    if (modified == m_modified)
        return;
    m_modified = modified;
    notifyTitleChanged();
}

void CDocument::addView(CView *view)
{
    // Adding a view twice is a no-op, so the list holds each view once.
    if (view->m_document == this)
        return;
    // A view belongs to one document at a time; it leaves its old one first.
    if (view->m_document)
        view->m_document->removeView(view);
    m_views.push_back(view);
    view->m_document = this;
}

void CDocument::removeView(CView *view)
{
    auto it = std::find(m_views.begin(), m_views.end(), view);
    if (it != m_views.end()) {
        m_views.erase(it);
        view->m_document = nullptr;
    }
}

void CDocument::updateAllViews(const CHint &hint, CView *sender)
{
    beforeUpdate(hint);
    // A view may close itself in response; walk a copy.
    std::vector<CView *> views = m_views;
    for (CView *view : views)
        if (view != sender && std::find(m_views.begin(), m_views.end(), view) != m_views.end())
            view->onUpdate(hint);
}

void CDocument::notifyTitleChanged()
{
    std::vector<CView *> views = m_views;
    for (CView *view : views)
        view->onTitleChanged();
}

} // namespace zephyrum
