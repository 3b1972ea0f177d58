#pragma once
// "Customise": show or hide the toolbars, create, rename and delete up to ten user toolbars, and
// add, remove and move the buttons of any toolbar, choosing commands by category. Changes apply to
// the main frame at once; the frame state is stored when the program closes. The Tools page edits
// the user tools, which change when the dialog is closed.
#include <QDialog>

class QComboBox;
class QListWidget;
class QTabWidget;
class QToolBar;

namespace zephyrum {

class CMainFrame;
class CShellPrompts;
class CToolsCommand;
class CToolsPage;

class CCustomiseDialog : public QDialog {
    Q_OBJECT
public:
    CCustomiseDialog(CMainFrame &frame, QWidget *parent = nullptr);

    // The operations behind the buttons, for the toolbar chosen in the Commands page.
    QToolBar *currentToolbar() const;
    void selectToolbar(QToolBar *bar);
    QToolBar *newToolbar(const QString &name); // null when ten user toolbars exist
    void deleteToolbar(QToolBar *bar);         // user toolbars only
    void addCommand(int id);                   // appends to the current toolbar (0: separator)
    void removeButton(int index);
    void moveButton(int index, int delta);

    QListWidget *toolbarList() const { return m_toolbars; }
    QListWidget *commandList() const { return m_commands; }
    QListWidget *buttonList() const { return m_buttons; }
    QComboBox *categoryBox() const { return m_category; }

    // The "Tools" page, editing a copy of the user tools; closing the dialog accepts it (its
    // checks may keep the dialog open), Escape discards it.
    CToolsPage *addToolsPage(CToolsCommand &tools);
    void showToolsPage();
    // Closing with the Close button: accepts the Tools page first.
    void closeAccepting();

private:
    void fillToolbars();
    void fillCommands();
    void fillButtons();

    CMainFrame &m_frame;
    QTabWidget *m_tabs;
    CToolsPage *m_toolsPage = nullptr;
    CToolsCommand *m_tools = nullptr;
    QListWidget *m_toolbars;
    QComboBox *m_target;
    QComboBox *m_category;
    QListWidget *m_commands;
    QListWidget *m_buttons;
};

} // namespace zephyrum
