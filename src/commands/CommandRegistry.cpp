/*
 * Keeps one Entry per command identifier, holding its QAction, its definition and its handlers, in
 * a hash for lookup and in a vector that keeps registration order for the dialog and menu lists.
 * Identifiers inside a declared range get their Entry lazily on first use and are never added to
 * the ordered list. run and updateEntry route the same way: first the target chain of the active
 * window, then the entry's own handler, then its range's handler, and otherwise the command is
 * disabled. A timer and an application-wide event filter drive updateAll, so actions are refreshed
 * both periodically and before a key reaches the shortcuts.
 */
#include "commands/CommandRegistry.h"

#include "commands/FallbackIcons.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QInputEvent>
#include <QTimer>

namespace zephyrum {

// rangeIndex is the index into m_ranges for an entry created from a range, and -1 for a declared
// command.
struct CCommandRegistry::Entry {
    CommandDef def;
    QAction *action = nullptr;
    std::function<void()> run;
    std::function<void(CCmdUI &)> update;
    QList<QKeySequence> defaults;
    int rangeIndex = -1;
    bool listed = true;
};

struct CCommandRegistry::Range {
    int first;
    int last;
    QString category;
    std::function<void(int)> run;
    std::function<void(CCmdUI &)> update;
};

void CCmdUI::enable(bool on)
{
    m_action->setEnabled(on);
}

void CCmdUI::setCheck(bool on)
{
    m_action->setCheckable(true);
    m_action->setChecked(on);
}

void CCmdUI::setText(const QString &text)
{
    if (m_action->text() != text)
        m_action->setText(text);
}

void CCmdUI::setVisible(bool on)
{
    if (m_action->isVisible() != on)
        m_action->setVisible(on);
}

CCommandRegistry::CCommandRegistry(QObject *parent) : QObject(parent)
{
    // Before any action asks the theme for its icon.
    installFallbackIcons();
    // Refreshes every action four times a second, so toolbar buttons follow the current state
    // without a menu having to open.
    m_idleTimer = new QTimer(this);
    m_idleTimer->setInterval(250);
    connect(m_idleTimer, &QTimer::timeout, this, &CCommandRegistry::updateAll);
    m_idleTimer->start();
    // A key press first goes through ShortcutOverride: refresh the actions then, so that a shortcut
    // is never refused by a state older than the key.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

CCommandRegistry::~CCommandRegistry()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    // Entries are owned here; the QActions have this object as parent and go with it.
    for (Entry *e : m_entries)
        delete e;
}

static QList<QKeySequence> parseKeys(const char *keys)
{
    QList<QKeySequence> out;
    // Example: "Ctrl+Z; Ctrl+Y" yields two sequences after trimming; a part Qt cannot parse gives
    // an empty sequence and is dropped, and a null pointer gives an empty list.
    const QStringList parts = QString::fromUtf8(keys ? keys : "").split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &p : parts) {
        const QKeySequence k(p.trimmed(), QKeySequence::PortableText);
        if (!k.isEmpty())
            out.append(k);
    }
    return out;
}

QAction *CCommandRegistry::add(const CommandDef &def)
{
    if (Entry *old = m_entries.value(def.id)) {
        // A second declaration refines the first (a later subsystem may give a better prompt).
        old->def = def;
        // The existing action keeps its object name, icon and place in m_order, and any shortcuts
        // set on it are replaced by the new defaults.
        old->action->setText(QString::fromUtf8(def.label));
        old->action->setStatusTip(QString::fromUtf8(def.prompt));
        old->defaults = parseKeys(def.keys);
        old->action->setShortcuts(old->defaults);
        return old->action;
    }
    auto *e = new Entry;
    e->def = def;
    e->action = new QAction(QString::fromUtf8(def.label), this);
    e->action->setObjectName(QString::fromUtf8(def.name));
    e->action->setStatusTip(QString::fromUtf8(def.prompt));
    e->action->setData(def.id);
    if (def.icon)
        e->action->setIcon(QIcon::fromTheme(QString::fromUtf8(def.icon)));
    e->defaults = parseKeys(def.keys);
    e->action->setShortcuts(e->defaults);
    e->action->setShortcutContext(Qt::WindowShortcut);
    const int id = def.id;
    // Clicks and shortcuts go through run(), so they get the same enable check and routing as a
    // direct call.
    connect(e->action, &QAction::triggered, this, [this, id] { run(id); });
    m_entries.insert(id, e);
    m_order.push_back(e);
    return e->action;
}

void CCommandRegistry::add(std::span<const CommandDef> defs)
{
    for (const CommandDef &s : defs)
        add(s);
}

void CCommandRegistry::addRange(int firstId, int lastId, const QString &category)
{
    // The handlers are filled in later by setRangeHandler, which finds this range by its exact
    // bounds.
    m_ranges.push_back(Range{firstId, lastId, category, {}, {}});
}

const CCommandRegistry::Range *CCommandRegistry::rangeOf(int id) const
{
    // The first match wins, so where ranges overlap the earlier one owns the identifier.
    for (const Range &r : m_ranges)
        if (id >= r.first && id <= r.last)
            return &r;
    return nullptr;
}

CCommandRegistry::Entry *CCommandRegistry::entry(int id)
{
    if (Entry *e = m_entries.value(id))
        return e;
    const Range *r = rangeOf(id);
    if (!r)
        return nullptr;
    auto *e = new Entry;
    // Stored as an index and not a pointer, because push_back in addRange or setRangeHandler may
    // move the vector's elements.
    e->rangeIndex = static_cast<int>(r - m_ranges.data());
    e->def.id = id;
    e->action = new QAction(this);
    e->action->setData(id);
    connect(e->action, &QAction::triggered, this, [this, id] { run(id); });
    // Not added to m_order, so range commands are absent from ids(), the category and menu lists,
    // commandForShortcut and the stored shortcuts.
    m_entries.insert(id, e);
    return e;
}

QAction *CCommandRegistry::action(int id)
{
    Entry *e = entry(id);
    return e ? e->action : nullptr;
}

const CommandDef *CCommandRegistry::def(int id) const
{
    const Entry *e = m_entries.value(id);
    // Uses the hash directly and not entry(), so nothing is created; range entries have an empty
    // def and count as unregistered.
    return e && e->rangeIndex < 0 ? &e->def : nullptr;
}

bool CCommandRegistry::contains(int id) const
{
    return def(id) != nullptr;
}

std::vector<int> CCommandRegistry::ids() const
{
    std::vector<int> out;
    for (const Entry *e : m_order)
        out.push_back(e->def.id);
    return out;
}

QStringList CCommandRegistry::categories() const
{
    QStringList out;
    for (const Entry *e : m_order) {
        const QString c = QString::fromUtf8(e->def.category);
        if (!c.isEmpty() && !out.contains(c))
            out.append(c);
    }
    return out;
}

std::vector<int> CCommandRegistry::commandsInCategory(const QString &category) const
{
    std::vector<int> out;
    for (const Entry *e : m_order)
        if (e->listed && QString::fromUtf8(e->def.category) == category)
            out.push_back(e->def.id);
    return out;
}

void CCommandRegistry::setListed(int id, bool listed)
{
    // Goes through entry(), so for an identifier inside a range this creates its entry.
    if (Entry *e = entry(id))
        e->listed = listed;
}

QStringList CCommandRegistry::menuPaths() const
{
    QStringList out;
    for (const Entry *e : m_order) {
        if (!e->def.menu)
            continue;
        const QString m = QString::fromUtf8(e->def.menu);
        if (!out.contains(m))
            out.append(m);
    }
    return out;
}

std::vector<int> CCommandRegistry::commandsInMenu(const QString &menuPath) const
{
    std::vector<int> out;
    for (const Entry *e : m_order)
        if (e->def.menu && QString::fromUtf8(e->def.menu) == menuPath)
            out.push_back(e->def.id);
    return out;
}

void CCommandRegistry::setHandler(int id, std::function<void()> run, std::function<void(CCmdUI &)> update)
{
    if (Entry *e = entry(id)) {
        e->run = std::move(run);
        e->update = std::move(update);
    }
}

void CCommandRegistry::setRangeHandler(int firstId, int lastId, std::function<void(int)> run,
                                       std::function<void(CCmdUI &)> update)
{
    for (Range &r : m_ranges) {
        if (r.first == firstId && r.last == lastId) {
            r.run = std::move(run);
            r.update = std::move(update);
            return;
        }
    }
    // With no matching bounds a range without category is added; rangeOf finds it only for
    // identifiers that no earlier range covers.
    m_ranges.push_back(Range{firstId, lastId, QString(), std::move(run), std::move(update)});
}

void CCommandRegistry::setTargetChain(std::function<std::vector<CCommandTarget *>()> chain)
{
    m_chain = std::move(chain);
}

bool CCommandRegistry::run(int id)
{
    Entry *e = entry(id);
    if (!e)
        return false;
    // Refresh first: a command that is disabled right now must not run, whatever state the
    // action showed a moment ago.
    updateEntry(*e);
    if (!e->action->isEnabled())
        return false;
    // The chain is asked before the entry's handler, so a view's onCommand takes precedence over a
    // frame-wide setHandler for the same identifier.
    if (m_chain) {
        for (CCommandTarget *t : m_chain())
            if (t && t->onCommand(id))
                return true;
    }
    if (e->run) {
        e->run();
        return true;
    }
    if (e->rangeIndex >= 0 && m_ranges[static_cast<size_t>(e->rangeIndex)].run) {
        m_ranges[static_cast<size_t>(e->rangeIndex)].run(id);
        return true;
    }
    return false;
}

void CCommandRegistry::updateEntry(Entry &e)
{
    CCmdUI ui(e.action, e.def.id);
    if (m_chain) {
        for (CCommandTarget *t : m_chain())
            if (t && t->onUpdateCommand(ui))
                return;
    }
    // A run handler without an update handler means enabled; a range without a run handler means
    // disabled.
    if (e.run) {
        if (e.update)
            e.update(ui);
        else
            ui.enable(true);
        return;
    }
    if (e.rangeIndex >= 0) {
        const Range &r = m_ranges[static_cast<size_t>(e.rangeIndex)];
        if (r.update)
            r.update(ui);
        else
            ui.enable(static_cast<bool>(r.run));
        return;
    }
    // No one claimed the command, so it is disabled, and run() then refuses it.
    ui.enable(false);
}

void CCommandRegistry::updateAll()
{
    // Build the target chain once for the whole pass.
    auto chain = m_chain;
    // updateEntry calls m_chain() once per entry, so for the pass m_chain is swapped for a lambda
    // that returns this one prebuilt list, and the caller's chain is put back afterwards.
    std::vector<CCommandTarget *> targets = chain ? chain() : std::vector<CCommandTarget *>{};
    m_chain = [&targets] { return targets; };
    // Walks the hash, so range entries that have already been created are refreshed too.
    for (Entry *e : m_entries)
        updateEntry(*e);
    m_chain = std::move(chain);
}

void CCommandRegistry::update(int id)
{
    if (Entry *e = entry(id))
        updateEntry(*e);
}

QList<QKeySequence> CCommandRegistry::defaultShortcuts(int id) const
{
    const Entry *e = m_entries.value(id);
    return e ? e->defaults : QList<QKeySequence>{};
}

void CCommandRegistry::setShortcuts(int id, const QList<QKeySequence> &keys)
{
    // Only entries that already exist are changed; a range identifier that has never been used is
    // left alone.
    if (Entry *e = m_entries.value(id)) {
        e->action->setShortcuts(keys);
        Q_EMIT shortcutsChanged();
    }
}

int CCommandRegistry::commandForShortcut(const QKeySequence &key) const
{
    // Searches declared commands in order, so the first one holding the key is reported.
    for (const Entry *e : m_order)
        if (e->action->shortcuts().contains(key))
            return e->def.id;
    return 0;
}

QHash<QString, QString> CCommandRegistry::customShortcuts() const
{
    QHash<QString, QString> out;
    for (const Entry *e : m_order) {
        // Commands still at their defaults, and those with an empty name, are skipped; a command
        // cleared of all keys joins to empty text.
        if (e->action->shortcuts() == e->defaults || !*e->def.name)
            continue;
        QStringList keys;
        for (const QKeySequence &k : e->action->shortcuts())
            keys.append(k.toString(QKeySequence::PortableText));
        out.insert(QString::fromUtf8(e->def.name), keys.join(QStringLiteral("; ")));
    }
    return out;
}

void CCommandRegistry::applyCustomShortcuts(const QHash<QString, QString> &stored)
{
    for (Entry *e : m_order) {
        const auto it = stored.find(QString::fromUtf8(e->def.name));
        // Every declared command is reset, so a name missing from the map returns to its defaults
        // and any earlier choice for it is dropped.
        const QList<QKeySequence> keys = it == stored.end() ? e->defaults : parseKeys(it->toUtf8().constData());
        e->action->setShortcuts(keys);
    }
    Q_EMIT shortcutsChanged();
}

bool CCommandRegistry::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType()) {
        // The event climbs from the focus widget to its parents: refresh once per key.
        const auto stamp = static_cast<QInputEvent *>(event)->timestamp();
        // A stamp of 0 cannot tell keys apart, so it refreshes every time; otherwise the same
        // event reaching the parent widgets with an unchanged stamp refreshes only once.
        if (stamp != m_lastKeyStamp || stamp == 0)
            updateAll();
        m_lastKeyStamp = stamp;
    }
    // The event is never consumed here.
    return QObject::eventFilter(watched, event);
}

} // namespace zephyrum
