#pragma once
// KillSwitchCubit: the user's kill-switch choice (false until initValue has read the stored one).
// setKillSwitchValue emits the negation first, then stores it; a failure of the store passes to
// the caller with the new state already shown. The engine reads the setting at every connect.

#include "foundation/state/cubit.h"

#include <qcoro/qcorotask.h>

#include <memory>

class KillSwitchStorage;

class KillSwitchCubit : public Cubit<bool> {
    Q_OBJECT
public:
    explicit KillSwitchCubit(std::shared_ptr<KillSwitchStorage> storage);

    [[nodiscard]] QCoro::Task<> initValue();
    [[nodiscard]] QCoro::Task<> setKillSwitchValue();

private:
    std::shared_ptr<KillSwitchStorage> storage_;
};
