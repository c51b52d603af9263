#pragma once
// What code below the screens uses of a navigator: push, pop, replace and the current path, the
// popups opened over it and the widget it draws in. The composition root and the screens make one
// from the root key and hand it down; a test makes one from a key of its own.
//
// It reads the key's router at every call, so it may be made before the router attaches itself;
// until then pop() and canPop() are false, replace() does nothing, push() completes at once with
// an invalid result, and currentPath(), popups() and context() are empty. onChanged() is the one
// call that binds: to the router attached when it is made.

#include <QMetaObject>
#include <QString>
#include <QVariant>
#include <qcoro/qcorotask.h>

#include <functional>

class NavigatorKey;
class PopupHost;
class QObject;
class QWidget;

class Navigator {
public:
    explicit Navigator(NavigatorKey& key) : key_(&key) {}

    // Opens location above the current page; completes with the result it is popped with.
    [[nodiscard]] QCoro::Task<QVariant> push(QString location, QVariant extra = {}) const;
    // Closes the top entry, a popup first; false when there is nothing to close.
    bool pop(const QVariant& result = {}) const;
    bool canPop() const;
    // Shows location in place of the stack (the shell's other branches survive).
    void replace(const QString& location, const QVariant& extra = {}) const;
    // The location of the page shown, popups aside.
    QString currentPath() const;
    // Runs call after every navigation of the router attached now, for as long as context lives;
    // connects nothing (an invalid connection) while no router is attached.
    QMetaObject::Connection onChanged(QObject* context, std::function<void()> call) const;

    // Where popups open over the pages.
    PopupHost* popups() const;
    // The navigator's widget: the context popups and pages open in.
    QWidget* context() const;
    // Lets control take the keyboard focus inside the top entry (false when it lies outside it).
    bool holdFocusFor(QWidget* control) const;

private:
    NavigatorKey* key_;
};
