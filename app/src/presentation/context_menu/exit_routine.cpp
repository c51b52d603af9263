/*
 * Races the clean-up against a timer and calls the exit hook when the first of them is done. Both
 * paths end in finish(), where finished_ makes the later one do nothing.
 */
#include "presentation/context_menu/exit_routine.h"

#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/core/clock.h"
#include "foundation/core/timings.h"
#include "foundation/logging/log_hub.h"

#include <QPointer>

ExitRoutine::ExitRoutine(LogHub& log, Clock& clock, std::function<std::shared_ptr<ExitCleanup>()> cleanup, ExitHook exitHook,
                         QObject* parent)
    : QObject(parent), log_(log), clock_(clock), cleanup_(std::move(cleanup)), exitHook_(std::move(exitHook))
{
}

void ExitRoutine::start()
{
    if (started_)
        return;
    started_ = true;
    // Armed before the clean-up starts, so the cap covers it from its first step.
    clock_.after(timings().exitCleanupCap, this, [this] {
        if (!finished_)
            log_.error(QStringLiteral("exit_routine start error: the clean-up did not end in time"));
        finish();
    });
    runDetached(cleanUp(cleanup_ ? cleanup_() : nullptr), QStringLiteral("exit_routine cleanUp"));
}

QCoro::Task<> ExitRoutine::cleanUp(std::shared_ptr<ExitCleanup> cleanup)
{
    QPointer<ExitRoutine> self(this);
    if (cleanup) {
        // Both answers are read before either step runs, so lifting the block cannot change
        // whether the core is stopped.
        const bool blocked = cleanup->isTrafficBlocked();
        const bool holdsCore = cleanup->holdsCore();
        const auto yesNo = [](bool b) { return b ? QStringLiteral("yes") : QStringLiteral("no"); };
        log_.info(QStringLiteral("exit_routine: traffic blocked %1, core held %2").arg(yesNo(blocked), yesNo(holdsCore)));
        const auto step = [this](const char* name, QCoro::Task<> task) -> QCoro::Task<> {
            try {
                co_await std::move(task);
            } catch (...) {
                log_.error(QStringLiteral("exit_routine %1 error: %2").arg(QLatin1String(name), errorText(std::current_exception())));
            }
        };
        if (blocked)
            co_await step("liftTrafficBlock", cleanup->liftTrafficBlock());
        if (holdsCore)
            co_await step("stopCore", cleanup->stopCore());
    }
    // The routine may be destroyed while a step is awaited; self is then null and finish() is not
    // called on it.
    if (self)
        finish();
}

void ExitRoutine::finish()
{
    if (finished_)
        return;
    // Set before the hook runs, so a hook that leads back here returns at once.
    finished_ = true;
    exitHook_(0);
}
