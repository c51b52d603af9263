#pragma once
// The application's start-up, in its fixed order; each step is awaited before the next:
//   1-2  UI binding: the engine's application object (the desktop has no edge-to-edge mode)
//   3    build configuration                    ApiConstant::initSecrets()
//   4    logger and global state-holder observer startLogger()
//   5    service locator                         Locator::init(log)
//   6    desktop window                          WindowApp::initializeWindow(the locator's window)
//   7    crash-report DSN                        ApiConstant::glitchDsnDesktop()
//   8    crash reporting, whose runner runs the root element ZantoVpn with the arguments
// The steps are a table so that tests can run the real order with steps of their own.

#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <functional>

class LogHub;

struct StartupSteps {
    std::function<void()> initSecrets;
    std::function<LogHub&()> startLogger;
    std::function<QCoro::Task<>(LogHub&)> initLocator;
    std::function<QCoro::Task<>()> initializeWindow;
    std::function<QString()> readDsn;
    // Starts crash reporting and then calls runner().
    std::function<QCoro::Task<>(LogHub&, QString dsn, std::function<void()> runner)> startCrashReporting;
    // The runner: puts the root element on screen.
    std::function<void(LogHub&, QStringList args)> runApp;

    static StartupSteps standard();
};

// Steps 3 to 8; throws when a step fails.
[[nodiscard]] QCoro::Task<> appMain(QStringList args, StartupSteps steps = StartupSteps::standard());

// appMain for the entry point, with the system's font configuration read ahead meanwhile
// (AppFonts::prepare). A failure of any step ends start-up: onFailure receives
// "Zanto VPN could not start: <reason>" (the standard one prints it and ends the program with
// exit code 1; nothing is shown to the user before the window, so the console is where the
// reason goes).
[[nodiscard]] QCoro::Task<> startApplication(QStringList args, StartupSteps steps, std::function<void(const QString&)> onFailure);
void exitOnStartFailure(const QString& message);

// Step 4: the process's one log (history on, 1000 entries, console on, every level,
// MyColoredLoggerFormatter) with the global state-holder observer installed on it. The first
// call creates them; later calls return the same log.
LogHub& startLogger();

// Step 8 as the program runs it: the locator's CrashReporter with the start-up options, the
// uncaught-failure path and the engine's uncaught-exception hook routed to it, then runner().
[[nodiscard]] QCoro::Task<> startCrashReporting(LogHub& log, QString dsn, std::function<void()> runner);
