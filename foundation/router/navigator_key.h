#pragma once
// The global handle of the root navigator, for code with no screen of its own (holders that open
// popups or navigate). router() is null, and currentContext() too, until a router's view exists.
// root() is the application's one key; the application's router attaches itself to it.

#include <QPointer>
#include <QWidget>

class Router;

class NavigatorKey {
public:
    Router* router() const;
    // The root navigator's widget: the context popups and pages open in.
    QWidget* currentContext() const;

    void attach(Router* router);

    static NavigatorKey& root();

private:
    QPointer<Router> router_;
};
