#pragma once
// Looking into a shown window from a test: the kit's widgets of a type, and the popups open on a
// router's view.

#include "foundation/router/navigator_view.h"
#include "foundation/router/router.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <memory>

// The widgets of type T under root (not every kit widget has a meta-object of its own, and
// findChildren<T*>() on one without takes every widget).
template <typename T>
QList<T*> widgetsOf(const QWidget* root)
{
    QList<T*> out;
    for (QWidget* w : root->findChildren<QWidget*>())
        if (auto* t = dynamic_cast<T*>(w))
            out << t;
    return out;
}

// The first of them, or null.
template <typename T>
T* widgetOf(const QWidget* root)
{
    const QList<T*> all = widgetsOf<T>(root);
    return all.isEmpty() ? nullptr : all.first();
}

// The object names of the contents of the popups open on a router's view, bottom to top.
inline QStringList openPopupNames(const QWidget* view)
{
    QStringList names;
    for (auto* overlay : view->findChildren<PopupOverlay*>())
        if (overlay->isVisibleTo(view) && overlay->content())
            names << overlay->content()->objectName();
    return names;
}

// A router with one empty page at location and its view shown at the window's size: the dialog
// host popups open in, as in the program's window.
struct PopupWindow {
    explicit PopupWindow(const QString& location) : router(configFor(location)), host(&router, [](PopupHost*) {}), view(router.createView())
    {
        view->resize(800, 652);
        view->show();
    }

    Router router;
    std::shared_ptr<PopupHost> host; // the router, not owned
    std::unique_ptr<QWidget> view;

private:
    static RouterConfig configFor(const QString& location)
    {
        RouterConfig config;
        config.initialLocation = location;
        config.routes.push_back(PageRoute{location, [](const RouteState&) { return new QWidget; }});
        return config;
    }
};
