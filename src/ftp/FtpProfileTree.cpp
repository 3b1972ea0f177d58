/*
 * Owns the profile tree as nested vectors of uniquely owned nodes and moves it to and from the
 * settings store and the legacy archive file. In the settings store, each level's nodes sit in
 * subkeys Profile0, Profile1 and so on of their parent's key, each holding the profile's values
 * and an Expanded flag. The archive writes nodes depth first, each with its child count, so
 * loading adds a parent through AddNode before its children. Both readers stop descending past
 * kMaxDepth: the settings reader without a sign, the archive reader by throwing.
 */
#include "ftp/FtpProfileTree.h"

#include "base/Archive.h"
#include "base/Numbers.h"
#include "base/RegKey.h"
#include "preferences/Preferences.h"

#include <QStandardPaths>
#include <QString>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace zephyrum {

IMPLEMENT_SERIAL(CFtpProfileTree, CObject, 1)

namespace {

constexpr std::string_view kSignature = "e3737ae0-1edd-11d4-a611-0000e87cad39";
// Nesting deeper than this is no tree a person made; a stored file or key that claims it is cut there.
constexpr int kMaxDepth = 64;

// Each child is copied recursively, so the new tree shares no Node with the old one.
std::unique_ptr<CFtpProfileTree::Node> copyNode(const CFtpProfileTree::Node &from)
{
    auto node = std::make_unique<CFtpProfileTree::Node>();
    node->profile = from.profile;
    node->expanded = from.expanded;
    for (const auto &child : from.children)
        node->children.push_back(copyNode(*child));
    return node;
}

// Depth-first search by address, not by value; erasing the unique_ptr frees the node and its whole
// subtree, and the function returns at once because the iterator is invalid after the erase.
bool eraseNode(CFtpProfileTree::Nodes &level, const CFtpProfileTree::Node *node)
{
    for (auto it = level.begin(); it != level.end(); ++it) {
        if (it->get() == node) {
            level.erase(it);
            return true;
        }
        if (eraseNode((*it)->children, node))
            return true;
    }
    return false;
}

std::string childKeyName(std::size_t index)
{
    return strprintf("Profile%zu", index);
}

void loadLevel(CRegKey &key, CFtpProfileTree::Nodes &level, int depth)
{
    if (depth > kMaxDepth)
        return;
    // Indices are read from 0 upward and the first missing key ends the level, so with a gap
    // (Profile0, Profile2) every node after the gap is dropped.
    for (std::size_t i = 0;; ++i) {
        CRegKey child;
        if (!child.Open(key, childKeyName(i), KEY_READ))
            break;
        auto node = std::make_unique<CFtpProfileTree::Node>();
        node->profile.Load(child);
        child.GetNumber("Expanded", node->expanded);
        // When depth + 1 passes kMaxDepth, the call returns at once, but the node is still added
        // with no children, so an over-deep key is cut short rather than failing.
        loadLevel(child, node->children, depth + 1);
        level.push_back(std::move(node));
    }
}

bool saveLevel(CRegKey &key, const CFtpProfileTree::Nodes &level)
{
    // Indices are written from 0 in the order loadLevel reads them back; any failure stops the
    // rest of the save and returns false.
    for (std::size_t i = 0; i < level.size(); ++i) {
        CRegKey child;
        if (!child.Open(key, childKeyName(i), KEY_ALL_ACCESS))
            return false;
        const CFtpProfileTree::Node &node = *level[i];
        if (!node.profile.Save(child) || !child.SetNumber("Expanded", node.expanded ? 1 : 0) ||
            !saveLevel(child, node.children))
            return false;
    }
    return true;
}

void storeNode(CArchive &ar, const CFtpProfileTree::Node &node)
{
    // Each node starts with its own version word, which loadNode checks; the profile goes through
    // WriteObject so that loading can create it by class name.
    ar << std::uint32_t(1);
    ar.WriteObject(&node.profile);
    ar << static_cast<std::uint32_t>(node.children.size()) << std::uint32_t(node.expanded ? 1 : 0);
    for (const auto &child : node.children)
        storeNode(ar, *child);
}

void loadNode(CArchive &ar, CFtpProfileTree &tree, CFtpProfileTree::Node *parent, int depth)
{
    // The throw unwinds to the catch in LoadFromFile, which keeps the nodes already added.
    if (depth > kMaxDepth)
        throw CArchiveException(CArchiveException::badIndex, "profiles nested too deeply");
    std::uint32_t version = 0;
    ar >> version;
    if (version > 1)
        throw CArchiveException(CArchiveException::badIndex, strprintf("profile node version %u", version));
    const std::shared_ptr<CFtpProfile> profile = ar.ReadObjectOf<CFtpProfile>();
    // The node is added before its children are read so they can be attached to it; a null profile
    // read from the archive becomes a default one.
    CFtpProfileTree::Node *node = tree.AddNode(parent, profile ? *profile : CFtpProfile());
    std::uint32_t children = 0, expanded = 0;
    ar >> children >> expanded;
    node->expanded = expanded != 0;
    for (std::uint32_t i = 0; i < children; ++i)
        loadNode(ar, tree, node, depth + 1);
}

void collectSites(const CFtpProfileTree::Nodes &level, const std::string &prefix, std::vector<std::string> &out)
{
    for (const auto &node : level) {
        // Example: heading Work holding site Main yields only "Work/Main"; children of a site are
        // also visited and listed under their parent's path.
        const std::string path = prefix + node->profile.m_name;
        if (!node->profile.m_heading)
            out.push_back(path);
        collectSites(node->children, path + "/", out);
    }
}

} // namespace

CFtpProfileTree::CFtpProfileTree(const CFtpProfileTree &other) : CObject(other), m_keyPath(other.m_keyPath)
{
    for (const auto &node : other.m_top)
        m_top.push_back(copyNode(*node));
}

// The copy constructor does the deep copy and the defaulted move assignment then takes over the
// copy's nodes and key path, so a throw during copying leaves this tree untouched.
CFtpProfileTree &CFtpProfileTree::operator=(const CFtpProfileTree &other)
{
    if (this != &other) {
        CFtpProfileTree copy(other);
        *this = std::move(copy);
    }
    return *this;
}

std::size_t CFtpProfileTree::NodeCount(const Node *parent) const
{
    return parent ? parent->children.size() : m_top.size();
}

CFtpProfileTree::Node *CFtpProfileTree::AddNode(Node *parent, CFtpProfile profile)
{
    auto node = std::make_unique<Node>();
    node->profile = std::move(profile);
    Nodes &level = parent ? parent->children : m_top;
    level.push_back(std::move(node));
    return level.back().get();
}

bool CFtpProfileTree::DeleteNode(const Node *node)
{
    return node && eraseNode(m_top, node);
}

CFtpProfileTree::Node *CFtpProfileTree::FindNode(std::string_view path)
{
    if (path.empty())
        return nullptr;
    Nodes *level = &m_top;
    Node *found = nullptr;
    // Walks one component per slash. Example: "Work/Main" matches Work on the top level, then Main
    // among Work's children; a trailing slash looks for a child with an empty name, and any
    // component after a site fails.
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string_view::npos)
            slash = path.size();
        const std::string_view name = path.substr(start, slash - start);
        if (found && !found->profile.m_heading)
            return nullptr; // a path going on below a site
        auto it = std::find_if(level->begin(), level->end(),
                               [&](const std::unique_ptr<Node> &n) { return n->profile.m_name == name; });
        if (it == level->end())
            return nullptr;
        found = it->get();
        level = &found->children;
        start = slash + 1;
    }
    return found;
}

const CFtpProfile *CFtpProfileTree::FindByPath(std::string_view path) const
{
    const Node *node = const_cast<CFtpProfileTree *>(this)->FindNode(path);
    return node ? &node->profile : nullptr;
}

std::vector<std::string> CFtpProfileTree::SitePaths() const
{
    std::vector<std::string> out;
    collectSites(m_top, std::string(), out);
    return out;
}

bool CFtpProfileTree::LoadFromRegistry(std::string_view keyPath)
{
    // The tree is emptied and the key path recorded even when the key cannot be opened, so a later
    // SaveToRegistry() targets that path.
    m_top.clear();
    m_keyPath = std::string(keyPath);
    CRegKey key;
    if (!key.Open(HKEY_CURRENT_USER, keyPath, KEY_READ))
        return false;
    loadLevel(key, m_top, 0);
    return true;
}

bool CFtpProfileTree::SaveToRegistry(std::string_view keyPath)
{
    m_keyPath = std::string(keyPath);
    return SaveToRegistry();
}

bool CFtpProfileTree::SaveToRegistry() const
{
    CRegKey key;
    if (m_keyPath.empty() || !key.Open(HKEY_CURRENT_USER, m_keyPath, KEY_ALL_ACCESS))
        return false;
    // DeleteAll clears the key's old contents first, so nodes removed from the tree do not survive
    // as stale ProfileN keys.
    return key.DeleteAll() && saveLevel(key, m_top);
}

void registerFtpArchiveClasses()
{
    CRuntimeClass::Register(RUNTIME_CLASS(CFtpProfile));
    CRuntimeClass::Register(RUNTIME_CLASS(CFtpProfileTree));
}

bool CFtpProfileTree::LoadFromFile(const std::string &path)
{
    registerFtpArchiveClasses();
    m_top.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return true;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty())
        return true;
    try {
        CArchive ar(bytes);
        Serialize(ar);
    } catch (const CArchiveException &) {
        // What was read before the fault stays.
    }
    return true;
}

void CFtpProfileTree::Serialize(CArchive &ar)
{
    registerFtpArchiveClasses(); // loading creates the profiles by class name
    if (ar.IsStoring()) {
        // The signature comes first so that loading can reject a file of any other kind before it
        // reads any count.
        ar << kSignature << std::uint32_t(1) << static_cast<std::uint32_t>(m_top.size());
        for (const auto &node : m_top)
            storeNode(ar, *node);
        return;
    }
    if (ar.ReadString() != kSignature)
        throw CArchiveException(CArchiveException::badIndex, "not a profile file");
    std::uint32_t version = 0, count = 0;
    ar >> version;
    if (version > 1)
        throw CArchiveException(CArchiveException::badSchema, strprintf("profile file version %u", version));
    ar >> count;
    for (std::uint32_t i = 0; i < count; ++i)
        loadNode(ar, *this, nullptr, 0);
}

std::string FtpProfilesKeyPath()
{
    return std::string(RegistryBase) + "\\FTP\\Profiles";
}

std::vector<std::string> FtpLegacyProfileFiles(const std::string &programDir)
{
    QString config = qEnvironmentVariable("ZEPHYRUM_CONFIG_DIR");
    if (config.isEmpty())
        config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return {programDir + "/FtpProfiles.dat", config.toStdString() + "/Quintelle/FtpProfiles.dat"};
}

int LoadFtpProfiles(CFtpProfileTree &tree, const std::vector<std::string> &legacyFiles)
{
    // The settings store wins whenever its key opens, even if it holds no profiles; the legacy
    // files are tried only when the key is absent.
    if (tree.LoadFromRegistry(FtpProfilesKeyPath()))
        return 1;
    for (const std::string &file : legacyFiles) {
        // The probe only tests that the file opens; the first file that opens is loaded and
        // reported as 2 whatever its contents, because LoadFromFile always returns true.
        std::ifstream probe(file, std::ios::binary);
        if (!probe)
            continue;
        tree.LoadFromFile(file);
        return 2;
    }
    return 0;
}

} // namespace zephyrum
