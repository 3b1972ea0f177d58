#pragma once
// "Keyboard Map": every command with its keys, by category; the user assigns or removes keys, or
// goes back to the defaults. Changes apply at once; the caller stores them (CCommandRegistry::
// customShortcuts).
#include <QDialog>

class QKeySequenceEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace zephyrum {

class CCommandRegistry;
class CShellPrompts;

class CKeyboardMapDialog : public QDialog {
    Q_OBJECT
public:
    CKeyboardMapDialog(CCommandRegistry &registry, CShellPrompts &prompts, QWidget *parent = nullptr);

    QTreeWidget *list() const { return m_list; }
    // Gives the selected command the key; a key that another command has is taken from it after
    // the user agreed. False when nothing changed.
    bool assign(int id, const QKeySequence &key);
    void removeKeys(int id);
    void resetAll();

private:
    void fill();
    int selectedId() const;
    void updateButtons();

    CCommandRegistry &m_registry;
    CShellPrompts &m_prompts;
    QTreeWidget *m_list;
    QKeySequenceEdit *m_key;
    QPushButton *m_assign;
    QPushButton *m_remove;
};

} // namespace zephyrum
