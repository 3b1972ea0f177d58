#pragma once
// The "Project" pane: the open project's headings and files as a tree, with the commands that
// edit it (add files and headings, delete, rename, cut, copy, paste, drag and drop) and open its
// files. The tree shows the document's nodes; every edit goes through the document and the tree
// is shown afresh.
#include <QIcon>
#include <QTreeWidget>

#include <functional>
#include <vector>

namespace zephyrum {

class CProjectDoc;
class CProjectNode;

class CProjectTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit CProjectTree(QWidget *parent = nullptr);

    // The project to show (null: none). The tree does not own it.
    void setProject(CProjectDoc *doc);
    CProjectDoc *project() const { return m_doc; }
    // Shows the document's tree again, keeping the selection where the nodes still exist.
    void refresh();

    // Questions and messages; by default message boxes. `ask` returns true for Yes.
    std::function<bool(const QString &text, bool noByDefault)> ask;
    std::function<void(const QString &text)> inform;
    // The file dialog for adding files: the chosen paths (empty: cancelled).
    std::function<QStringList(const QString &title)> chooseFiles;

    std::vector<CProjectNode *> selectedNodes() const;
    CProjectNode *nodeOf(const QTreeWidgetItem *item) const;
    QTreeWidgetItem *itemOf(const CProjectNode *node) const;

    // The commands of the pane, each enabled as its state allows.
    bool canAddFiles() const;
    bool canDelete() const;
    bool canRename() const;
    bool canOpen() const;
    bool canProperties() const;
    bool canPaste() const;
    void addFiles();
    void addHeading();
    void deleteSelection();
    void renameCurrent();
    void openSelection(bool expandHeadings);
    void properties();
    void cut() { remember(true); }
    void copy() { remember(false); }
    void paste();

Q_SIGNALS:
    // Opens the files; the receiver returns the paths that could not be opened.
    void openFiles(const QStringList &paths, QStringList *failed);
    void propertiesRequested(const QString &path);
    // The project changed through the tree.
    void modified();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;

private:
    void fill(QTreeWidgetItem *item, const CProjectNode &node);
    void remember(bool cut);
    void changed();
    void select(const std::vector<CProjectNode *> &nodes);

    CProjectDoc *m_doc = nullptr;
    QIcon m_projectIcon, m_headingIcon, m_fileIcon; // made once: asking the style per item is slow
    std::vector<CProjectNode *> m_remembered;
    bool m_rememberedCut = false;
    bool m_filling = false;
};

} // namespace zephyrum
