/*
 * Builds a QMenu from a list of entries, going down into submenus by recursion. The caller owns
 * the result when it passes no parent; the actions and submenus belong to the menu they were added
 * to.
 */
#include "core/config/tray/menu_entry.h"

#include <QMenu>

namespace {
void fill(QMenu* menu, const QList<MenuEntry>& entries)
{
    for (const MenuEntry& e : entries) {
        switch (e.kind) {
        case MenuEntry::Kind::separator:
            menu->addSeparator();
            break;
        case MenuEntry::Kind::submenu: {
            QMenu* sub = menu->addMenu(e.label);
            sub->setEnabled(e.enabled);
            fill(sub, e.children);
            break;
        }
        case MenuEntry::Kind::item: {
            QAction* action = menu->addAction(e.label);
            action->setEnabled(e.enabled);
            // The function is copied into the connection, so the entries may be gone by the time
            // the item is clicked. An item without an action stays visible and does nothing.
            if (e.action)
                QObject::connect(action, &QAction::triggered, menu, [run = e.action] { run(); });
            break;
        }
        }
    }
}
} // namespace

QMenu* buildMenu(const QList<MenuEntry>& entries, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    fill(menu, entries);
    return menu;
}
