/*
 * Keeps the project tree's ordering and structure: items compare by kind and then by name with
 * ASCII case folded, and each node owns its children through unique pointers while holding a plain
 * back pointer to its parent. Every method that adopts a child sets that back pointer and take
 * clears it, so contains and namePath can walk upward. insertSorted assumes the children are
 * already in sortsBefore order, which sortChildren restores.
 */
#include "project/ProjectItem.h"

#include <algorithm>

namespace zephyrum {

IMPLEMENT_SERIAL(CProjectItem, CObject, VERSIONABLE_SCHEMA | 1)

namespace {

int compareNoCase(const std::string &a, const std::string &b)
{
    // Only A to Z are folded, so bytes above ASCII compare by raw unsigned value; when one name is
    // a prefix of the other, the shorter sorts first ("ab" before "abc").
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

bool sortsBefore(const CProjectItem &a, const CProjectItem &b)
{
    // Kinds order by their enum value, so headings (1) come before files (2).
    if (a.m_type != b.m_type)
        return a.m_type < b.m_type;
    return compareNoCase(a.m_name, b.m_name) < 0;
}

CProjectNode *CProjectNode::insertSorted(std::unique_ptr<CProjectNode> child)
{
    // upper_bound places the child after any equal siblings, so two items named "a" keep the order
    // they were added in.
    const auto at = std::upper_bound(m_children.begin(), m_children.end(), child,
                                     [](const auto &a, const auto &b) { return sortsBefore(a->m_item, b->m_item); });
    child->m_parent = this;
    return m_children.insert(at, std::move(child))->get();
}

CProjectNode *CProjectNode::append(std::unique_ptr<CProjectNode> child)
{
    child->m_parent = this;
    m_children.push_back(std::move(child));
    return m_children.back().get();
}

std::unique_ptr<CProjectNode> CProjectNode::take(const CProjectNode *child)
{
    const int i = indexOf(child);
    if (i < 0)
        return nullptr;
    std::unique_ptr<CProjectNode> out = std::move(m_children[static_cast<std::size_t>(i)]);
    m_children.erase(m_children.begin() + i);
    out->m_parent = nullptr;
    return out;
}

void CProjectNode::sortChildren()
{
    std::stable_sort(m_children.begin(), m_children.end(),
                     [](const auto &a, const auto &b) { return sortsBefore(a->m_item, b->m_item); });
}

bool CProjectNode::contains(const CProjectNode *node) const
{
    // Walks up from node; a null node, or one in another tree, ends at a null parent and gives
    // false.
    for (; node; node = node->m_parent)
        if (node == this)
            return true;
    return false;
}

std::unique_ptr<CProjectNode> CProjectNode::clone() const
{
    auto copy = std::make_unique<CProjectNode>(m_item);
    copy->m_expanded = m_expanded;
    for (const auto &child : m_children)
        copy->append(child->clone());
    return copy;
}

int CProjectNode::indexOf(const CProjectNode *child) const
{
    for (std::size_t i = 0; i < m_children.size(); ++i)
        if (m_children[i].get() == child)
            return static_cast<int>(i);
    return -1;
}

std::string CProjectNode::namePath() const
{
    std::string out = m_item.m_name;
    // For root "app", heading "src" and file "main.c" this builds "app\src\main.c".
    for (const CProjectNode *p = m_parent; p; p = p->m_parent)
        out = p->m_item.m_name + "\\" + out;
    return out;
}

void CProjectNode::collectFiles(std::vector<const CProjectNode *> &out) const
{
    for (const auto &child : m_children) {
        // Only kFile items are listed; headings are not listed but are still searched.
        if (child->isFile())
            out.push_back(child.get());
        child->collectFiles(out);
    }
}

} // namespace zephyrum
