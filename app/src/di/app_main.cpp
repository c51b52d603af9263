#include "di/app_main.h"

#include "di/locator.h"
#include "core/config/theme/app_fonts.h"
#include "core/config/window/window_app.h"
#include "core/utils/constant/api_constant.h"
#include "core/utils/logging/my_colored_logger_formatter.h"
#include "engine/engine.h"
#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/core/clock.h"
#include "foundation/crash/crash_reporter.h"
#include "foundation/locator/service_locator.h"
#include "foundation/logging/log_hub.h"
#include "foundation/state/bloc_observer.h"
#include "di/zanto_vpn.h"
#include "di/app_router.h"
#include "core/config/tray/system_tray.h"
#include "core/config/window/window_controller.h"
#include "core/utils/platform/link_service.h"
#include "foundation/router/router.h"
#include "presentation/bloc/server/server_cubit.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "presentation/context_menu/context_menu_app.h"
#include "presentation/context_menu/context_menu_wiring.h"
#include "presentation/context_menu/exit_routine.h"
#include "presentation/navigation/subscription_navigation.h"

#include <QCoreApplication>

#include <cstdio>

LogHub& startLogger()
{
    static LogHub* log = nullptr;
    if (!log) {
        log = new LogHub(LogHub::Settings{.history = true, .maxHistory = 1000, .console = true});
        log->setFormatter(MyColoredLoggerFormatter::formatter(Clock::current()));
        // For the foundation libraries that log by themselves; Locator::init registers this same
        // log in sl, the application's one road to it.
        LogHub::setShared(log);
        BlocObserver::install(std::make_shared<LoggingBlocObserver>(*log));
    }
    return *log;
}

QCoro::Task<> startCrashReporting(LogHub& log, QString dsn, std::function<void()> runner)
{
    auto reporter = sl.get<CrashReporter>();
    const bool enabled = reporter->init([&dsn](CrashReporterOptions& o) {
        o.dsn = dsn;
        o.debug = false;
        o.diagnosticLevel = QStringLiteral("warning");
        o.autoSessionTracking = false;
        o.tracesSampleRate = 1.0;
        o.profilesSampleRate = 1.0;
    });
    if (!enabled)
        log.error(QStringLiteral("app_main startCrashReporting error: the crash-report DSN cannot be read"));
    reporter->installUncaughtHandlers(&log);
    Engine::setUncaughtExceptionHook([](std::exception_ptr e) { reportUncaught(std::move(e), QStringLiteral("event loop")); });
    runner();
    co_return;
}

namespace {
void runRootElement(LogHub& log, QStringList args)
{
    Engine* engine = Engine::instance();
    if (!engine)
        throw Exception(QStringLiteral("the application runs without an engine"));
    // The tray wrapper around the root element, for the whole run.
    ContextMenuApp::Deps menus{.connection = menuConnectionOf(sl.find<VpnCubit>(), log),
                               .servers = menuServerCatalogueOf(sl.get<ServerCubit>()),
                               .tray = sl.get<SystemTray>(),
                               .window = sl.get<WindowController>(),
                               .go = [](const QString& location) { AppRouter::router().go(location); },
                               .goToSubscription = [] { return SubscriptionNavigation::goToSubscription(); },
                               .openSupport = [links = sl.get<LinkService>()] { return links->openLink(ApiConstant::telegram()); },
                               .exit = [] { sl.get<ExitRoutine>()->start(); }};
    engine->setRootWidget(new ContextMenuApp(new ZantoVpn(std::move(args)), Clock::current(), std::move(menus)));
    // One line when the first frame with the root element is on screen (start-up benchmark).
    engine->addNextFrameCallback([&log] { log.debug(QStringLiteral("first frame")); });
    // The splash page draws no text, so the bundled faces are registered after its first frame,
    // while the domain race waits for its answers. A text style that is asked for its font
    // before then registers them itself; the files it could not register are logged here.
    engine->addNextFrameCallback([&log] { AppFonts::loadAndReport(log); });
}
} // namespace

StartupSteps StartupSteps::standard()
{
    StartupSteps s;
    s.initSecrets = [] { ApiConstant::initSecrets(); };
    s.startLogger = []() -> LogHub& { return ::startLogger(); };
    s.initLocator = [](LogHub& log) { return Locator::init(log, AppPaths::ofRunningProgram()); };
    s.initializeWindow = [] { return WindowApp::initializeWindow(sl.find<WindowController>()); };
    s.readDsn = [] { return ApiConstant::glitchDsnDesktop(); };
    s.startCrashReporting = [](LogHub& log, QString dsn, std::function<void()> runner) {
        return ::startCrashReporting(log, std::move(dsn), std::move(runner));
    };
    s.runApp = runRootElement;
    return s;
}

QCoro::Task<> appMain(QStringList args, StartupSteps steps)
{
    // 1-2: the UI binding is the engine's application object, already running; a desktop has
    // no edge-to-edge system UI mode, so nothing is requested.
    steps.initSecrets();                                 // 3
    LogHub& log = steps.startLogger();                   // 4
    co_await steps.initLocator(log);                     // 5
    co_await steps.initializeWindow();                   // 6
    const QString dsn = steps.readDsn();                 // 7
    co_await steps.startCrashReporting(log, dsn, [&] {   // 8
        steps.runApp(log, args);
    });
}

QCoro::Task<> startApplication(QStringList args, StartupSteps steps, std::function<void(const QString&)> onFailure)
{
    // Read while the steps run: the fonts are loaded right after the splash page's first frame.
    AppFonts::prepare();
    try {
        co_await appMain(std::move(args), std::move(steps));
    } catch (...) {
        onFailure(QStringLiteral("Zanto VPN could not start: ") + errorText(std::current_exception()));
    }
}

void exitOnStartFailure(const QString& message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    std::fflush(stderr);
    QCoreApplication::exit(1);
}
