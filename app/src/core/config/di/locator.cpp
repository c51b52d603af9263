/*
 * Registers the log, the crash reporter and a lazily built logger with the service locator,
 * without suspending.
 */
#include "core/config/di/locator.h"

#include "core/utils/services/logger_service.h"
#include "foundation/crash/crash_reporter.h"
#include "foundation/locator/service_locator.h"
#include "foundation/logging/log_hub.h"

#include <QCoreApplication>

QCoro::Task<> Locator::init(LogHub& log)
{
    _di(log);
    co_return;
}

void Locator::_di(LogHub& log)
{
    // The empty deleter leaves the log with its creator: releasing the last shared pointer does
    // not free it.
    sl.registerSingleton<LogHub>(std::shared_ptr<LogHub>(&log, [](LogHub*) {}));
    sl.registerSingleton<CrashReporter>(std::make_shared<CrashReporter>());
    sl.registerLazySingleton<Logger>([&log] {
        return std::make_shared<Logger>(log, QCoreApplication::applicationDirPath(), Logger::Identity{},
                                        sl.get<CrashReporter>().get());
    });
}
