#pragma once
// Observing a holder from a widget or another holder.
//
// listen(holder, guard, when, then): after it attaches, on every transition (prev -> next) for
// which when(prev, next) is true, calls then(next). Each listener sees every transition once, in
// order, with its own (prev, next), also when a listener emits (see Cubit). Nothing fires once
// guard is destroyed.
// watch(holder, guard, render): calls render(state) now and with the new state of every
// transition; render must be idempotent.
//
// A failure thrown by when/then/render does not unwind through the holder's emit: it is
// reported as an error of the holder (the observer logs it) and handed to the uncaught-failure
// path (crash reporting); the holder and its other listeners carry on.

#include "foundation/core/async.h"
#include "foundation/state/cubit.h"

#include <QObject>

namespace detail {
template <typename F>
void deliverGuarded(CubitBase* holder, F&& fn)
{
    try {
        fn();
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        holder->addError(error);
        reportUncaught(error, QStringLiteral("listener of ") + holder->runtimeName());
    }
}
} // namespace detail

template <typename C, typename When, typename Then>
QMetaObject::Connection listen(C* holder, QObject* guard, When when, Then then)
{
    return QObject::connect(holder, &CubitBase::stateChanged, guard, [holder, when = std::move(when), then = std::move(then)] {
        detail::deliverGuarded(holder, [&] {
            const Transition<typename C::State> t = holder->transition(); // then() may emit again
            if (when(t.previous, t.next))
                then(t.next);
        });
    });
}

template <typename C, typename Then>
QMetaObject::Connection listen(C* holder, QObject* guard, Then then)
{
    return listen(holder, guard, [](const auto&, const auto&) { return true; }, std::move(then));
}

template <typename C, typename Render>
QMetaObject::Connection watch(C* holder, QObject* guard, Render render)
{
    render(holder->state());
    return QObject::connect(holder, &CubitBase::stateChanged, guard, [holder, render = std::move(render)] {
        detail::deliverGuarded(holder, [&] {
            const typename C::State next = holder->transition().next;
            render(next);
        });
    });
}
