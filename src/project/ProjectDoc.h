#pragma once
// A project: its commands, its tree of headings and files, and the windows saved with it, read
// from and written to its ".prj" file byte for byte. Loading is all or nothing: a damaged file
// gives no half-made project. Nothing here runs a command.
#include "project/ProjectCmd.h"
#include "project/ProjectItem.h"
#include "workspace/ViewContext.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zephyrum {

class CArchive;

class CProjectDoc {
public:
    static constexpr std::uint32_t kMagic = 0xAF41B307u;
    static constexpr std::uint32_t kVersion = 2;
    static constexpr std::uint32_t kNodeMarker = 0xFFFFFFFFu;
    static constexpr std::uint32_t kNodeFormat = 2;
    static constexpr std::uint32_t kExpandedFlag = 0x20;
    static constexpr int kMaxDepth = 256; // nested headings a file may hold

    // Why a file could not be read, and the offset of the bytes that gave it away.
    struct LoadError {
        std::string what;
        std::size_t offset = 0;
        std::string message() const; // "what (at byte N)"
    };

    // A new, unmodified project with the default commands; its root takes its name from `path`.
    explicit CProjectDoc(const std::string &path = {});

    // The project read from `bytes`, as a file at `path` (which resolves the relative paths and
    // names the root); null with `error` filled when the bytes are not a sound project file.
    static std::unique_ptr<CProjectDoc> load(std::string_view bytes, const std::string &path, LoadError *error);
    static std::unique_ptr<CProjectDoc> loadFile(const std::string &path, LoadError *error);
    // The file's bytes with `workspace` as its window section (files are written relative to
    // the project's folder when they lie below it).
    std::string store(const std::vector<CViewContext> &workspace) const;
    // Writes the file through a temporary beside it, so a failed save leaves the old file intact.
    bool saveFile(const std::string &path, const std::vector<CViewContext> &workspace, std::string *error);

    const std::string &path() const { return m_path; }
    // A new path also renames the root after the file.
    void setPath(const std::string &path);
    // The folder of the project file, with its trailing slash (empty without a path).
    std::string folder() const;
    const std::string &title() const { return m_root->m_item.m_name; }
    std::uint32_t fileVersion() const { return m_fileVersion; }
    bool isModified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }

    CProjectNode &root() { return *m_root; }
    const CProjectNode &root() const { return *m_root; }
    CProjectCmds m_commands;
    // The windows saved with the project, and whether that section was damaged (what could be
    // read is kept).
    std::vector<CViewContext> m_workspace;
    bool m_workspaceDamaged = false;
    bool m_autosort = true;

    // ---- Tree edits (each marks the project modified) -------------------------------------------
    // The file item of that exact path anywhere in the project, or null.
    const CProjectNode *findFile(std::string_view path) const;
    // Adds a file item under `target` for each path not yet in the project; returns those that
    // were already there. The target's children are sorted and it is expanded when any was added.
    std::vector<std::string> addFiles(CProjectNode &target, const std::vector<std::string> &paths);
    CProjectNode *addHeading(CProjectNode &target, const std::string &name = "New heading");
    // The selected nodes without the project and without those under another selected node.
    static std::vector<CProjectNode *> topmost(const std::vector<CProjectNode *> &selection);
    void remove(const std::vector<CProjectNode *> &selection);
    void rename(CProjectNode &heading, const std::string &name);
    // Whether the remembered nodes may go under `target`: a heading or the project that is neither
    // one of them nor below one of them.
    static bool canPaste(const CProjectNode &target, const std::vector<CProjectNode *> &remembered);
    // Copies each remembered node with its subtree under `target`; after a cut the originals go.
    // Returns the copies (empty when refused).
    std::vector<CProjectNode *> paste(CProjectNode &target, const std::vector<CProjectNode *> &remembered, bool cut);

private:
    void serializeTree(CArchive &ar) const;
    std::unique_ptr<CProjectNode> readNode(CArchive &ar, int depth) const;
    void writeNode(CArchive &ar, const CProjectNode &node) const;

    std::string m_path;
    std::uint32_t m_fileVersion = kVersion;
    bool m_modified = false;
    std::unique_ptr<CProjectNode> m_root;
};

// Makes the project's classes known to archive loading.
void registerProjectArchiveClasses();

// The file's name without folder and extension ("app" for "/work/app.prj").
std::string projectNameOf(std::string_view path);

} // namespace zephyrum
