/*
 * Forwards the check, enable and disable operations to the autostart port through one shared
 * coroutine, which emits the state the port returns or logs the failure.
 */
#include "presentation/bloc/autostart/autostart_cubit.h"

#include "core/utils/platform/autostart_service.h"
#include "foundation/core/app_error.h"
#include "foundation/logging/log_hub.h"

#include <QPointer>

AutostartCubit::AutostartCubit(LogHub& log, std::shared_ptr<AutostartPort> port)
    : Cubit(false), log_(log), port_(std::move(port))
{
}

template <typename Step>
QCoro::Task<> AutostartCubit::apply(Step step, const char* method)
{
    QPointer<AutostartCubit> self(this);
    // The port stays alive for the step even if the holder goes meanwhile.
    const std::shared_ptr<AutostartPort> port = port_;
    // Taken as a local reference because the catch block may run after the cubit is deleted, when
    // log_ can no longer be read through `this`. The hub itself must outlive the step.
    LogHub& log = log_;
    try {
        const bool enabled = co_await step(*port);
        if (self && !isClosed())
            emit(enabled);
    } catch (...) {
        log.error(QStringLiteral("autostart_cubit ") + QLatin1String(method) + QStringLiteral(" error: ") +
                  errorText(std::current_exception()));
    }
}

QCoro::Task<> AutostartCubit::checkIsAutostartEnabled()
{
    // The step has no captures and only starts the port call; apply() does the waiting, emitting
    // and error handling for all three operations.
    return apply([](AutostartPort& p) { return p.isEnabled(); }, "isAutostartEnabled");
}

QCoro::Task<> AutostartCubit::enableAutostart()
{
    return apply([](AutostartPort& p) { return p.enable(); }, "enableAutostart");
}

QCoro::Task<> AutostartCubit::disableAutostart()
{
    return apply([](AutostartPort& p) { return p.disable(); }, "disableAutostart");
}
