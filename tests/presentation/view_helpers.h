#pragma once
// Looking into a shown window from a test: the kit's widgets of a type, the popups open on a
// router's view, and the keyboard's Tab round.

#include "foundation/router/focus_return.h"
#include "foundation/router/navigator_view.h"
#include "foundation/router/router.h"

#include <QApplication>
#include <QList>
#include <QStringList>
#include <QTest>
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

// The focus id of the control with the keyboard focus (a field's id sits on the field, above its
// editor).
inline QString focusedId()
{
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (const QString id = w->property(kFocusIdProperty).toString(); !id.isEmpty())
            return id;
    return {};
}

// The focus ids Tab reaches from the focused control on, once round.
inline QStringList tabRound()
{
    QStringList ids;
    for (int presses = 0; presses < 40; ++presses) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        const QString id = focusedId();
        if (ids.contains(id))
            break;
        ids << id;
    }
    return ids;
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
