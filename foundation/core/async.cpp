#include "foundation/core/async.h"

#include "foundation/core/app_error.h"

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
        try {
            handler(error, where);
            return;
        } catch (...) {
        }
    }
    qWarning().noquote() << "uncaught failure" << where << errorText(error);
}
