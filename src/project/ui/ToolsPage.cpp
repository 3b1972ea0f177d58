/*
 * Edits a private copy of the user tools through a list of menu texts shown beside a form of
 * command fields. The list's rows and the commands in m_tools stay index-aligned: every add,
 * remove and move changes both in the same way, so current() maps the current row straight to a
 * command. Choosing a row runs showEntry, which fills the fields with m_showing set so that the
 * edit signals they raise are not stored back; editing a field runs storeEntry, which writes into
 * the current command. updateStates enables controls from the current entry and from whether its
 * command is a console program, and accept copies the list texts in, checks the tools and hands
 * back the copy.
 */
#include "project/ui/ToolsPage.h"

#include "project/ToolsCheck.h"
#include "runner/ProgramSearch.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace zephyrum {

CToolsPage::CToolsPage(const CToolsCmds &tools, std::string folder, QWidget *parent)
    : QWidget(parent), m_tools(tools), m_folder(std::move(folder))
{
    // Only a Yes answer counts as true, which makes accept() keep the page open.
    askToChange = [this](const QString &question) {
        return QMessageBox::warning(this, QStringLiteral("Zephyrum"), question,
                                    QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("ToolsList"));
    auto *listLabel = new QLabel(QStringLiteral("&Tools Menu Entries"), this);
    listLabel->setBuddy(m_list);
    auto *add = new QPushButton(QStringLiteral("&New"), this);
    m_remove = new QPushButton(QStringLiteral("Remo&ve"), this);
    m_up = new QPushButton(QStringLiteral("U&p"), this);
    m_down = new QPushButton(QStringLiteral("Do&wn"), this);
    auto *listButtons = new QHBoxLayout;
    for (QPushButton *b : {add, m_remove, m_up, m_down})
        listButtons->addWidget(b);

    auto *form = new QFormLayout;
    m_fields = CCommandFields::addTo(form, this);

    auto *left = new QVBoxLayout;
    left->addWidget(listLabel);
    left->addWidget(m_list, 1);
    left->addLayout(listButtons);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(form, 1);

    // One editable row per tool, in the same order as m_tools, so row numbers index commands
    // throughout the page.
    for (const CToolsCmd &tool : m_tools.commands()) {
        auto *item = new QListWidgetItem(QString::fromStdString(tool.m_menuText), m_list);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { showEntry(); });
    // A rename in the list is written into the command at the same row. The range check skips any
    // row that has no command.
    connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        const int row = m_list->row(item);
        if (row >= 0 && row < static_cast<int>(m_tools.size())) {
            m_tools.commands()[static_cast<std::size_t>(row)].m_menuText = item->text().toStdString();
            changed();
        }
    });
    // Field edits go through storeEntry, which ignores the edits that showEntry itself causes.
    m_fields.onEdited(this, [this] { storeEntry(); });
    connect(add, &QPushButton::clicked, this, &CToolsPage::addEntry);
    connect(m_remove, &QPushButton::clicked, this, &CToolsPage::removeEntry);
    connect(m_up, &QPushButton::clicked, this, [this] { moveEntry(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { moveEntry(1); });
    // Selects the first tool, or no row for an empty list. showEntry is also called directly, so
    // the fields and buttons are set even when no row change is signalled.
    m_list->setCurrentRow(m_tools.empty() ? -1 : 0);
    showEntry();
}

// Null when no row is current or the row has no command, which disables the form and the Remove,
// Up and Down buttons.
CToolsCmd *CToolsPage::current()
{
    const int row = m_list->currentRow();
    return row >= 0 && row < static_cast<int>(m_tools.size())
               ? &m_tools.commands()[static_cast<std::size_t>(row)]
               : nullptr;
}

void CToolsPage::addEntry()
{
    // The new command goes at the end to match the new last row. Its item starts empty and is
    // opened for editing, so the typed menu text reaches the command through itemChanged.
    m_tools.commands().emplace_back();
    auto *item = new QListWidgetItem(m_list);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    m_list->setCurrentItem(item);
    m_list->editItem(item);
    changed();
}

void CToolsPage::removeEntry()
{
    const int row = m_list->currentRow();
    if (row < 0 || row >= static_cast<int>(m_tools.size()))
        return;
    // Command and row are removed at the same index to keep them aligned. takeItem hands the item
    // over, so it is deleted here. showEntry then shows whichever row is current afterwards.
    m_tools.commands().erase(m_tools.commands().begin() + row);
    delete m_list->takeItem(row);
    showEntry();
    changed();
}

void CToolsPage::moveEntry(int delta)
{
    const int row = m_list->currentRow();
    const int to = row + delta;
    // Moving up from row 0 gives to = -1, and moving down from the last row gives to = count. Both
    // are ignored.
    if (row < 0 || to < 0 || to >= m_list->count() || to >= static_cast<int>(m_tools.size()))
        return;
    // Swapping the two commands and reinserting the item at `to` keeps both orders alike. For
    // example, row 2 with delta -1 swaps commands 2 and 1 and inserts the item at row 1.
    std::swap(m_tools.commands()[static_cast<std::size_t>(row)],
              m_tools.commands()[static_cast<std::size_t>(to)]);
    QListWidgetItem *item = m_list->takeItem(row);
    m_list->insertItem(to, item);
    m_list->setCurrentRow(to);
    changed();
}

void CToolsPage::showEntry()
{
    const CToolsCmd *tool = current();
    // While m_showing is set, storeEntry does not write the field values that are being shown back
    // into the command.
    m_showing = true;
    m_fields.show(tool);
    m_showing = false;
    updateStates();
}

void CToolsPage::storeEntry()
{
    CToolsCmd *tool = current();
    // Nothing is stored while fields are being shown or when there is no current entry, but the
    // states are still updated.
    if (!m_showing && tool) {
        m_fields.store(*tool);
        changed();
    }
    updateStates();
}

void CToolsPage::updateStates()
{
    const CToolsCmd *tool = current();
    const int row = m_list->currentRow();
    m_fields.setEnabled(tool != nullptr);
    m_remove->setEnabled(tool != nullptr);
    m_up->setEnabled(tool && row > 0);
    m_down->setEnabled(tool && row + 1 < m_list->count());
    // A tool's own start folder wins. Otherwise the page's folder is used, where relative commands
    // are looked for.
    const std::string folder = tool && !tool->m_folder.empty() ? tool->m_folder : m_folder;
    // Output capture applies only to console programs. Close-on-exit applies only to uncaptured
    // console programs, and the file and line patterns apply only when output is captured.
    const bool console = tool && IsConsoleProgram(tool->command(), nullptr, folder);
    m_fields.useOutput->setEnabled(console);
    m_fields.closeOnExit->setEnabled(console && !m_fields.useOutput->isChecked());
    const bool captured = console && m_fields.useOutput->isChecked();
    m_fields.filePattern->setEnabled(captured);
    m_fields.linePattern->setEnabled(captured);
}

bool CToolsPage::accept(CToolsCmds &out)
{
    // The list's texts are the menu texts (an entry may still be open for editing).
    for (int row = 0; row < m_list->count() && row < static_cast<int>(m_tools.size()); ++row)
        m_tools.commands()[static_cast<std::size_t>(row)].m_menuText =
            m_list->item(row)->text().toStdString();
    // An empty question means there were no findings. A true answer means the user wants to fix
    // something, so the page stays and false is returned.
    const std::string question = findingsQuestion(toolsFindings(m_tools, m_folder));
    if (!question.empty() && askToChange(QString::fromStdString(question)))
        return false;
    out = m_tools;
    // Blank menu texts are dropped from the result only; m_tools keeps those entries.
    std::erase_if(out.commands(), [](const CToolsCmd &tool) { return tool.m_menuText.empty(); });
    return true;
}

} // namespace zephyrum
