#pragma once
// "FTP Profiles": the tree of sites under headings, edited on a copy. Items are moved by dragging,
// renamed in place (F2), deleted with the Delete key; the fields on the right edit the selected
// site. "&Connect" and "Close" take the tree as shown (order, nesting, expanded state); "&Connect"
// also remembers the chosen site's path. Escape leaves everything as it was.
#include "ftp/FtpProfileTree.h"

#include <QDialog>

#include <map>
#include <string>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace zephyrum {

class CUserPrompts;

class CFtpProfilesDialog : public QDialog {
    Q_OBJECT
public:
    // `prompts` answers the delete question (a message box when null).
    CFtpProfilesDialog(const CFtpProfileTree &tree, std::string anonymousPassword, CUserPrompts *prompts = nullptr,
                       QWidget *parent = nullptr);

    // After the dialog ended with OK: the edited tree, and after "&Connect" the site's path.
    const CFtpProfileTree &tree() const { return m_tree; }
    const std::string &connectPath() const { return m_connectPath; }

    void newSite();
    void newFolder();
    // Asks, then deletes every selected item whose ancestor is not selected too.
    void deleteSelected();
    void openAdvanced();
    void connectSelected();
    void closeDialog();

    QTreeWidget *treeWidget() const { return m_treeWidget; }
    QLineEdit *hostEdit() const { return m_host; }
    QLineEdit *userEdit() const { return m_user; }
    QLineEdit *passwordEdit() const { return m_password; }
    QLineEdit *directoryEdit() const { return m_directory; }
    QLineEdit *commentEdit() const { return m_comment; }
    QCheckBox *anonymousBox() const { return m_anonymous; }
    QRadioButton *asciiButton() const { return m_ascii; }
    QRadioButton *binaryButton() const { return m_binary; }
    QPushButton *advancedButton() const { return m_advanced; }
    QPushButton *connectButton() const { return m_connect; }
    // The profile an item stands for, as last stored from the fields.
    const CFtpProfile &profileOf(const QTreeWidgetItem *item) const;

Q_SIGNALS:
    void helpRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTreeWidgetItem *addItem(QTreeWidgetItem *parent, const CFtpProfile &profile, bool expanded);
    void fill(QTreeWidgetItem *parent, const CFtpProfileTree::Nodes &nodes);
    QTreeWidgetItem *newItem(bool heading);
    void onSelectionChanged();
    void onAnonymousClicked(bool checked);
    void storeFields();
    void showFields();
    void rebuild();
    std::string pathOf(const QTreeWidgetItem *item) const;

    CFtpProfileTree m_tree;
    std::string m_anonymousPassword;
    CUserPrompts *m_prompts;
    std::string m_connectPath;
    std::map<int, CFtpProfile> m_profiles; // by the id each item carries
    int m_nextId = 1;
    QTreeWidgetItem *m_current = nullptr;  // the site whose fields are shown

    QTreeWidget *m_treeWidget;
    QLineEdit *m_host;
    QLineEdit *m_user;
    QLineEdit *m_password;
    QLineEdit *m_directory;
    QLineEdit *m_comment;
    QCheckBox *m_anonymous;
    QRadioButton *m_ascii;
    QRadioButton *m_binary;
    QPushButton *m_connect;
    QPushButton *m_advanced;
};

} // namespace zephyrum
