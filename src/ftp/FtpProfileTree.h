#pragma once
// The tree of FTP sites under headings. A site is named by its path: the node names from the top
// level down, joined by "/" ("Work/Main"). The tree lives in the settings store ("Profile%d" keys
// nested as the tree is); the legacy file "FtpProfiles.dat", an object archive, is read only when
// the store holds no profile key at all. Saving always leaves the key in place, so a tree from
// which the user deleted every site stays empty.
#include "base/Object.h"
#include "ftp/FtpProfile.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zephyrum {

class CFtpProfileTree : public CObject {
    DECLARE_SERIAL(CFtpProfileTree)
public:
    struct Node {
        CFtpProfile profile;
        bool expanded = false;
        std::vector<std::unique_ptr<Node>> children;
    };
    using Nodes = std::vector<std::unique_ptr<Node>>;

    CFtpProfileTree() = default;
    CFtpProfileTree(const CFtpProfileTree &other);
    CFtpProfileTree &operator=(const CFtpProfileTree &other);
    CFtpProfileTree(CFtpProfileTree &&) = default;
    CFtpProfileTree &operator=(CFtpProfileTree &&) = default;

    const Nodes &TopLevel() const { return m_top; }
    // Nodes on the level below `parent` (null: the top level).
    std::size_t NodeCount(const Node *parent = nullptr) const;
    // Appends a node as the last child of `parent` (null: the top level).
    Node *AddNode(Node *parent, CFtpProfile profile);
    // Removes a node with everything below it; false when it is not in this tree.
    bool DeleteNode(const Node *node);
    void Clear() { m_top.clear(); }

    // The profile at a path, compared exactly one component at a time; a path that ends at a
    // heading gives the heading's profile. Null when nothing is there.
    const CFtpProfile *FindByPath(std::string_view path) const;
    Node *FindNode(std::string_view path);
    // The paths of every site (not headings), in tree order.
    std::vector<std::string> SitePaths() const;

    // Reads the tree below a settings key; false (the tree emptied) when the key does not exist.
    bool LoadFromRegistry(std::string_view keyPath);
    // Replaces the key's whole contents by the tree; the key remains even for an empty tree.
    bool SaveToRegistry() const;
    bool SaveToRegistry(std::string_view keyPath);
    const std::string &KeyPath() const { return m_keyPath; }

    // Reads the legacy file when it exists and is not empty; a malformed file ends the reading
    // with what was read so far kept. Always true.
    bool LoadFromFile(const std::string &path);
    // The legacy layout: signature, version, the top-level count, then each node with its
    // profile, child count, expanded flag and children.
    void Serialize(CArchive &ar) override;

private:
    std::string m_keyPath;
    Nodes m_top;
};

// The settings key of the program's profile tree.
std::string FtpProfilesKeyPath();

// Makes the FTP classes known to archive loading (the legacy profile file holds them); safe to
// call more than once.
void registerFtpArchiveClasses();

// Where a legacy "FtpProfiles.dat" may lie: beside the program, then in the settings folder.
std::vector<std::string> FtpLegacyProfileFiles(const std::string &programDir);

// The program's tree as start-up loads it: from the settings store, or else from the first of the
// legacy files that exists. Returns where it came from: 1 the store, 2 a legacy file, 0 neither.
int LoadFtpProfiles(CFtpProfileTree &tree, const std::vector<std::string> &legacyFiles);

} // namespace zephyrum
