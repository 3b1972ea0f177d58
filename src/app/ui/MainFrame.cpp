/*
 * The main window. Its central widget holds a tab strip and an MDI area, and layoutCentre places
 * the two. Every document window is registered in the tab strip, which is the frame's list of
 * known windows. With tabs, only the window in m_shown sits in the MDI viewport and the others
 * wait on the hidden m_parking widget; without tabs, all of them are ordinary MDI subwindows.
 * m_activeChild remembers the user's window, and syncActiveChild resolves it through activeChild,
 * then updates the tab, the title and activeChildChanged. Event filters on the centre, the
 * viewport and the parking widget react to resizes and to removed children. m_moving hides the
 * frame's own reparenting from those filters. The frame also builds the menus, toolbars, status
 * panes and docks from the registry, and supplies the registry's command targets.
 */
#include "app/ui/MainFrame.h"

#include "view/ViewCommands.h"

#include "commands/CommandIds.h"
#include "commands/CommandRegistry.h"
#include "search/ui/SearchCommands.h"
#include "app/ui/DocumentTabs.h"
#include "app/ui/ShellCommands.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <algorithm>

namespace zephyrum {

namespace {

// The widget itself counts as inside, so a container is inside itself.
bool isInside(const QWidget *widget, const QWidget *container)
{
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (w == container)
            return true;
    return false;
}

// Walks up to the first QMdiSubWindow that belongs to this MDI area; subwindows of other areas are
// passed over.
QMdiSubWindow *childOf(QWidget *widget, const QMdiArea *mdi)
{
    for (QWidget *w = widget; w; w = w->parentWidget())
        if (auto *child = qobject_cast<QMdiSubWindow *>(w); child && child->mdiArea() == mdi)
            return child;
    return nullptr;
}

} // namespace

// m_parking is a hidden widget that holds the document windows that are not shown while tabs are
// on.
CMainFrame::CMainFrame(CCommandRegistry &registry, QWidget *parent)
    : QMainWindow(parent), m_registry(registry), m_centre(new QWidget(this)), m_mdi(new QMdiArea(m_centre)),
      m_tabStrip(new CDocumentTabs(m_centre)), m_parking(new QWidget(this))
{
    setObjectName(QStringLiteral("MainFrame"));
    setWindowTitle(QStringLiteral("Zephyrum"));
    setWindowIcon(QIcon::fromTheme(QStringLiteral("zephyrum"), QIcon(QStringLiteral(":/zephyrum/zephyrum.png"))));
    m_mdi->setObjectName(QStringLiteral("MdiArea"));
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_centre->setObjectName(QStringLiteral("DocumentArea"));
    setCentralWidget(m_centre);
    m_parking->setObjectName(QStringLiteral("WaitingWindows"));
    m_parking->hide();
    // Centre resizes trigger layoutCentre, viewport resizes refit the shown window, and a child
    // removed from the viewport or the parking widget is forgotten (see eventFilter).
    m_centre->installEventFilter(this);
    m_mdi->viewport()->installEventFilter(this);
    m_parking->installEventFilter(this);
    connect(m_tabStrip, &CDocumentTabs::tabClicked, this, &CMainFrame::activateChild);
    connect(m_tabStrip, &CDocumentTabs::closeRequested, this, [](QMdiSubWindow *child) { child->close(); });
    connect(m_tabStrip, &CDocumentTabs::depthChanged, this, &CMainFrame::layoutCentre);

    // Shell commands are registered only when FileNew is not already present.
    if (!m_registry.contains(cmd::FileNew))
        registerShellCommands(m_registry);
    addSearchCommands(m_registry);
    registerViewCommands(m_registry);
    // Every command's accelerator works anywhere in the frame.
    for (int id : m_registry.ids())
        addAction(m_registry.action(id));

    // The object names are what saveState and restoreState match toolbars by.
    m_standard = addToolBar(QStringLiteral("Standard"));
    m_standard->setObjectName(QStringLiteral("Standard"));
    setToolbarCommands(m_standard, standardToolbarCommands());
    m_edit = addToolBar(QStringLiteral("Edit toolbar"));
    m_edit->setObjectName(QStringLiteral("Edit toolbar"));
    setToolbarCommands(m_edit, editToolbarCommands());

    createStatusBar();
    createPanes();
    // Handlers capture the pane and toolbar pointers, so the panes and toolbars are created first.
    registerFrameHandlers();
    rebuildMenus();
    // Applying the current settings sets up the tab strip's position and rows and the scroll bar
    // policies.
    applyTabSettings(m_tabs);

    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *child) {
        // Null comes with the main window's deactivation: the user's window stays the active one.
        if (child)
            m_activeChild = child;
        syncActiveChild();
    });
    // Focus within this window makes the subwindow holding it the active one, and records which
    // dock pane has it, for restoreRememberedFocus.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (!now || now->window() != this)
            return; // leaving the window (or a dialog) keeps the memory
        if (QMdiSubWindow *child = childOf(now, m_mdi); child && child != m_activeChild) {
            m_activeChild = child;
            syncActiveChild();
        }
        if (isInside(now, m_workspacePane))
            m_focusPane = FocusPane::Workspace;
        else if (isInside(now, m_outputPane))
            m_focusPane = FocusPane::Output;
        else
            m_focusPane = FocusPane::None;
    });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            onApplicationActivated();
    });
    // The registry asks the frame for its targets at each dispatch; this is cleared in the
    // destructor, since the function captures this.
    m_registry.setTargetChain([this] { return commandTargets(); });
    resize(1000, 700);
}

CMainFrame::~CMainFrame()
{
    // The filters go before the members do, so children removed while the frame is torn down do
    // not reach forgetChild.
    m_registry.setTargetChain({});
    m_mdi->viewport()->removeEventFilter(this);
    m_parking->removeEventFilter(this);
    m_centre->removeEventFilter(this);
}

// The order of choice is the remembered window while it still has a tab; without tabs, the most
// recently activated known window; then the tab strip's current one; then the last tab.
QMdiSubWindow *CMainFrame::activeChild() const
{
    if (m_activeChild && m_tabStrip->indexOf(m_activeChild) >= 0)
        return m_activeChild;
    if (!m_tabs.tabbed) {
        // The active window closed: the one used before it takes over.
        const QList<QMdiSubWindow *> children = m_mdi->subWindowList(QMdiArea::ActivationHistoryOrder);
        for (auto it = children.crbegin(); it != children.crend(); ++it)
            if (m_tabStrip->indexOf(*it) >= 0)
                return *it;
    }
    if (QMdiSubWindow *current = m_tabStrip->current())
        return current;
    return m_tabStrip->window(m_tabStrip->count() - 1);
}

void CMainFrame::addChild(QMdiSubWindow *child)
{
    // The destroyed connection forgets the window even when it never raises a ChildRemoved on the
    // viewport or the parking widget.
    m_tabStrip->addTab(child);
    connect(child, &QObject::destroyed, this, [this, child] { forgetChild(child); });
    // m_moving marks the reparenting in addSubWindow as the frame's own, so the ChildRemoved it
    // may cause is not taken for a close.
    if (m_tabs.tabbed) {
        park(child);
    } else {
        m_moving = true;
        m_mdi->addSubWindow(child);
        m_moving = false;
    }
}

void CMainFrame::showChild(QMdiSubWindow *child)
{
    // Inside a batch nothing is activated; a foreground batch remembers the window as the active
    // one for endWindowBatch, and a background batch leaves the active window alone.
    if (inWindowBatch()) {
        if (!m_tabs.tabbed)
            child->show();
        if (!m_batches.back())
            m_activeChild = child;
        return;
    }
    if (!m_tabs.tabbed)
        child->showMaximized();
    activateChild(child);
}

void CMainFrame::park(QMdiSubWindow *child)
{
    // A window that is already parked stays as it is.
    if (child->parentWidget() == m_parking)
        return;
    // Leaving the viewport tells the MDI area the window is no longer one of its own.
    m_moving = true;
    child->setParent(m_parking, Qt::SubWindow);
    m_moving = false;
    if (m_shown == child)
        m_shown = nullptr;
}

void CMainFrame::showInArea(QMdiSubWindow *child)
{
    // Only one window lives in the viewport with tabs: the one shown before is parked.
    if (m_shown && m_shown != child)
        park(m_shown);
    // Without a frame and filling the area: the tab is its title bar. (Maximised, the window would
    // put its buttons into the menu bar and its title into the main window's.)
    if (child->parentWidget() != m_mdi->viewport()) {
        m_moving = true;
        m_mdi->addSubWindow(child, Qt::SubWindow | Qt::FramelessWindowHint);
        m_moving = false;
    }
    m_shown = child;
    // A maximised or minimised state would override the geometry set next, so the window goes back
    // to normal first.
    if (child->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))
        child->setWindowState(Qt::WindowNoState);
    child->setGeometry(m_mdi->viewport()->rect());
    child->show();
}

void CMainFrame::forgetChild(const QObject *child)
{
    const int index = m_tabStrip->indexOf(child);
    if (index < 0)
        return;
    // When no window is remembered, the closed one counts as active too.
    const bool wasActive = !m_activeChild || m_activeChild.data() == child;
    m_tabStrip->removeTab(m_tabStrip->window(index));
    if (m_shown.data() == child)
        m_shown = nullptr;
    if (wasActive) {
        m_activeChild = nullptr;
        // The window now at the closed tab's index takes over, or the new last one: closing index
        // 2 of 3 tabs leaves 2, and min(2, 1) picks index 1.
        if (m_tabs.tabbed && m_tabStrip->count() > 0) {
            // The tab that takes the closed one's place is shown once the close is over.
            QPointer<QMdiSubWindow> next = m_tabStrip->window(std::min(index, m_tabStrip->count() - 1));
            m_activeChild = next;
            // Deferred to the event loop; it runs only if that window still exists, is still the
            // active one and is not already shown.
            QTimer::singleShot(0, this, [this, next] {
                if (next && next == activeChild() && m_shown != next)
                    activateChild(next);
            });
        }
    }
    syncActiveChild();
}

QList<QMdiSubWindow *> CMainFrame::childWindows(QMdiArea::WindowOrder order) const
{
    // Without tabs, every order but creation order comes from the MDI area, keeping only windows
    // that have a tab.
    if (!m_tabs.tabbed && order != QMdiArea::CreationOrder) {
        QList<QMdiSubWindow *> list = m_mdi->subWindowList(order);
        list.removeIf([this](QMdiSubWindow *child) { return m_tabStrip->indexOf(child) < 0; });
        return list;
    }
    // Otherwise the tab order stands for creation order.
    QList<QMdiSubWindow *> list;
    list.reserve(m_tabStrip->count());
    for (int i = 0; i < m_tabStrip->count(); ++i)
        list.append(m_tabStrip->window(i));
    // With tabs the shown window is the top one, and the last used.
    if (order != QMdiArea::CreationOrder)
        if (QMdiSubWindow *active = activeChild(); active && list.removeOne(active))
            list.append(active);
    return list;
}

void CMainFrame::activateChild(QMdiSubWindow *child)
{
    if (!child || m_tabStrip->indexOf(child) < 0)
        return;
    m_activeChild = child;
    if (m_tabs.tabbed)
        showInArea(child);
    // With tabs this comes after showInArea, since the window must be in the viewport to become
    // the MDI area's active subwindow.
    m_mdi->setActiveSubWindow(child);
    // The MDI area refuses to activate while the main window is inactive; show it anyway.
    if (m_mdi->currentSubWindow() != child)
        child->raise();
    if (child->widget())
        child->widget()->setFocus();
    syncActiveChild();
}

void CMainFrame::activateNeighbour(int step)
{
    const int count = m_tabStrip->count();
    if (count == 0)
        return;
    // An unknown active window counts as index 0; the step wraps both ways, e.g. count 3, index 0,
    // step -1 gives ((-1 % 3) + 3) % 3 = 2.
    const int index = std::max(0, m_tabStrip->indexOf(activeChild()));
    activateChild(m_tabStrip->window(((index + step) % count + count) % count));
}

void CMainFrame::syncActiveChild()
{
    // The resolved window is written back, and activeChildChanged fires only when it differs from
    // the last one reported.
    QMdiSubWindow *child = activeChild();
    m_activeChild = child;
    m_tabStrip->setCurrent(child);
    updateTitle();
    if (child != m_reportedChild.data()) {
        m_reportedChild = child;
        Q_EMIT activeChildChanged(child);
    }
}

void CMainFrame::createStatusBar()
{
    // Each label is first sized to a sample of its widest text, plus 8 pixels, so its width does
    // not change as its text does.
    auto makePane = [this](const QString &name, const QString &widest) {
        auto *label = new QLabel(widest, this);
        label->setObjectName(name);
        label->setAlignment(Qt::AlignCenter);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setMinimumWidth(label->sizeHint().width() + 8);
        statusBar()->addPermanentWidget(label);
        return label;
    };
    m_position = makePane(QStringLiteral("PositionPane"), QStringLiteral("Ln 99,999  Col 999"));
    m_readOnly = makePane(QStringLiteral("ReadOnlyPane"), QStringLiteral("Read"));
    m_overwrite = makePane(QStringLiteral("OverwritePane"), QStringLiteral("OVR"));
    m_position->clear();
    // A disabled indicator label stands for "off"; setReadOnlyIndicator and setOverwriteText
    // enable them.
    m_readOnly->setEnabled(false);
    m_overwrite->setEnabled(false);
}

void CMainFrame::createPanes()
{
    m_workspacePane = new QDockWidget(QStringLiteral("Project"), this);
    m_workspacePane->setObjectName(QStringLiteral("Project"));
    m_workspacePane->setWidget(new QWidget(m_workspacePane));
    m_workspacePane->setAllowedAreas(Qt::AllDockWidgetAreas);
    addDockWidget(Qt::LeftDockWidgetArea, m_workspacePane);

    m_outputPane = new QDockWidget(QStringLiteral("Output"), this);
    m_outputPane->setObjectName(QStringLiteral("Output"));
    m_outputPane->setWidget(new QWidget(m_outputPane));
    m_outputPane->setAllowedAreas(Qt::AllDockWidgetAreas);
    addDockWidget(Qt::BottomDockWidgetArea, m_outputPane);
    // Starting sizes: the project pane is 200 wide and the output pane 120 high.
    resizeDocks({m_workspacePane}, {200}, Qt::Horizontal);
    resizeDocks({m_outputPane}, {120}, Qt::Vertical);
}

void CMainFrame::showPane(QDockWidget *pane, bool show)
{
    pane->setVisible(show);
    if (show) {
        pane->raise();
        if (pane->widget())
            pane->widget()->setFocus();
    } else {
        // The focus must not stay in a hidden pane: give it to the document window or the frame.
        if (QMdiSubWindow *child = activeChild(); child && child->widget())
            child->widget()->setFocus();
        else
            setFocus();
        m_focusPane = FocusPane::None;
    }
}

void CMainFrame::registerFrameHandlers()
{
    // The check mark follows the pane's visibility; hiding goes through showPane so the focus
    // leaves the pane.
    auto paneToggle = [this](int id, QDockWidget *pane) {
        m_registry.setHandler(
            id, [this, pane] { showPane(pane, !pane->isVisible()); },
            [pane](CCmdUI &ui) { ui.setCheck(pane->isVisible()); });
    };
    paneToggle(cmd::ViewWorkspace, m_workspacePane);
    paneToggle(cmd::ViewOutput, m_outputPane);
    auto barToggle = [this](int id, QWidget *bar) {
        m_registry.setHandler(
            id, [bar] { bar->setVisible(!bar->isVisible()); }, [bar](CCmdUI &ui) { ui.setCheck(bar->isVisible()); });
    };
    barToggle(cmd::ViewToolbar, m_standard);
    barToggle(cmd::ViewEditToolbar, m_edit);
    barToggle(cmd::ViewStatusBar, statusBar());
    // One handler for each of the kMaxUserToolbars slots; the slot index is checked against the
    // current number of toolbars at run time, so a slot with no toolbar is disabled and does
    // nothing.
    for (int i = 0; i < kMaxUserToolbars; ++i) {
        m_registry.setHandler(
            cmd::UserToolbarFirst + i,
            [this, i] {
                if (i < static_cast<int>(m_userToolbars.size()))
                    m_userToolbars[static_cast<size_t>(i)]->setVisible(!m_userToolbars[static_cast<size_t>(i)]->isVisible());
            },
            [this, i](CCmdUI &ui) {
                const bool exists = i < static_cast<int>(m_userToolbars.size());
                ui.enable(exists);
                ui.setCheck(exists && m_userToolbars[static_cast<size_t>(i)]->isVisible());
                if (exists)
                    ui.setText(m_userToolbars[static_cast<size_t>(i)]->windowTitle());
            });
    }
    const auto hasChild = [this](CCmdUI &ui) { ui.enable(m_tabStrip->count() > 0); };
    // With tabs the windows are maximised, one at a time: nothing to cascade or tile.
    const auto canArrange = [this](CCmdUI &ui) { ui.enable(m_tabStrip->count() > 0 && !m_tabs.tabbed); };
    m_registry.setHandler(cmd::WindowCascade, [this] { m_mdi->cascadeSubWindows(); }, canArrange);
    m_registry.setHandler(cmd::WindowTileHorz, [this] { m_mdi->tileSubWindows(); }, canArrange);
    // With tabs, Next and Previous follow the tab order and wrap; without tabs, the MDI area's own
    // order is used.
    m_registry.setHandler(
        cmd::WindowNext,
        [this] { m_tabs.tabbed ? activateNeighbour(1) : m_mdi->activateNextSubWindow(); }, hasChild);
    m_registry.setHandler(
        cmd::WindowPrevious,
        [this] { m_tabs.tabbed ? activateNeighbour(-1) : m_mdi->activatePreviousSubWindow(); }, hasChild);
}

// For "&File/Recent", "&File" is made first through recursion and the submenu is added to it; each
// menu is cached under its full path and refreshes every command's state just before it opens.
QMenu *CMainFrame::menuFor(const QString &path, QHash<QString, QMenu *> &menus)
{
    if (QMenu *m = menus.value(path))
        return m;
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    QMenu *menu;
    if (slash < 0) {
        menu = menuBar()->addMenu(path);
    } else {
        QMenu *parent = menuFor(path.left(slash), menus);
        menu = parent->addMenu(path.mid(slash + 1));
    }
    menu->setObjectName(path);
    connect(menu, &QMenu::aboutToShow, &m_registry, &CCommandRegistry::updateAll);
    menus.insert(path, menu);
    return menu;
}

void CMainFrame::rebuildMenus()
{
    // The window list actions went with the old menus, so their list is emptied as well.
    menuBar()->clear();
    m_windowListActions.clear();
    QStringList order;
    for (const QString &top : topLevelMenus())
        order.append(top);
    for (const QString &path : m_registry.menuPaths()) {
        const QString top = path.section(QLatin1Char('/'), 0, 0);
        // A top-level menu that topLevelMenus does not name is put before "&Window".
        if (!order.contains(top))
            order.insert(order.indexOf(QStringLiteral("&Window")), top);
    }
    QHash<QString, QMenu *> menus;
    for (const QString &top : order) {
        QStringList paths;
        for (const QString &path : m_registry.menuPaths())
            if (path.section(QLatin1Char('/'), 0, 0) == top)
                paths.append(path);
        if (paths.isEmpty())
            continue;
        for (const QString &path : paths) {
            QMenu *menu = menuFor(path, menus);
            for (int id : m_registry.commandsInMenu(path)) {
                const CommandDef *def = m_registry.def(id);
                // A separator is never placed at the top of a menu.
                if (def->separatorBefore && !menu->isEmpty())
                    menu->addSeparator();
                QAction *a = m_registry.action(id);
                menu->addAction(a);
                // Each action is added to the frame once, so its shortcut works without the menu
                // open.
                if (!actions().contains(a))
                    addAction(a);
            }
        }
    }
    m_windowMenu = menus.value(QStringLiteral("&Window"));
    if (m_windowMenu)
        connect(m_windowMenu, &QMenu::aboutToShow, this, [this] { fillWindowMenu(m_windowMenu); });
    // The placeholders are reconnected to the new menus that contain them.
    for (auto &[id, placeholder] : m_placeholders) {
        placeholder.shown.clear(); // the menus they were in are gone
        connectPlaceholder(id);
    }
}

void CMainFrame::setMenuPlaceholder(int placeholderId, std::function<std::vector<int>()> ids)
{
    m_placeholders[placeholderId].ids = std::move(ids);
    connectPlaceholder(placeholderId);
}

void CMainFrame::connectPlaceholder(int placeholderId)
{
    // A command with no action has no placeholder to fill.
    QAction *placeholder = m_registry.action(placeholderId);
    if (!placeholder)
        return;
    // The placeholder itself never shows; each menu that holds it fills its place with the current
    // actions just before opening.
    placeholder->setVisible(false);
    for (QObject *owner : placeholder->associatedObjects()) {
        if (auto *menu = qobject_cast<QMenu *>(owner))
            connect(menu, &QMenu::aboutToShow, this, [this, menu, placeholderId] { fillPlaceholder(menu, placeholderId); });
    }
}

void CMainFrame::fillPlaceholder(QMenu *menu, int placeholderId)
{
    Placeholder &p = m_placeholders[placeholderId];
    // The actions inserted at the last opening come out first, so repeated openings do not pile
    // them up.
    for (QAction *a : p.shown)
        menu->removeAction(a);
    p.shown.clear();
    QAction *placeholder = m_registry.action(placeholderId);
    placeholder->setVisible(false);
    for (int id : p.ids ? p.ids() : std::vector<int>()) {
        QAction *a = m_registry.action(id);
        if (!a)
            continue;
        // Each action is refreshed before it is inserted, since this menu's aboutToShow update may
        // already have run.
        m_registry.update(id);
        menu->insertAction(placeholder, a);
        p.shown.append(a);
    }
}

void CMainFrame::fillWindowMenu(QMenu *menu)
{
    // The list actions from the last opening, the separator among them, are removed and freed
    // before the list is rebuilt.
    for (QAction *a : m_windowListActions) {
        menu->removeAction(a);
        a->deleteLater();
    }
    m_windowListActions.clear();
    const QList<QMdiSubWindow *> children = childWindows();
    if (children.isEmpty())
        return;
    m_windowListActions.append(menu->addSeparator());
    int n = 1;
    for (QMdiSubWindow *child : children) {
        // Windows 1 to 9 get a mnemonic such as "&3 "; from 10 on the number is plain text.
        const QString number = n < 10 ? QStringLiteral("&%1 ").arg(n) : QStringLiteral("%1 ").arg(n);
        QAction *a = menu->addAction(number + child->windowTitle());
        a->setCheckable(true);
        a->setChecked(child == activeChild());
        // The QPointer lets a window that closes while the menu is open turn its entry into a
        // no-op.
        QPointer<QMdiSubWindow> target(child);
        connect(a, &QAction::triggered, this, [this, target] {
            if (target)
                activateChild(target);
        });
        m_windowListActions.append(a);
        ++n;
    }
}

void CMainFrame::setMessage(const QString &text)
{
    // Texts from the document layer may end with a line feed; the pane shows one line.
    QString line = text;
    // "Saved\n\n" shows as "Saved".
    while (line.endsWith(QLatin1Char('\n')))
        line.chop(1);
    statusBar()->showMessage(line);
}

QString CMainFrame::message() const
{
    return statusBar()->currentMessage();
}

void CMainFrame::setPositionText(const QString &text)
{
    m_position->setText(text);
}

void CMainFrame::setReadOnlyIndicator(bool readOnly)
{
    m_readOnly->setEnabled(readOnly);
}

void CMainFrame::setOverwriteText(const QString &text)
{
    m_overwrite->setText(text);
    // Only the text "OVR" lights the indicator.
    m_overwrite->setEnabled(text == QLatin1String("OVR"));
}

void CMainFrame::applyTabSettings(const TabSettings &settings)
{
    // Locations 0 to 3 map to north, west, south and east; any other value gives north.
    static const QTabWidget::TabPosition positions[] = {QTabWidget::North, QTabWidget::West, QTabWidget::South,
                                                        QTabWidget::East};
    // The active window is resolved before m_tabs changes, since activeChild depends on whether
    // tabs are on.
    QMdiSubWindow *active = activeChild();
    m_tabs = settings;
    m_tabStrip->setMultiRow(settings.multiline);
    m_tabStrip->setPosition(positions[settings.location >= 0 && settings.location <= 3 ? settings.location : 0]);
    if (settings.tabbed) {
        // The one window shown fills the area; the others wait behind their tabs.
        m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Every window but the active one is parked; the active one is shown by activateChild at
        // the end.
        for (QMdiSubWindow *child : childWindows())
            if (child != active)
                park(child);
    } else {
        m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_shown = nullptr;
        // Without tabs, every window becomes a framed, maximised subwindow again: one in the
        // viewport only gets its flags back, and a parked one is added to the area.
        for (QMdiSubWindow *child : childWindows()) {
            m_moving = true;
            if (child->parentWidget() == m_mdi->viewport())
                child->setWindowFlags(Qt::SubWindow);
            else
                m_mdi->addSubWindow(child, Qt::SubWindow);
            m_moving = false;
            child->showMaximized();
        }
    }
    layoutCentre();
    // Inside a window batch the activation is left to endWindowBatch.
    if (active && !inWindowBatch())
        activateChild(active);
}

void CMainFrame::layoutCentre()
{
    const QRect area = m_centre->rect();
    const QTabWidget::TabPosition position = m_tabStrip->position();
    const bool sideways = position == QTabWidget::West || position == QTabWidget::East;
    // Without tabs the depth stays 0, so the strip is hidden and the MDI area takes the whole
    // centre.
    int depth = 0;
    if (m_tabs.tabbed) {
        // Rows of tabs may take two fifths of the room; past that they scroll.
        const int room = sideways ? area.width() : area.height();
        // For a top strip in a 1000 by 700 area, room is 700, the strip may ask for up to 280
        // (2/5) across a width of 1000, and it is capped at 350.
        depth = std::min(m_tabStrip->depthFor(sideways ? area.height() : area.width(), room * 2 / 5), room / 2);
    }
    m_tabStrip->setVisible(depth > 0);
    QRect strip, rest;
    switch (position) {
    case QTabWidget::South:
        strip = QRect(0, area.height() - depth, area.width(), depth);
        rest = QRect(0, 0, area.width(), area.height() - depth);
        break;
    case QTabWidget::West:
        strip = QRect(0, 0, depth, area.height());
        rest = QRect(depth, 0, area.width() - depth, area.height());
        break;
    case QTabWidget::East:
        strip = QRect(area.width() - depth, 0, depth, area.height());
        rest = QRect(0, 0, area.width() - depth, area.height());
        break;
    default:
        strip = QRect(0, 0, area.width(), depth);
        rest = QRect(0, depth, area.width(), area.height() - depth);
        break;
    }
    m_tabStrip->setGeometry(strip);
    m_mdi->setGeometry(rest);
}

bool CMainFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_centre && event->type() == QEvent::Resize) {
        layoutCentre();
    } else if (watched == m_mdi->viewport() && event->type() == QEvent::Resize && m_tabs.tabbed && m_shown) {
        m_shown->setGeometry(m_mdi->viewport()->rect());
    } else if (event->type() == QEvent::ChildRemoved && !m_moving &&
               (watched == m_parking || watched == m_mdi->viewport())) {
        // A document window closed (or went away); the child may be half destroyed already, so
        // only its address is used.
        forgetChild(static_cast<QChildEvent *>(event)->child());
    }
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::beginWindowBatch(bool inBackground)
{
    // Batches nest as a stack; each entry records whether that batch runs in the background.
    m_batches.push_back(inBackground);
}

void CMainFrame::endWindowBatch()
{
    if (m_batches.empty())
        return;
    // Inside a background batch, an inner batch still lays out and activates when it ends.
    const bool inBackground = m_batches.back();
    m_batches.pop_back();
    // A batch inside another shows its windows with the outer one, unless that is in the background.
    if (!m_batches.empty() && !m_batches.back())
        return;
    layoutCentre();
    // A background batch only lays out the centre and leaves the active window as it was.
    if (inBackground)
        return;
    if (QMdiSubWindow *child = activeChild()) {
        if (!m_tabs.tabbed)
            child->showMaximized();
        activateChild(child);
    }
}

void CMainFrame::setProjectName(const QString &name)
{
    m_projectName = name;
    updateTitle();
}

void CMainFrame::updateTitle()
{
    // With project "Demo" and window "a.txt" the title is "Zephyrum <Demo> - a.txt".
    QString title = QStringLiteral("Zephyrum");
    if (!m_projectName.isEmpty())
        title = QStringLiteral("%1 <%2>").arg(title, m_projectName);
    if (QMdiSubWindow *child = activeChild())
        title += QStringLiteral(" - ") + child->windowTitle();
    setWindowTitle(title);
}

QToolBar *CMainFrame::addUserToolbar(const QString &name)
{
    // Past kMaxUserToolbars no toolbar is made and the caller gets null.
    if (static_cast<int>(m_userToolbars.size()) >= kMaxUserToolbars)
        return nullptr;
    auto *bar = addToolBar(name);
    // Names are UserToolbar1 to UserToolbarN by position, and removeUserToolbar renumbers them so
    // there are no gaps.
    bar->setObjectName(QStringLiteral("UserToolbar%1").arg(m_userToolbars.size() + 1));
    m_userToolbars.push_back(bar);
    return bar;
}

void CMainFrame::removeUserToolbar(QToolBar *bar)
{
    auto it = std::find(m_userToolbars.begin(), m_userToolbars.end(), bar);
    if (it == m_userToolbars.end())
        return;
    m_userToolbars.erase(it);
    removeToolBar(bar);
    // deleteLater rather than delete, since the call may come from a handler belonging to the
    // toolbar itself.
    bar->deleteLater();
    for (size_t i = 0; i < m_userToolbars.size(); ++i)
        m_userToolbars[i]->setObjectName(QStringLiteral("UserToolbar%1").arg(i + 1));
}

void CMainFrame::setToolbarCommands(QToolBar *bar, const std::vector<int> &ids)
{
    bar->clear();
    for (int id : ids) {
        // Id 0 is a separator; an id with no action is skipped.
        if (id == 0) {
            bar->addSeparator();
        } else if (QAction *a = m_registry.action(id)) {
            bar->addAction(a);
        }
    }
}

std::vector<int> CMainFrame::toolbarCommands(QToolBar *bar) const
{
    std::vector<int> ids;
    for (QAction *a : bar->actions())
        ids.push_back(a->isSeparator() ? 0 : a->data().toInt());
    return ids;
}

std::vector<QToolBar *> CMainFrame::allToolbars() const
{
    std::vector<QToolBar *> bars = {m_standard, m_edit};
    bars.insert(bars.end(), m_userToolbars.begin(), m_userToolbars.end());
    return bars;
}

std::vector<CCommandTarget *> CMainFrame::commandTargets() const
{
    std::vector<CCommandTarget *> targets;
    // Each widget from the start up through its parents that is a CCommandTarget joins the chain,
    // each one only once.
    auto addChain = [&targets](QWidget *from) {
        for (QWidget *w = from; w; w = w->parentWidget())
            if (auto *t = dynamic_cast<CCommandTarget *>(w);
                t && std::find(targets.begin(), targets.end(), t) == targets.end())
                targets.push_back(t);
    };
    QWidget *focus = QApplication::focusWidget();
    // The chain starts at the focus widget only when it is in this window, not in a dialog.
    if (focus && focus->window() == this)
        addChain(focus);
    // The active document window always takes part, even while a pane has the focus.
    if (QMdiSubWindow *child = activeChild()) {
        if (child->widget())
            addChain(child->widget());
        addChain(child);
    }
    return targets;
}

void CMainFrame::closeEvent(QCloseEvent *event)
{
    // The close request decides whether the frame may close; without one the frame always closes.
    if (m_closeRequest && !m_closeRequest()) {
        event->ignore();
        return;
    }
    event->accept();
}

void CMainFrame::focusInEvent(QFocusEvent *event)
{
    QMainWindow::focusInEvent(event);
    restoreRememberedFocus();
}

void CMainFrame::restoreRememberedFocus()
{
    QDockWidget *pane = m_focusPane == FocusPane::Workspace ? m_workspacePane
                        : m_focusPane == FocusPane::Output  ? m_outputPane
                                                            : nullptr;
    // Without a remembered pane, the focus is left where it is.
    if (!pane)
        return;
    // The remembered pane gets the focus back only while it is visible and docked; otherwise it is
    // forgotten.
    if (pane->isVisible() && !pane->isFloating() && pane->widget())
        pane->widget()->setFocus();
    else
        m_focusPane = FocusPane::None;
}

void CMainFrame::onApplicationActivated()
{
    restoreRememberedFocus();
    // Focus is restored before activatedFromOutside is emitted.
    Q_EMIT activatedFromOutside();
}

} // namespace zephyrum
