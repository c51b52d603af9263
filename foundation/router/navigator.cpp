/*
 * Passes navigation calls on to the router that the key holds at the time of the call, and turns a
 * missing router into an empty or false answer, so callers need no check of their own.
 */
#include "foundation/router/navigator.h"

#include "foundation/router/navigator_key.h"
#include "foundation/router/router.h"

// The arguments are taken by value so that they live in the coroutine's own frame. The key is read
// before the first wait, so a short-lived Navigator may go while the page is still open.
QCoro::Task<QVariant> Navigator::push(QString location, QVariant extra) const
{
    Router* router = key_->router();
    if (!router)
        co_return QVariant();
    co_return co_await router->push(std::move(location), std::move(extra));
}

bool Navigator::pop(const QVariant& result) const
{
    Router* router = key_->router();
    return router && router->pop(result);
}

bool Navigator::canPop() const
{
    Router* router = key_->router();
    return router && router->canPop();
}

void Navigator::replace(const QString& location, const QVariant& extra) const
{
    if (Router* router = key_->router())
        router->go(location, extra);
}

QString Navigator::currentPath() const
{
    Router* router = key_->router();
    return router ? router->location() : QString();
}

QMetaObject::Connection Navigator::onChanged(QObject* context, std::function<void()> call) const
{
    Router* router = key_->router();
    if (!router)
        return {};
    return QObject::connect(router, &Router::changed, context, std::move(call));
}

PopupHost* Navigator::popups() const { return key_->router(); }

QWidget* Navigator::context() const { return key_->currentContext(); }

bool Navigator::holdFocusFor(QWidget* control) const
{
    Router* router = key_->router();
    return router && router->holdFocusFor(control);
}
