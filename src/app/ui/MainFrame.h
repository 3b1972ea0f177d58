#pragma once
// The top-level window: menu bar and toolbars built from the command registry, the status bar with
// its message, position, read-only and overwrite panes, the "Project" and "Output" panes, and the
// MDI area whose document windows may show as tabs.
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>

#include <functional>
#include <map>
#include <vector>

class QDockWidget;
class QLabel;
class QMdiSubWindow;
class QMenu;
class QToolBar;

namespace zephyrum {

class CCommandRegistry;
class CCommandTarget;
class CDocumentTabs;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kMaxUserToolbars = 10;

    struct TabSettings {
        bool tabbed = true;     // "Tabbed MDI"
        bool multiline = false; // "Multiline tabs": every tab visible at once
        int location = 0;       // "MTI location": 0 top, 1 left, 2 bottom, 3 right
    };
    enum class FocusPane { None, Workspace, Output };

    explicit CMainFrame(CCommandRegistry &registry, QWidget *parent = nullptr);
    ~CMainFrame() override;

    CCommandRegistry &commands() { return m_registry; }
    QMdiArea *mdiArea() const { return m_mdi; }
    CDocumentTabs *documentTabs() const { return m_tabStrip; }

    // A new document window. With document tabs it waits, hidden, until it is activated: the MDI
    // area shows only the current window, because it spends a pass over all its windows on every
    // window added or raised. Without tabs every window is in the area.
    void addChild(QMdiSubWindow *child);
    // Every document window, in the order they opened (the order of the tabs), or from the
    // bottom of the window order up.
    QList<QMdiSubWindow *> childWindows(QMdiArea::WindowOrder order = QMdiArea::CreationOrder) const;
    QDockWidget *workspacePane() const { return m_workspacePane; }
    QDockWidget *outputPane() const { return m_outputPane; }

    // The document window the user works in. It follows the sub-window the user last activated,
    // not the activation of the main window: a window manager deactivates the MDI area's current
    // sub-window whenever the main window loses the focus, and may hand the activation back late
    // or not at all. Null only when no document window is open.
    QMdiSubWindow *activeChild() const;
    // Makes the window the active one and shows it, whether or not the main window is active.
    void activateChild(QMdiSubWindow *child);

    // Many windows opened at once: only the last one is shown and activated, when the batch ends.
    // A batch in the background (files opening while the user works) activates none of them.
    void beginWindowBatch(bool inBackground = false);
    void endWindowBatch();
    bool inWindowBatch() const { return !m_batches.empty(); }
    // Shows and activates a window added by addChild (within a batch: notes it as the active one).
    void showChild(QMdiSubWindow *child);

    // Status bar.
    void setMessage(const QString &text);
    QString message() const;
    void setPositionText(const QString &text);
    void setReadOnlyIndicator(bool readOnly);
    void setOverwriteText(const QString &text); // "OVR" or "INS"
    QLabel *positionPane() const { return m_position; }
    QLabel *readOnlyPane() const { return m_readOnly; }
    QLabel *overwritePane() const { return m_overwrite; }

    // Document tabs; applied again whenever the preferences change, without closing a window.
    void applyTabSettings(const TabSettings &settings);
    const TabSettings &tabSettings() const { return m_tabs; }

    // "Zephyrum", or "Zephyrum <project>" while a project is open; the active document's title
    // follows after " - ".
    void setProjectName(const QString &name);
    void updateTitle();

    // Toolbars: the two built-in ones and up to ten of the user's.
    QToolBar *standardToolbar() const { return m_standard; }
    QToolBar *editToolbar() const { return m_edit; }
    const std::vector<QToolBar *> &userToolbars() const { return m_userToolbars; }
    QToolBar *addUserToolbar(const QString &name); // null when ten exist already
    void removeUserToolbar(QToolBar *bar);
    void setToolbarCommands(QToolBar *bar, const std::vector<int> &ids); // 0 = separator
    std::vector<int> toolbarCommands(QToolBar *bar) const;
    std::vector<QToolBar *> allToolbars() const;

    // The pane the keyboard focus was in last.
    FocusPane rememberedPane() const { return m_focusPane; }
    void showPane(QDockWidget *pane, bool show);

    // Asked before the window closes; false keeps it open.
    void setCloseRequest(std::function<bool()> request) { m_closeRequest = std::move(request); }

    // The command targets of the active window, most specific first.
    std::vector<CCommandTarget *> commandTargets() const;

    // Builds the menu bar from the registry (again, after commands were added).
    void rebuildMenus();
    // A placeholder command of a menu: whenever that menu opens, the commands `ids` gives at that
    // moment (the user tools, the project's commands) stand in its place; the placeholder itself
    // never shows.
    void setMenuPlaceholder(int placeholderId, std::function<std::vector<int>()> ids);

public Q_SLOTS:
    // A document window opened or closed: the active one may have changed.
    void syncActiveChild();
    // The application became active coming from another application.
    void onApplicationActivated();

Q_SIGNALS:
    void activatedFromOutside();
    void activeChildChanged(QMdiSubWindow *child);

protected:
    void closeEvent(QCloseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    void createStatusBar();
    void createPanes();
    void registerFrameHandlers();
    void fillWindowMenu(QMenu *menu);
    void connectPlaceholder(int placeholderId);
    void fillPlaceholder(QMenu *menu, int placeholderId);
    QMenu *menuFor(const QString &path, QHash<QString, QMenu *> &menus);
    void restoreRememberedFocus();
    bool eventFilter(QObject *watched, QEvent *event) override;
    void forgetChild(const QObject *child);
    void showInArea(QMdiSubWindow *child);
    void park(QMdiSubWindow *child);
    void activateNeighbour(int step);
    void layoutCentre();

    CCommandRegistry &m_registry;
    QWidget *m_centre;
    QMdiArea *m_mdi;
    CDocumentTabs *m_tabStrip;
    // Holds the document windows the MDI area does not show (with tabs, all but the current one).
    QWidget *m_parking;
    QPointer<QMdiSubWindow> m_shown; // with tabs: the one window in the MDI area
    bool m_moving = false;           // a window changes its parent: no window closed
    QDockWidget *m_workspacePane = nullptr;
    QDockWidget *m_outputPane = nullptr;
    QToolBar *m_standard = nullptr;
    QToolBar *m_edit = nullptr;
    std::vector<QToolBar *> m_userToolbars;
    QLabel *m_position = nullptr;
    QLabel *m_readOnly = nullptr;
    QLabel *m_overwrite = nullptr;
    QMenu *m_windowMenu = nullptr;
    QList<QAction *> m_windowListActions;
    struct Placeholder {
        std::function<std::vector<int>()> ids;
        QList<QAction *> shown; // the actions standing in its place now
    };
    std::map<int, Placeholder> m_placeholders;
    TabSettings m_tabs;
    QString m_projectName;
    FocusPane m_focusPane = FocusPane::None;
    std::function<bool()> m_closeRequest;
    bool m_wasActive = false;
    QPointer<QMdiSubWindow> m_activeChild;
    QPointer<QMdiSubWindow> m_reportedChild; // the last one announced by activeChildChanged
    std::vector<bool> m_batches; // open batches, innermost last: true for one in the background
};

} // namespace zephyrum
