/*
 * Shows a CProjectDoc's node tree, where each item carries a raw pointer to its node under
 * kNodeRole. The tree never edits its items to match a change: commands, renames and drops change
 * the document, and then refresh() rebuilds every item from it and restores selection and
 * expansion. m_filling marks a rebuild, so the expand, collapse and change signals it raises are
 * not taken as user edits. m_remembered holds the nodes for the next paste and is cleared whenever
 * nodes may have been removed. ask, inform and chooseFiles are replaceable functions, with message
 * boxes and a file dialog by default.
 */
#include "project/ui/ProjectTree.h"

#include "project/ProjectDoc.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QStyle>

#include <algorithm>
#include <unordered_map>

namespace zephyrum {

namespace {

// The data role under which each item stores its CProjectNode pointer as a void*.
constexpr int kNodeRole = Qt::UserRole + 1;

} // namespace

CProjectTree::CProjectTree(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("ProjectTree"));
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setUniformRowHeights(true);
    QStyle *s = style();
    m_projectIcon = s->standardIcon(QStyle::SP_DriveHDIcon);
    m_headingIcon.addPixmap(s->standardPixmap(QStyle::SP_DirClosedIcon), QIcon::Normal, QIcon::Off);
    m_headingIcon.addPixmap(s->standardPixmap(QStyle::SP_DirOpenIcon), QIcon::Normal, QIcon::On);
    m_fileIcon = s->standardIcon(QStyle::SP_FileIcon);
    // noByDefault makes No the default button, for questions whose Yes answer deletes things.
    ask = [this](const QString &question, bool noByDefault) {
        return QMessageBox::question(this, QStringLiteral("Zephyrum"), question, QMessageBox::Yes | QMessageBox::No,
                                     noByDefault ? QMessageBox::No : QMessageBox::Yes)
               == QMessageBox::Yes;
    };
    inform = [this](const QString &message) { QMessageBox::warning(this, QStringLiteral("Zephyrum"), message); };
    chooseFiles = [this](const QString &title) { return QFileDialog::getOpenFileNames(this, title); };

    // Expanding or collapsing by hand is saved in the node and marks the document modified;
    // refresh's own setExpanded calls are skipped through m_filling.
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
        if (CProjectNode *node = nodeOf(item); node && !m_filling && !node->m_expanded) {
            node->m_expanded = true;
            changed();
        }
    });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *item) {
        if (CProjectNode *node = nodeOf(item); node && !m_filling && node->m_expanded) {
            node->m_expanded = false;
            changed();
        }
    });
    // itemChanged also fires for changes other than the text, so only a real name change reaches
    // the document.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int) {
        CProjectNode *node = nodeOf(item);
        if (m_filling || !node || !m_doc)
            return;
        const QByteArray name = item->text(0).toUtf8();
        if (name.toStdString() == node->m_item.m_name)
            return;
        m_doc->rename(*node, name.toStdString());
        m_doc->setModified(true);
        // The rebuild is queued so that the item emitting this signal is not deleted while its
        // signal is still being delivered. Afterwards the renamed node is selected again.
        QMetaObject::invokeMethod(this, [this, node] {
            refresh();
            select({node});
            Q_EMIT modified();
        }, Qt::QueuedConnection);
    });
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item, int) {
        // Only files open on a double-click; headings are not expanded here because the
        // double-click already toggles them.
        if (CProjectNode *node = nodeOf(item); node && node->isFile())
            openSelection(false);
    });
}

void CProjectTree::setProject(CProjectDoc *doc)
{
    m_doc = doc;
    // The remembered nodes belong to the previous document, so they must not survive the switch.
    m_remembered.clear();
    refresh();
}

CProjectNode *CProjectTree::nodeOf(const QTreeWidgetItem *item) const
{
    // Returns null for a null item or for an item without a stored node.
    return item ? static_cast<CProjectNode *>(item->data(0, kNodeRole).value<void *>()) : nullptr;
}

QTreeWidgetItem *CProjectTree::itemOf(const CProjectNode *node) const
{
    // A linear walk over every item, so each call costs time in proportion to the size of the
    // tree.
    for (QTreeWidgetItemIterator it(const_cast<CProjectTree *>(this)); *it; ++it)
        if (nodeOf(*it) == node)
            return *it;
    return nullptr;
}

// Recursively builds item and children from node. The project root accepts drops but can be
// neither dragged nor renamed. Headings can be renamed, dragged and dropped onto. Files can only
// be dragged and show their path as a tooltip.
void CProjectTree::fill(QTreeWidgetItem *item, const CProjectNode &node)
{
    item->setData(0, kNodeRole, QVariant::fromValue(static_cast<void *>(const_cast<CProjectNode *>(&node))));
    item->setText(0, QString::fromStdString(node.m_item.m_name));
    switch (node.m_item.m_type) {
    case CProjectItem::kProject:
        item->setIcon(0, m_projectIcon);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled);
        break;
    case CProjectItem::kHeading:
        item->setIcon(0, m_headingIcon);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled
                       | Qt::ItemIsDropEnabled);
        break;
    default:
        item->setIcon(0, m_fileIcon);
        item->setToolTip(0, QString::fromStdString(node.m_item.m_path));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        break;
    }
    QList<QTreeWidgetItem *> children;
    children.reserve(static_cast<qsizetype>(node.children().size()));
    for (const auto &child : node.children()) {
        auto *c = new QTreeWidgetItem;
        fill(c, *child);
        children.append(c);
    }
    // All children are added in one call rather than one at a time.
    item->addChildren(children);
}

void CProjectTree::refresh()
{
    // The selection and current node are saved as node pointers, since clear() deletes every item.
    std::vector<CProjectNode *> selected = selectedNodes();
    const CProjectNode *current = nodeOf(currentItem());
    m_filling = true;
    setUpdatesEnabled(false);
    clear();
    if (m_doc) {
        auto *root = new QTreeWidgetItem;
        fill(root, m_doc->root());
        addTopLevelItem(root);
        // Expanded states after the items exist, from the root down.
        std::vector<QTreeWidgetItem *> stack{root};
        while (!stack.empty()) {
            QTreeWidgetItem *item = stack.back();
            stack.pop_back();
            if (const CProjectNode *node = nodeOf(item); node && node->m_expanded) {
                item->setExpanded(true);
                for (int i = 0; i < item->childCount(); ++i)
                    stack.push_back(item->child(i));
            }
        }
    }
    setUpdatesEnabled(true);
    m_filling = false;
    // Only nodes still in the project are selected again.
    std::unordered_map<const CProjectNode *, QTreeWidgetItem *> items;
    // Pointers are looked up in a map of the new items, so one walk of the tree serves the current
    // item and every selected one.
    if (!selected.empty() || current) {
        for (QTreeWidgetItemIterator it(this); *it; ++it)
            items[nodeOf(*it)] = *it;
        if (auto found = items.find(current); found != items.end())
            setCurrentItem(found->second, 0, QItemSelectionModel::NoUpdate);
        for (CProjectNode *node : selected)
            if (auto found = items.find(node); found != items.end())
                found->second->setSelected(true);
    }
}

std::vector<CProjectNode *> CProjectTree::selectedNodes() const
{
    std::vector<CProjectNode *> out;
    for (QTreeWidgetItem *item : selectedItems())
        if (CProjectNode *node = nodeOf(item))
            out.push_back(node);
    return out;
}

// The first node found becomes the current item and the rest are added to the selection; nodes
// without an item are skipped.
void CProjectTree::select(const std::vector<CProjectNode *> &nodes)
{
    clearSelection();
    bool first = true;
    for (CProjectNode *node : nodes) {
        if (QTreeWidgetItem *item = itemOf(node)) {
            if (first)
                setCurrentItem(item);
            item->setSelected(true);
            first = false;
        }
    }
}

void CProjectTree::changed()
{
    if (m_doc)
        m_doc->setModified(true);
    Q_EMIT modified();
}

// ---- Commands -----------------------------------------------------------------------------------

bool CProjectTree::canAddFiles() const
{
    const auto nodes = selectedNodes();
    // Adding needs exactly one selected node that can hold children.
    return m_doc && nodes.size() == 1 && nodes[0]->isContainer();
}

bool CProjectTree::canDelete() const
{
    const auto nodes = selectedNodes();
    // Only the first selected node is checked; the project root has no parent and cannot be
    // deleted.
    return m_doc && !nodes.empty() && nodes[0]->parent();
}

bool CProjectTree::canRename() const
{
    const auto nodes = selectedNodes();
    return m_doc && nodes.size() == 1 && nodes[0]->m_item.m_type == CProjectItem::kHeading;
}

bool CProjectTree::canOpen() const
{
    for (QTreeWidgetItem *item : selectedItems())
        if (CProjectNode *node = nodeOf(item); node && (node->isFile() || (item->childCount() && !item->isExpanded())))
            return true;
    return false;
}

bool CProjectTree::canProperties() const
{
    const auto nodes = selectedNodes();
    return nodes.size() == 1 && nodes[0]->isFile();
}

bool CProjectTree::canPaste() const
{
    const auto nodes = selectedNodes();
    return m_doc && nodes.size() == 1 && CProjectDoc::canPaste(*nodes[0], m_remembered);
}

void CProjectTree::addFiles()
{
    if (!canAddFiles())
        return;
    CProjectNode *target = selectedNodes()[0];
    const QStringList chosen =
        chooseFiles(QStringLiteral("Add files to '%1'").arg(QString::fromStdString(target->namePath())));
    if (chosen.isEmpty())
        return;
    std::vector<std::string> paths;
    for (const QString &path : chosen)
        paths.push_back(QFile::encodeName(path).toStdString());
    // The document returns the chosen paths that were already in the project; the tree is rebuilt
    // even when some of them were.
    const std::vector<std::string> present = m_doc->addFiles(*target, paths);
    refresh();
    Q_EMIT modified();
    if (present.empty())
        return;
    QString message = QStringLiteral("The following file(s) are already in the '%1' project\n")
                          .arg(QString::fromStdString(m_doc->title()));
    // Lists at most ten paths; with 14 already present, ten lines are followed by "more...".
    for (std::size_t i = 0; i < present.size() && i < 10; ++i)
        message += QString::fromStdString(present[i]) + QLatin1Char('\n');
    if (present.size() > 10)
        message += QStringLiteral("\nmore...");
    inform(message);
}

void CProjectTree::addHeading()
{
    if (!canAddFiles())
        return;
    // The new heading is selected and opened for in-place editing, and the typed name reaches the
    // document through the itemChanged handler.
    CProjectNode *heading = m_doc->addHeading(*selectedNodes()[0]);
    refresh();
    Q_EMIT modified();
    select({heading});
    if (QTreeWidgetItem *item = itemOf(heading))
        editItem(item, 0);
}

void CProjectTree::deleteSelection()
{
    if (!canDelete())
        return;
    std::vector<CProjectNode *> doomed;
    for (CProjectNode *node : CProjectDoc::topmost(selectedNodes())) {
        // A heading with children is removed only after a Yes, with No as the default; a declined
        // heading is skipped while the others are still removed.
        if (node->m_item.m_type == CProjectItem::kHeading && !node->children().empty() &&
            !ask(QStringLiteral("Remove '%1' and\neverything in it.")
                     .arg(QString::fromStdString(node->m_item.m_name)),
                 true))
            continue;
        doomed.push_back(node);
    }
    if (doomed.empty())
        return;
    m_remembered.clear(); // they may be among the removed
    // Cleared before removal so that refresh saves no pointers to nodes that are gone.
    clearSelection();
    m_doc->remove(doomed);
    refresh();
    Q_EMIT modified();
}

void CProjectTree::renameCurrent()
{
    if (canRename())
        editItem(itemOf(selectedNodes()[0]), 0);
}

void CProjectTree::openSelection(bool expandHeadings)
{
    QStringList paths;
    // paths and files are filled together, so paths[i] belongs to files[i] when the failures are
    // matched back.
    std::vector<CProjectNode *> files;
    for (QTreeWidgetItem *item : selectedItems()) {
        CProjectNode *node = nodeOf(item);
        if (!node)
            continue;
        if (node->isFile()) {
            paths.append(QFile::decodeName(QByteArray::fromStdString(node->m_item.m_path)));
            files.push_back(node);
        } else if (expandHeadings) {
            item->setExpanded(true);
        }
    }
    if (paths.isEmpty())
        return;
    QStringList failed;
    // A receiver may append to failed each path it could not open; an empty list ends here.
    Q_EMIT openFiles(paths, &failed);
    if (failed.isEmpty())
        return;
    QString question = QStringLiteral("Could not open the following file(s)...\n\n");
    std::vector<CProjectNode *> gone;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!failed.contains(paths[static_cast<qsizetype>(i)]))
            continue;
        question += QStringLiteral("%1 (\"%2\")\n")
                        .arg(QString::fromStdString(files[i]->m_item.m_name),
                             QString::fromStdString(files[i]->m_item.m_path));
        gone.push_back(files[i]);
    }
    question += QStringLiteral("\nShall I remove them from the project?");
    // Yes is the default here, and it removes every file that failed to open.
    if (!ask(question, false))
        return;
    m_remembered.clear();
    m_doc->remove(gone);
    refresh();
    Q_EMIT modified();
}

void CProjectTree::properties()
{
    if (canProperties())
        Q_EMIT propertiesRequested(QFile::decodeName(QByteArray::fromStdString(selectedNodes()[0]->m_item.m_path)));
}

void CProjectTree::remember(bool cut)
{
    // The root is never remembered, so it can be neither cut nor copied; cut is kept for the paste
    // that follows.
    m_remembered.clear();
    for (CProjectNode *node : selectedNodes())
        if (node->parent())
            m_remembered.push_back(node);
    m_rememberedCut = cut;
}

void CProjectTree::paste()
{
    if (!canPaste())
        return;
    // The document returns the nodes it created, and these are selected once the tree is rebuilt;
    // the remembered nodes are cleared so they are pasted once.
    const auto copies = m_doc->paste(*selectedNodes()[0], m_remembered, m_rememberedCut);
    m_remembered.clear();
    refresh();
    select(copies);
    Q_EMIT modified();
}

// ---- Keys, menu, drag and drop ------------------------------------------------------------------

void CProjectTree::keyPressEvent(QKeyEvent *event)
{
    // While a name is being edited, every key goes to the editor, so Delete, F2 and Enter act on
    // the text rather than on the tree.
    if (state() != QAbstractItemView::EditingState) {
        const bool alt = event->modifiers() & Qt::AltModifier;
        switch (event->key()) {
        case Qt::Key_Delete:
            deleteSelection();
            return;
        case Qt::Key_F2:
            renameCurrent();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Alt+Enter shows properties, and plain Enter opens files and expands headings.
            if (alt)
                properties();
            else
                openSelection(true);
            return;
        default:
            break;
        }
        if (event->matches(QKeySequence::Cut)) {
            cut();
            return;
        }
        if (event->matches(QKeySequence::Copy)) {
            copy();
            return;
        }
        if (event->matches(QKeySequence::Paste)) {
            paste();
            return;
        }
    }
    QTreeWidget::keyPressEvent(event);
}

void CProjectTree::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_doc)
        return;
    // Right-clicking an unselected item selects only that item, while right-clicking a selected
    // one keeps the whole selection for the menu.
    if (QTreeWidgetItem *item = itemAt(viewport()->mapFromGlobal(event->globalPos())); item && !item->isSelected())
        select({nodeOf(item)});
    QMenu menu(this);
    // The keys set here only label the actions in the menu; the keys themselves are handled in
    // keyPressEvent.
    auto add = [&menu](const QString &label, bool enabled, auto run, const QKeySequence &keys = {}) {
        QAction *a = menu.addAction(label);
        a->setEnabled(enabled);
        a->setShortcut(keys);
        connect(a, &QAction::triggered, run);
    };
    QMenu *addMenu = menu.addMenu(QStringLiteral("&Add"));
    {
        QAction *files = addMenu->addAction(QStringLiteral("&Files..."));
        files->setEnabled(canAddFiles());
        connect(files, &QAction::triggered, this, &CProjectTree::addFiles);
        QAction *heading = addMenu->addAction(QStringLiteral("&Heading"));
        heading->setEnabled(canAddFiles());
        connect(heading, &QAction::triggered, this, &CProjectTree::addHeading);
    }
    add(QStringLiteral("&Open"), canOpen(), [this] { openSelection(true); }, QKeySequence(Qt::Key_Return));
    add(QStringLiteral("&Delete"), canDelete(), [this] { deleteSelection(); }, QKeySequence(Qt::Key_Delete));
    add(QStringLiteral("&Rename"), canRename(), [this] { renameCurrent(); }, QKeySequence(Qt::Key_F2));
    menu.addSeparator();
    add(QStringLiteral("Cu&t"), !selectedNodes().empty(), [this] { cut(); }, QKeySequence::Cut);
    add(QStringLiteral("&Copy"), !selectedNodes().empty(), [this] { copy(); }, QKeySequence::Copy);
    add(QStringLiteral("&Paste"), canPaste(), [this] { paste(); }, QKeySequence::Paste);
    menu.addSeparator();
    add(QStringLiteral("Propert&ies"), canProperties(), [this] { properties(); }, QKeySequence(Qt::ALT | Qt::Key_Return));
    // Runs the menu modally at the click position; the actions call back into the commands above.
    menu.exec(event->globalPos());
}

void CProjectTree::dragMoveEvent(QDragMoveEvent *event)
{
    // The base class runs first so its auto-scroll and drop indicator still work. The drag is then
    // refused unless it comes from this tree and the document accepts the non-root selection under
    // the target.
    QTreeWidget::dragMoveEvent(event);
    CProjectNode *target = nodeOf(itemAt(event->position().toPoint()));
    std::vector<CProjectNode *> moving;
    for (CProjectNode *node : selectedNodes())
        if (node->parent())
            moving.push_back(node);
    if (event->source() != this || !target || !CProjectDoc::canPaste(*target, moving))
        event->ignore();
}

void CProjectTree::dropEvent(QDropEvent *event)
{
    // The tree never moves its own items: the document copies the dragged subtrees (and after a
    // move removes the originals), then the tree is shown afresh. Escape during the drag cancels
    // it before anything arrives here.
    CProjectNode *target = nodeOf(itemAt(event->position().toPoint()));
    std::vector<CProjectNode *> moving;
    for (CProjectNode *node : selectedNodes())
        if (node->parent())
            moving.push_back(node);
    // With IgnoreAction the drag source sees nothing moved, so the view deletes none of its own
    // items; the document alone makes the change.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    if (!m_doc || event->source() != this || !target || !CProjectDoc::canPaste(*target, moving))
        return;
    // Ctrl copies, and otherwise the nodes are moved, which is a paste with cut set.
    const bool copying = event->modifiers() & Qt::ControlModifier;
    m_remembered.clear();
    const auto copies = m_doc->paste(*target, moving, !copying);
    // Queued because the view is still handling the drag, and rebuilding now would delete items it
    // still refers to.
    QMetaObject::invokeMethod(this, [this, copies] {
        refresh();
        select(copies);
        Q_EMIT modified();
    }, Qt::QueuedConnection);
}

} // namespace zephyrum
