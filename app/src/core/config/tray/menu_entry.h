#pragma once
// A menu as plain data: the tray menu and the in-window context menu are both built from one
// list of entries, so what they show can be checked without a tray or a popup.
//
// buildMenu() turns the entries into a QMenu (items, separators, submenus); triggering an item
// runs its action on the UI thread. Rebuilding means building a new QMenu from new entries.

#include <QList>
#include <QString>

#include <functional>

class QMenu;
class QWidget;

struct MenuEntry {
    enum class Kind { item, separator, submenu };

    Kind kind = Kind::item;
    QString label;
    bool enabled = true;
    std::function<void()> action;
    QList<MenuEntry> children; // a submenu's entries

    static MenuEntry separator() { return MenuEntry{.kind = Kind::separator}; }
};

QMenu* buildMenu(const QList<MenuEntry>& entries, QWidget* parent = nullptr);
