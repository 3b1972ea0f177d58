#pragma once
// The workspace: the open document windows with their numbers, and the set of text windows saved
// and restored, either in the settings store (the "Workspace" key below "\Workspaces") or as the
// workspace section of a project file. The windows themselves belong to the user interface, which
// the manager reaches through CWorkspaceHost.
#include "base/Object.h"
#include "preferences/Preferences.h"
#include "workspace/ViewContext.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zephyrum {

class CArchive;

// Names a document window for the life of the program; 0 is none.
using WindowId = std::uint32_t;

// One open document window and its number (the smallest free one when it was registered).
class CWorkspaceItem : public CObject {
    DECLARE_SERIAL(CWorkspaceItem)
public:
    CWorkspaceItem() = default;
    CWorkspaceItem(WindowId window, std::int32_t number) : m_window(window), m_number(number) {}
    void Serialize(CArchive &ar) override;

    WindowId m_window = 0;
    std::int32_t m_number = 0;
};

// What the manager needs of the windows.
class CWorkspaceHost {
public:
    struct Window {
        WindowId id = 0;
        bool isText = false;  // its active view is a text view
        CViewContext context; // for a text window: file, placement, scroll, caret (number -1)
    };
    virtual ~CWorkspaceHost() = default;
    // The document windows, in the order they were opened or from the top of the window order down.
    virtual std::vector<Window> windows(bool stackingOrder) = 0;
    virtual WindowId activeWindow() = 0;
    virtual bool activeMaximised() = 0;
    // Opens the context's file (a new document for an empty name) in a window with the stored
    // placement, the caret clamped to the text and the stored scroll position. 0 when the file is
    // missing or can't be read (nothing is asked or shown then).
    virtual WindowId restoreWindow(CViewContext &context) = 0;
    virtual void activate(WindowId window) = 0;
    // One message for every problem of one restore.
    virtual void message(const std::string &text) = 0;
    // Progress of a restore of `count` windows (done 0 .. count; -1 when finished).
    virtual void progress(int done, int count) { (void)done, (void)count; }
};

class CWorkspaceMgr : public CObject {
    DECLARE_SERIAL(CWorkspaceMgr)
public:
    static constexpr int kMaxWindows = 1000; // a larger stored count is taken as garbled

    explicit CWorkspaceMgr(std::string keyPath = std::string(RegistryBase) + "\\Workspaces");
    CWorkspaceMgr(const CWorkspaceMgr &) = delete;
    CWorkspaceMgr &operator=(const CWorkspaceMgr &) = delete;

    void setHost(CWorkspaceHost *host) { m_host = host; }
    const std::string &keyPath() const { return m_keyPath; }

    // ---- Windows and their numbers --------------------------------------------------------------
    // Most recently registered first.
    const std::vector<std::shared_ptr<CWorkspaceItem>> &items() const { return m_items; }
    bool registerWindow(WindowId window);
    bool unregisterWindow(WindowId window);
    CWorkspaceItem *itemByNumber(std::int32_t number) const;
    CWorkspaceItem *itemByWindow(WindowId window) const;
    // The window's number, 0 when it is not registered.
    std::int32_t numberOf(WindowId window) const;
    // Only when no other window has that number.
    bool setNumber(WindowId window, std::int32_t number);
    bool isModified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }

    // ---- The settings form ----------------------------------------------------------------------
    bool saveToRegistry(std::string_view name);
    // Restores the windows saved under the name; false when there were none or none opened.
    bool loadFromRegistry(std::string_view name);

    // ---- The project file's section -----------------------------------------------------------
    // Stores the text windows, or loads and restores them. A damaged section restores what could
    // be read and is reported by loadDamaged(); it never throws.
    void Serialize(CArchive &ar) override;
    bool loadDamaged() const { return m_loadDamaged; }
    // Serialize, telling the user through the host when the loaded section was damaged.
    void serializeProject(CArchive &ar, const std::string &projectPath);
    // The contexts of a section without restoring them (throws on a damaged one, keeping in
    // `contexts` what was read before the damage).
    static void readSection(CArchive &ar, std::vector<CViewContext> &contexts);
    static void writeSection(CArchive &ar, const std::vector<CViewContext> &contexts);

    // Restores the contexts in order and activates the one at `active` (or the last one opened);
    // files that could not be opened are listed in one message. True when a window opened.
    bool restore(std::vector<CViewContext> contexts, int active);

private:
    std::string m_keyPath;
    CWorkspaceHost *m_host = nullptr;
    std::vector<std::shared_ptr<CWorkspaceItem>> m_items;
    // Lookups by window and by number, so that registering the n-th window does not walk them all.
    std::unordered_map<WindowId, CWorkspaceItem *> m_byWindow;
    std::unordered_map<std::int32_t, CWorkspaceItem *> m_byNumber;
    std::int32_t m_lowestFree = 1; // no number below it is free
    bool m_modified = false;
    bool m_loadDamaged = false;
};

// Makes the workspace's classes known to archive loading.
void registerWorkspaceArchiveClasses();

} // namespace zephyrum
