#pragma once
// The tree of a project: the project itself at the root, headings (which may nest) and files.
#include "base/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zephyrum {

class CArchive;

// What one node shows: its kind, its text and, for a file, the file's full path.
class CProjectItem : public CObject {
    DECLARE_SERIAL(CProjectItem)
public:
    enum Type : std::int32_t {
        kUnset = -1,
        kProject = 0,
        kHeading = 1,
        kFile = 2,
        kRelativeFile = 3, // only in the file: a path relative to the project's folder
    };
    CProjectItem() = default;
    CProjectItem(Type type, std::string name, std::string path = {})
        : m_type(type), m_name(std::move(name)), m_path(std::move(path)) {}

    std::int32_t m_type = kUnset;
    std::string m_name;
    std::string m_path;
};

// Headings before files, then by name without regard to (ASCII) case.
bool sortsBefore(const CProjectItem &a, const CProjectItem &b);

// One node of the tree, owning its children in tree order.
class CProjectNode {
public:
    CProjectNode() = default;
    explicit CProjectNode(CProjectItem item) : m_item(std::move(item)) {}
    CProjectNode(const CProjectNode &) = delete;
    CProjectNode &operator=(const CProjectNode &) = delete;

    CProjectItem m_item;
    bool m_expanded = false;

    CProjectNode *parent() const { return m_parent; }
    const std::vector<std::unique_ptr<CProjectNode>> &children() const { return m_children; }
    bool isFile() const { return m_item.m_type == CProjectItem::kFile; }
    bool isContainer() const
    {
        return m_item.m_type == CProjectItem::kProject || m_item.m_type == CProjectItem::kHeading;
    }

    // After the last child that does not sort after it.
    CProjectNode *insertSorted(std::unique_ptr<CProjectNode> child);
    CProjectNode *append(std::unique_ptr<CProjectNode> child);
    std::unique_ptr<CProjectNode> take(const CProjectNode *child);
    void sortChildren();
    // This node itself or one below it.
    bool contains(const CProjectNode *node) const;
    // A copy of this node with its whole subtree and expanded states.
    std::unique_ptr<CProjectNode> clone() const;
    int indexOf(const CProjectNode *child) const;
    // The names from the project down to this node, joined with backslashes.
    std::string namePath() const;
    // Every file below this node, depth first.
    void collectFiles(std::vector<const CProjectNode *> &out) const;

private:
    CProjectNode *m_parent = nullptr;
    std::vector<std::unique_ptr<CProjectNode>> m_children;
};

} // namespace zephyrum
