/*
 * Holds a project: its command list and a tree of headings and files under one project node, kept
 * in a binary archive. load checks the magic number and version, reads the commands (from version
 * 2), reads the tree recursively with readNode, and then reads an optional window section; store
 * and writeNode write in the same order. File paths inside the project's folder are stored
 * relative, with backslashes, and made absolute on reading, so m_path must be set before either
 * step. Tree edits set m_modified, and saving goes through a temporary file and a rename.
 */
#include "project/ProjectDoc.h"

#include "base/Archive.h"
#include "base/FileBytes.h"
#include "base/FileDescriptor.h"
#include "base/Numbers.h"
#include "workspace/WorkspaceMgr.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zephyrum {

namespace {

// This is the 1 GiB size limit passed to readRegularFile.
constexpr std::size_t kMaxFileSize = std::size_t{1} << 30;
// The smallest node record: type, two empty strings, the old-layout child count.
constexpr std::size_t kMinNodeSize = 10;

std::string folderOf(std::string_view path)
{
    const std::size_t slash = path.find_last_of('/');
    // The folder keeps its trailing slash, so relative paths can be appended directly:
    // "/p/app.proj" gives "/p/".
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

[[noreturn]] void damaged(const std::string &what)
{
    throw CArchiveException(CArchiveException::genericException, what);
}

} // namespace

std::string projectNameOf(std::string_view path)
{
    const std::size_t slash = path.find_last_of('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    // dot > 0 keeps a name that starts with a dot whole: ".proj" stays ".proj", while "app.proj"
    // gives "app".
    if (dot != std::string_view::npos && dot > 0)
        name = name.substr(0, dot);
    return std::string(name);
}

void registerProjectArchiveClasses()
{
    // load calls this first on every load, so these classes are registered before the archive
    // reads any of their objects.
    CRuntimeClass::Register(RUNTIME_CLASS(CToolsCmd));
    CRuntimeClass::Register(RUNTIME_CLASS(CProjectCmd));
    CRuntimeClass::Register(RUNTIME_CLASS(CProjectItem));
}

std::string CProjectDoc::LoadError::message() const
{
    return strprintf("%s (at byte %zu)", what.c_str(), offset);
}

CProjectDoc::CProjectDoc(const std::string &path)
    : m_commands(CProjectCmds::defaults())
    , m_root(std::make_unique<CProjectNode>(CProjectItem(CProjectItem::kProject, projectNameOf(path))))
{
    m_root->m_expanded = true;
    m_path = path;
}

void CProjectDoc::setPath(const std::string &path)
{
    m_path = path;
    m_root->m_item.m_name = projectNameOf(path);
}

std::string CProjectDoc::folder() const
{
    return folderOf(m_path);
}

// ---- Reading ------------------------------------------------------------------------------------

std::unique_ptr<CProjectDoc> CProjectDoc::load(std::string_view bytes, const std::string &path, LoadError *error)
{
    registerProjectArchiveClasses();
    // The path is given at construction because readNode resolves relative file paths against
    // folder().
    auto doc = std::make_unique<CProjectDoc>(path);
    CArchive ar(bytes);
    try {
        std::uint32_t magic = 0;
        ar >> magic;
        if (magic != kMagic)
            damaged("not a project file (wrong magic number)");
        // Versions newer than kVersion are refused, while older ones are read in their own
        // layouts.
        ar >> doc->m_fileVersion;
        if (doc->m_fileVersion > kVersion)
            throw CArchiveException(CArchiveException::badSchema,
                                    strprintf("project file version %u, newer than this program reads (%u)",
                                              doc->m_fileVersion, kVersion));
        // Files older than the command list get the default commands.
        if (doc->m_fileVersion >= 2)
            doc->m_commands.Serialize(ar);
        // This replaces the root made by the constructor. Its stored name is then overwritten from
        // the path.
        doc->m_root = doc->readNode(ar, 0);
        if (doc->m_root->m_item.m_type != CProjectItem::kProject)
            damaged("the tree does not start with the project");
        doc->m_root->m_item.m_name = projectNameOf(path);
        doc->m_root->m_expanded = true;
    } catch (const CArchiveException &e) {
        if (error)
            *error = LoadError{e.what(), ar.Position()};
        return nullptr;
    } catch (const std::bad_alloc &) {
        if (error)
            *error = LoadError{"too large to hold in memory", ar.Position()};
        return nullptr;
    }
    // The window section is the least precious part: what can be read of it is kept, and a file
    // that simply ends after the tree has no windows.
    if (ar.Remaining() > 0) {
        try {
            CWorkspaceMgr::readSection(ar, doc->m_workspace);
        } catch (const CArchiveException &) {
            // Whatever readSection placed into m_workspace before the failure stays, and the flag
            // records that the rest was lost.
            doc->m_workspaceDamaged = true;
        }
    }
    return doc;
}

std::unique_ptr<CProjectDoc> CProjectDoc::loadFile(const std::string &path, LoadError *error)
{
    CFileBytes bytes;
    std::string reason;
    if (!readRegularFile(path, kMaxFileSize, bytes, reason)) {
        if (error)
            *error = LoadError{reason, 0};
        return nullptr;
    }
    return load(std::string_view(bytes.data.get(), bytes.size), path, error);
}

std::unique_ptr<CProjectNode> CProjectDoc::readNode(CArchive &ar, int depth) const
{
    // Checking depth before reading turns very deep nesting into an error instead of unbounded
    // recursion.
    if (depth > kMaxDepth)
        damaged(strprintf("headings nested deeper than %d levels", kMaxDepth));
    const std::size_t start = ar.Position();
    std::int32_t type = 0;
    ar >> type;
    auto node = std::make_unique<CProjectNode>();
    CProjectItem &item = node->m_item;
    ar >> item.m_name >> item.m_path;
    if (type < CProjectItem::kProject || type > CProjectItem::kRelativeFile)
        damaged(strprintf("a tree node of unknown type %d at byte %zu", type, start));
    if (type == CProjectItem::kProject && depth > 0)
        damaged(strprintf("a second project node at byte %zu", start));
    // With the project at "/p/app.proj", a stored "src\a.c" becomes "/p/src/a.c", and the node is
    // kept as an ordinary file.
    if (type == CProjectItem::kRelativeFile) {
        // Stored with backslashes; either separator is read.
        std::string rest = item.m_path;
        std::replace(rest.begin(), rest.end(), '\\', '/');
        item.m_path = folder() + rest;
        type = CProjectItem::kFile;
    }
    item.m_type = type;
    std::uint32_t marker = 0, count = 0, expanded = 0;
    ar >> marker;
    if (marker == kNodeMarker) {
        std::uint32_t format = 0;
        ar >> format;
        if (format != kNodeFormat)
            damaged(strprintf("a tree node of unknown format %u at byte %zu", format, start));
        ar >> count >> expanded;
    } else {
        count = marker; // the older layout: no format and no expanded state
    }
    if (count > 0 && type == CProjectItem::kFile)
        damaged(strprintf("a file node with children at byte %zu", start));
    // Each child takes at least kMinNodeSize bytes, so with 50 bytes left at most 5 children fit.
    // A larger count is refused before the loop starts.
    if (count > ar.Remaining() / kMinNodeSize)
        damaged(strprintf("a tree node claims %u children, more than the file can hold", count));
    for (std::uint32_t i = 0; i < count; ++i)
        node->insertSorted(readNode(ar, depth + 1));
    // Old-layout nodes leave expanded at 0 and so load collapsed; load then expands the root
    // again.
    node->m_expanded = (expanded & kExpandedFlag) != 0;
    return node;
}

// ---- Writing ------------------------------------------------------------------------------------

void CProjectDoc::writeNode(CArchive &ar, const CProjectNode &node) const
{
    std::int32_t type = node.m_item.m_type;
    std::string path = node.m_item.m_path;
    const std::string base = folder();
    // Only files strictly below the project's folder become relative, and a project with no path
    // stores absolute paths. With folder "/p/", "/p/src/a.c" is written as "src\a.c" with the
    // relative-file type.
    if (type == CProjectItem::kFile && !base.empty() && path.size() > base.size()
        && path.compare(0, base.size(), base) == 0) {
        path.erase(0, base.size());
        while (!path.empty() && path.front() == '/')
            path.erase(0, 1);
        std::replace(path.begin(), path.end(), '/', '\\');
        type = CProjectItem::kRelativeFile;
    }
    ar << type << std::string_view(node.m_item.m_name) << std::string_view(path);
    // Every node is written in the marker layout, whatever layout it was read from.
    ar << kNodeMarker << kNodeFormat << static_cast<std::uint32_t>(node.children().size())
       << (node.m_expanded ? kExpandedFlag : std::uint32_t{0});
    for (const auto &child : node.children())
        writeNode(ar, *child);
}

std::string CProjectDoc::store(const std::vector<CViewContext> &workspace) const
{
    CArchive ar;
    ar << kMagic << kVersion;
    // Serialize is non-const because it also reads; its storing branch only writes, hence the
    // cast.
    const_cast<CProjectCmds &>(m_commands).Serialize(ar);
    writeNode(ar, *m_root);
    CWorkspaceMgr::writeSection(ar, workspace);
    return ar.Data();
}

bool CProjectDoc::saveFile(const std::string &path, const std::vector<CViewContext> &workspace, std::string *error)
{
    const std::string oldPath = m_path;
    // store relativises paths against folder(), so the new path must be in place first. Every
    // failure restores the old path through fail.
    setPath(path); // relative paths are taken against the new folder
    const std::string bytes = store(workspace);
    // mkstemp fills in the XXXXXX suffix in place and creates the file beside the target, so the
    // final rename stays within one directory.
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    auto fail = [&](int code) {
        if (error)
            *error = std::strerror(code);
        setPath(oldPath);
        return false;
    };
    if (fd < 0)
        return fail(errno);
    if (!writeAll(fd, bytes.data(), bytes.size())) {
        const int code = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return fail(code);
    }
    // Keep the permissions of the file being replaced; a new file gets the usual ones.
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0)
        ::fchmod(fd, old.st_mode & 07777);
    else {
        // umask can only be read by setting it, so it is set to 0 and put back at once.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    // fsync runs before the rename so the new contents reach the disk before the old file is
    // replaced.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const int code = errno;
        ::unlink(temp.c_str());
        return fail(code);
    }
    // Until this rename succeeds, the file at path is untouched.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int code = errno;
        ::unlink(temp.c_str());
        return fail(code);
    }
    // A saved file is in the current layout, whatever version was loaded.
    m_fileVersion = kVersion;
    m_modified = false;
    return true;
}

// ---- Tree edits ---------------------------------------------------------------------------------

namespace {

// Searches depth-first over the whole tree and returns the first file whose full path matches
// exactly.
const CProjectNode *findFileBelow(const CProjectNode &node, std::string_view path)
{
    for (const auto &child : node.children()) {
        if (child->isFile() && child->m_item.m_path == path)
            return child.get();
        if (const CProjectNode *found = findFileBelow(*child, path))
            return found;
    }
    return nullptr;
}

std::string fileNameOf(const std::string &path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

const CProjectNode *CProjectDoc::findFile(std::string_view path) const
{
    return findFileBelow(*m_root, path);
}

std::vector<std::string> CProjectDoc::addFiles(CProjectNode &target, const std::vector<std::string> &paths)
{
    std::vector<std::string> present;
    bool added = false;
    for (const std::string &path : paths) {
        // Paths already anywhere in the project are skipped and returned. A path listed twice is
        // added once and reported as present the second time.
        if (findFile(path)) {
            present.push_back(path);
            continue;
        }
        target.append(std::make_unique<CProjectNode>(CProjectItem(CProjectItem::kFile, fileNameOf(path), path)));
        added = true;
    }
    target.sortChildren();
    // The target expands and the document is marked modified only when something was actually
    // added.
    if (added) {
        target.m_expanded = true;
        m_modified = true;
    }
    return present;
}

CProjectNode *CProjectDoc::addHeading(CProjectNode &target, const std::string &name)
{
    CProjectNode *heading = target.insertSorted(std::make_unique<CProjectNode>(CProjectItem(CProjectItem::kHeading, name)));
    target.m_expanded = true;
    m_modified = true;
    return heading;
}

// Keeps each selected node unless another selected, non-root node contains its parent. Nulls, the
// root (which has no parent) and repeats are dropped.
std::vector<CProjectNode *> CProjectDoc::topmost(const std::vector<CProjectNode *> &selection)
{
    std::vector<CProjectNode *> out;
    for (CProjectNode *node : selection) {
        if (!node || !node->parent())
            continue;
        bool covered = false;
        for (CProjectNode *other : selection)
            if (other && other != node && other->parent() && other->contains(node->parent()))
                covered = true;
        if (!covered && std::find(out.begin(), out.end(), node) == out.end())
            out.push_back(node);
    }
    return out;
}

void CProjectDoc::remove(const std::vector<CProjectNode *> &selection)
{
    // Only topmost nodes are taken, so selected descendants leave together with their ancestor
    // rather than being taken on their own.
    for (CProjectNode *node : topmost(selection)) {
        node->parent()->take(node);
        m_modified = true;
    }
}

void CProjectDoc::rename(CProjectNode &heading, const std::string &name)
{
    if (heading.m_item.m_type != CProjectItem::kHeading || heading.m_item.m_name == name)
        return;
    heading.m_item.m_name = name;
    if (m_autosort && heading.parent())
        heading.parent()->sortChildren();
    m_modified = true;
}

// Refuses when the target cannot hold children, when nothing is remembered, or when any remembered
// node is null, is the root, or contains the target.
bool CProjectDoc::canPaste(const CProjectNode &target, const std::vector<CProjectNode *> &remembered)
{
    if (!target.isContainer() || remembered.empty())
        return false;
    for (const CProjectNode *node : remembered)
        if (!node || !node->parent() || node->contains(&target))
            return false;
    return true;
}

std::vector<CProjectNode *> CProjectDoc::paste(CProjectNode &target, const std::vector<CProjectNode *> &remembered, bool cut)
{
    std::vector<CProjectNode *> copies;
    if (!canPaste(target, remembered))
        return copies;
    // Every clone is inserted before any original is taken, so cut then removes the originals and
    // the paste becomes a move.
    const std::vector<CProjectNode *> moving = topmost(remembered);
    for (CProjectNode *node : moving)
        copies.push_back(target.insertSorted(node->clone()));
    if (cut)
        for (CProjectNode *node : moving)
            node->parent()->take(node);
    target.m_expanded = true;
    m_modified = true;
    return copies;
}

} // namespace zephyrum
