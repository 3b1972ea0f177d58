/*
 * Builds a tool button whose instant-popup menu holds one action per placeholderMenuItems() entry;
 * each action inserts its placeholder into the given line edit.
 */
#include "project/ui/PlaceholderMenu.h"

#include "project/Placeholders.h"

#include <QLineEdit>
#include <QMenu>

namespace zephyrum {

QToolButton *makePlaceholderButton(QLineEdit *box, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(QStringLiteral(">"));
    button->setToolTip(QStringLiteral("Insert a placeholder"));
    button->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(QStringLiteral("Settings"), button);
    for (const PlaceholderMenuItem &item : placeholderMenuItems()) {
        const QString placeholder = QString::fromLatin1(item.placeholder);
        // With the box as the context, the connection ends when the box is destroyed; insert()
        // puts the text at the caret and replaces any selection.
        QObject::connect(menu->addAction(QString::fromLatin1(item.menuText)), &QAction::triggered, box,
                         [box, placeholder] {
                             box->insert(placeholder);
                             box->setFocus();
                         });
    }
    button->setMenu(menu);
    return button;
}

} // namespace zephyrum
