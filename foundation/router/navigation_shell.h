#pragma once
// What a shell route's page (the desktop frame) gets from the router: its branch area and the
// branch switch. Emits changed() after every navigation inside the shell.

#include "foundation/router/router.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

class NavigationShell : public QObject {
    Q_OBJECT
public:
    // The area where the current branch's top page shows; the shell's page puts it in its layout.
    QWidget* branchView() const { return branchView_; }

    int currentIndex() const;
    // The location of the page the shell shows.
    QString currentLocation() const;

    // Shows branch `index` with its page stack as it was left; with initialLocation (or when the
    // branch was never shown) the branch goes back to its first page.
    void goBranch(int index, bool initialLocation = false);

    // The router the shell belongs to (null once it is gone).
    Router* router() const { return router_; }

Q_SIGNALS:
    void changed();

private:
    friend class Router;
    NavigationShell(Router* router, QWidget* branchView) : router_(router), branchView_(branchView) {}
    QPointer<Router> router_;
    QPointer<QWidget> branchView_;
};
