/*
 * Reads the first-run flag, marks the first run as over when needed, then publishes and returns
 * the value read.
 */
#include "presentation/bloc/first_run/is_firs_run_cubit.h"

#include "data/repositories/first_run_repository.h"

#include <QPointer>

IsFirsRunCubit::IsFirsRunCubit(LogHub& log, std::shared_ptr<FirstRunRepository> repository)
    : Cubit(false), log_(log), repository_(std::move(repository))
{
}

QCoro::Task<bool> IsFirsRunCubit::loadIsFirstRun()
{
    QPointer<IsFirsRunCubit> self(this);
    const bool isFirstRun = co_await repository_->getIsFirstRun();
    if (isFirstRun)
        co_await repository_->saveIsFirstRun();
    // The caller still gets the value when the holder is gone or closed.
    if (self && !isClosed())
        emit(isFirstRun);
    co_return isFirstRun;
}
