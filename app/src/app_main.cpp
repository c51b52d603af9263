/*
 * Brings the application up in a fixed order: secrets, the shared log, the service registrations,
 * the window, crash reporting, and last the root widget. Later steps lean on earlier ones: the log
 * is passed to Locator::init, and the crash reporter fetched here is the one that call registered.
 */
#include "app_main.h"

#include "core/config/di/locator.h"
#include "core/config/window/window_app.h"
#include "core/utils/constant/api_constant.h"
#include "core/utils/services/my_colored_logger_formatter.h"
#include "engine/engine.h"
#include "foundation/core/async.h"
#include "foundation/crash/crash_reporter.h"
#include "foundation/locator/service_locator.h"
#include "foundation/logging/log_hub.h"
#include "foundation/state/bloc_observer.h"
#include "zanto_vpn.h"

#include <QCoreApplication>

LogHub& startLogger()
{
    // Created on the first call and not deleted here, so references handed out, such as the one
    // the locator's factory captures, outlive start-up. Later calls return the same log and
    // install nothing again.
    static LogHub* log = nullptr;
    if (!log) {
        log = new LogHub(LogHub::Settings{.history = true, .maxHistory = 1000, .console = true});
        log->setFormatter(MyColoredLoggerFormatter::formatter());
        LogHub::setShared(log);
        BlocObserver::install(std::make_shared<LoggingBlocObserver>(*log));
    }
    return *log;
}

QCoro::Task<> appMain(QStringList args)
{
    // 1-2. The UI binding is the engine's QApplication; there is no edge-to-edge mode on desktop.
    // 3.
    ApiConstant::initSecrets();
    // 4.
    LogHub& log = startLogger();
    // 5.
    co_await Locator::init(log);
    // 6.
    co_await WindowApp::initializeWindow();
    // 7.
    const QString dsn = ApiConstant::glitchDsnDesktop();
    // 8.
    auto reporter = sl.get<CrashReporter>();
    reporter->init([&dsn](CrashReporterOptions& o) {
        o.dsn = dsn;
        o.debug = false;
        o.diagnosticLevel = QStringLiteral("error");
        o.diagnosticLevel = QStringLiteral("warning");
        o.autoSessionTracking = false;
        o.tracesSampleRate = 1.0;
        o.profilesSampleRate = 1.0;
    });
    reporter->installUncaughtHandlers();
    Engine::setUncaughtExceptionHook([](std::exception_ptr e) { reportUncaught(std::move(e), QStringLiteral("event loop")); });
    if (Engine* engine = Engine::instance())
        engine->setRootWidget(new ZantoVpn(args));
}
