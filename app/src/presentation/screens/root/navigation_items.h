#pragma once
// The shell's branches in their order (the router makes one branch of each, the desktop frame
// shows the first four as its tabs), with each tab's icon, optional badge and title.

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class ChatCubit;

struct NavigationItem {
    int index = 0;  // the branch's position
    QString path;   // the branch's first location
    QString icon;   // asset path; only the tabs have one
    // Drawn over the tab's top-right corner, built with the window's support-chat holder (may be
    // null) and whether the tab is selected.
    std::function<QWidget*(ChatCubit* chat, bool selected)> badge;

    bool isTab() const { return !icon.isEmpty(); }
};

class NavigationItems {
public:
    static const std::vector<NavigationItem>& getNavigationItems();
    // The tab's title in the current language, chosen by the path without its leading "/" (the
    // quests branch has one too, for its entry in the frame); empty for any other path.
    static QString title(const QString& path);
    // The branch index of a path; -1 for none.
    static int indexOf(const QString& path);
};
