/*
 * Keeps a stored on/off flag in the state, with a detached read at construction and a setter that
 * saves before it emits. The two can overlap, and a shared marker lets the setter win.
 */
#include "presentation/bloc/logging_screen/logging_screen_cubit.h"

#include "data/datasource/local/prefs/is_logging_screen_storage.h"
#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/logging/log_hub.h"

#include <QPointer>

LoggingScreenCubit::LoggingScreenCubit(LogHub& log, std::shared_ptr<IsLoggingScreenStorage> storage)
    : Cubit(LoggingScreenState{}), log_(log), storage_(std::move(storage))
{
    runDetached(_loadIsLogging(), QStringLiteral("logging_screen_cubit _loadIsLogging"));
}

QCoro::Task<> LoggingScreenCubit::_loadIsLogging()
{
    QPointer<LoggingScreenCubit> self(this);
    bool stored = false;
    try {
        stored = (co_await storage_->getIsLogging()).value_or(false);
    } catch (...) {
        // The log is reached through this object, so a failure after its destruction goes
        // unlogged.
        if (self)
            log_.error(QStringLiteral("logging_screen_cubit _loadIsLogging error: ") + errorText(std::current_exception()));
        co_return;
    }
    if (self && !isClosed() && !set_)
        emit(LoggingScreenState{stored});
}

QCoro::Task<> LoggingScreenCubit::setIsLogging(bool flag)
{
    QPointer<LoggingScreenCubit> self(this);
    // Marked before the save is awaited, so a read that ends during the save cannot emit the old
    // flag.
    set_ = true;
    co_await storage_->saveIsLogging(flag);
    if (self && !isClosed())
        emit(LoggingScreenState{flag});
}
