#pragma once
// Observing a holder from a widget or another holder.
//
// listen(holder, guard, when, then): after it attaches, on every transition (prev -> next) for
// which when(prev, next) is true, calls then(next). Nothing fires once guard is destroyed.
// watch(holder, guard, render): calls render(state) now and after every change; render must be
// idempotent.

#include "foundation/state/cubit.h"

#include <QObject>

template <typename C, typename When, typename Then>
QMetaObject::Connection listen(C* holder, QObject* guard, When when, Then then)
{
    return QObject::connect(holder, &CubitBase::stateChanged, guard, [holder, when = std::move(when), then = std::move(then)] {
        if (!when(holder->previousState(), holder->state()))
            return;
        const typename C::State next = holder->state(); // then() may emit again
        then(next);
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
        const typename C::State next = holder->state();
        render(next);
    });
}
