/*
 * Loads a stored on/off setting into the state and flips it on request, saving the flipped value.
 */
#include "presentation/bloc/kill_switch/kill_switch_cubit.h"

#include "data/datasource/local/prefs/kill_switch_storage.h"

#include <QPointer>

KillSwitchCubit::KillSwitchCubit(std::shared_ptr<KillSwitchStorage> storage)
    : Cubit(false), storage_(std::move(storage))
{
}

QCoro::Task<> KillSwitchCubit::initValue()
{
    QPointer<KillSwitchCubit> self(this);
    const bool stored = co_await storage_->getKillSwitchValue();
    if (self)
        emit(stored);
}

QCoro::Task<> KillSwitchCubit::setKillSwitchValue()
{
    // Kept in a local so that the value saved is the one emitted here.
    const bool value = !state();
    emit(value);
    co_await storage_->saveKillSwitchValue(value);
}
