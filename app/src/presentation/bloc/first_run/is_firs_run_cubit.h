#pragma once
// IsFirsRunCubit: whether this run is the installation's first (false until loaded).
// loadIsFirstRun() reads the stored flag (true when nothing is stored); when true it stores that
// the first run is over before it emits, so exactly one run of an installation sees true. Its
// failures pass to the caller.

#include "foundation/state/cubit.h"

#include <qcoro/qcorotask.h>

#include <memory>

class FirstRunRepository;
class LogHub;

class IsFirsRunCubit : public Cubit<bool> {
    Q_OBJECT
public:
    IsFirsRunCubit(LogHub& log, std::shared_ptr<FirstRunRepository> repository);

    // The value read, also emitted.
    [[nodiscard]] QCoro::Task<bool> loadIsFirstRun();

private:
    [[maybe_unused]] LogHub& log_;
    std::shared_ptr<FirstRunRepository> repository_;
};
