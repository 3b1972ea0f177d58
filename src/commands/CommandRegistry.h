#pragma once
// One QAction per command identifier (CommandIds.h), with its label, accelerators, status-bar
// prompt, category and menu place; the main frame builds its menus, toolbars, the Customise dialog
// and the Keyboard Map from this registry.
//
// How a subsystem adds its commands:
//   1. Declare them in a table of CommandDef in your own file and register the table once:
//        static const CommandDef kViewCommands[] = {
//            {cmd::EditUndo, "EditUndo", "&Undo", "Ctrl+Z", "Undo the last action", "Edit", "&Edit"},
//            ...};
//        registry.add(kViewCommands);
//      The standard commands (New, Open, Undo, Redo, Cut, Copy, Paste, Select All, Find ...) are
//      already declared by the frame (MainFrame.cpp); do not declare them again, just handle them.
//      Menus show the commands of a menu path ("&Edit", "&Edit/&Macro") in the order registered.
//   2. Handle them, either
//      - in a widget or document that derives from CCommandTarget: the registry asks the targets
//        of the active window first (focused widget, active view, its document, its child frame),
//        and the first target whose onCommand()/onUpdateCommand() returns true has it; or
//      - with setHandler(id, run, update) for frame- and application-wide commands.
//   A command that nobody handles is disabled.
// Update handlers run before a menu shows, before a key reaches the shortcuts, and every 250 ms for
// the toolbars; an update handler enables, checks or relabels its action through CCmdUI.
#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <span>
#include <vector>

class QAction;
class QTimer;

namespace zephyrum {

struct CommandDef {
    int id = 0;
    const char *name = "";      // stable key, used for stored keyboard maps ("FileNew")
    const char *label = "";     // menu text with its "&" mnemonic ("&New")
    const char *keys = "";      // default accelerators in QKeySequence portable text, "; " between several
    const char *prompt = "";    // status-bar prompt
    const char *category = "";  // group in the Customise and Keyboard Map dialogs ("File")
    const char *menu = nullptr; // menu path ("&File", "&Edit/&Macro"); null: in no menu
    bool separatorBefore = false;
    const char *icon = nullptr; // theme icon name for toolbars ("document-open")
};

// What an update handler may change on a command's action.
class CCmdUI {
public:
    explicit CCmdUI(QAction *action, int id) : m_action(action), m_id(id) {}
    int id() const { return m_id; }
    void enable(bool on = true);
    void setCheck(bool on = true);
    void setText(const QString &text);
    void setVisible(bool on);
    QAction *action() const { return m_action; }

private:
    QAction *m_action;
    int m_id;
};

// Something that can handle commands: a view, a document, a child frame.
class CCommandTarget {
public:
    virtual ~CCommandTarget() = default;
    // Runs the command and returns true when this target handles it.
    virtual bool onCommand(int id) = 0;
    // Updates the action and returns true when this target handles the command.
    virtual bool onUpdateCommand(CCmdUI &ui) = 0;
};

class CCommandRegistry : public QObject {
    Q_OBJECT
public:
    explicit CCommandRegistry(QObject *parent = nullptr);
    ~CCommandRegistry() override;

    QAction *add(const CommandDef &def);
    void add(std::span<const CommandDef> defs);
    // A range of dynamic commands (recent files, project commands, tools): actions are created on
    // first use of action(id); label and visibility come from the range's update handler.
    void addRange(int firstId, int lastId, const QString &category);

    QAction *action(int id); // null for an identifier that is neither registered nor in a range
    const CommandDef *def(int id) const;
    bool contains(int id) const;
    std::vector<int> ids() const; // registered commands in registration order
    QStringList categories() const;
    // The listed commands of a category (what the Keyboard Map and Customise dialogs offer).
    std::vector<int> commandsInCategory(const QString &category) const;
    // Whether the command is offered in those lists (all are, until told otherwise): recent-file
    // entries beyond the length of the list can never appear in a menu.
    void setListed(int id, bool listed);
    QStringList menuPaths() const; // every menu path used, in order of first use
    std::vector<int> commandsInMenu(const QString &menuPath) const;

    // Frame- and application-wide handling; `update` may be empty (then the command is enabled).
    void setHandler(int id, std::function<void()> run, std::function<void(CCmdUI &)> update = {});
    void setRangeHandler(int firstId, int lastId, std::function<void(int)> run,
                         std::function<void(CCmdUI &)> update = {});
    // The targets of the active window, most specific first.
    void setTargetChain(std::function<std::vector<CCommandTarget *>()> chain);

    // Routes a command as a click on its action does; false when nobody handles it.
    bool run(int id);
    void updateAll();
    void update(int id);

    // Accelerators: defaults from the defs, user choices on top.
    QList<QKeySequence> defaultShortcuts(int id) const;
    void setShortcuts(int id, const QList<QKeySequence> &keys);
    // The command that already uses a key sequence, or 0.
    int commandForShortcut(const QKeySequence &key) const;
    // User choices as name -> portable key text ("" for a command without keys), for storage.
    QHash<QString, QString> customShortcuts() const;
    void applyCustomShortcuts(const QHash<QString, QString> &stored);

    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    void shortcutsChanged();

private:
    struct Entry;
    struct Range;
    Entry *entry(int id);
    const Range *rangeOf(int id) const;
    void updateEntry(Entry &e);

    std::vector<Entry *> m_order;
    QHash<int, Entry *> m_entries;
    std::vector<Range> m_ranges;
    std::function<std::vector<CCommandTarget *>()> m_chain;
    QTimer *m_idleTimer = nullptr;
    quint64 m_lastKeyStamp = 0;
};

} // namespace zephyrum
