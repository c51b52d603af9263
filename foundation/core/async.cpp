/*
 * Decides where a failure that nobody awaits ends up: with the installed handler, in the warning
 * output, or in a given log.
 */
#include "foundation/core/async.h"

#include "foundation/core/app_error.h"
#include "foundation/logging/log_hub.h"

#include <QDebug>

namespace {
UncaughtHandler handler;
}

UncaughtHandler setUncaughtHandler(UncaughtHandler next)
{
    std::swap(handler, next);
    return next;
}

void reportUncaught(std::exception_ptr error, const QString& where)
{
    if (handler) {
        // A handler that throws falls through to the warning below, so the failure is still
        // written somewhere.
        try {
            handler(error, where);
            return;
        } catch (...) {
        }
    }
    qWarning().noquote() << "uncaught failure" << where << errorText(error);
}

OnFailure OnFailure::logged(LogHub* log, QString where)
{
    OnFailure policy(std::move(where));
    policy.logged_ = true;
    policy.log_ = log;
    return policy;
}

void OnFailure::operator()(std::exception_ptr error) const
{
    // log_ empties itself when the hub is destroyed; the failure is then dropped.
    if (!logged_)
        reportUncaught(error, where_);
    else if (log_)
        log_->error(where_ + QStringLiteral(" error: ") + errorText(error));
}
