#pragma once
// The "Tools" page of the Customise dialog: edits a copy of the user tools. Accepting it checks the
// entries and, unless the user wants to fix them, hands back the new list.
#include "project/ToolsCmds.h"

#include "project/ui/CommandFields.h"

#include <QWidget>

#include <functional>

class QListWidget;
class QPushButton;

namespace zephyrum {

class CToolsPage : public QWidget {
    Q_OBJECT
public:
    // `folder`: where relative commands are looked for when a tool has no start folder.
    CToolsPage(const CToolsCmds &tools, std::string folder, QWidget *parent = nullptr);

    // The edited copy, in list order.
    const CToolsCmds &tools() const { return m_tools; }
    // Whether anything was edited since the page was made.
    bool isChanged() const { return m_changed; }

    // The entry operations behind the buttons (on the selected entry).
    void addEntry();
    void removeEntry();
    void moveEntry(int delta);

    // Checks every entry; when there are findings the user is asked, and true from askToChange
    // keeps the page (returns false). Otherwise `out` gets the entries with the list's texts as
    // menu texts, blank ones dropped, and true is returned.
    bool accept(CToolsCmds &out);
    // The question (true: the user wants to change something); a message box by default.
    std::function<bool(const QString &question)> askToChange;

    QListWidget *list() const { return m_list; }
    QLineEdit *commandBox() const { return m_fields.command; }
    QLineEdit *argumentsBox() const { return m_fields.arguments; }
    QCheckBox *useOutputBox() const { return m_fields.useOutput; }
    QCheckBox *closeOnExitBox() const { return m_fields.closeOnExit; }

private:
    CToolsCmd *current();
    void showEntry();
    void storeEntry();
    void updateStates();
    void changed() { m_changed = true; }

    CToolsCmds m_tools;
    std::string m_folder;
    QListWidget *m_list;
    CCommandFields m_fields;
    QPushButton *m_remove, *m_up, *m_down;
    bool m_showing = false;
    bool m_changed = false;
};

} // namespace zephyrum
