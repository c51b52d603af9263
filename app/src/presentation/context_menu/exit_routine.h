#pragma once
// The one way out of the program: "Exit Zanto VPN" in either menu, a close request with
// prevent-close off, and SIGTERM or SIGINT on Linux.
//
// start() first puts the machine back as the user had it, then ends the program with status 0
// through the exit hook (exitProcess): a kill-switch block in force is lifted (so no firewall rules and no IPv6
// switch-off outlive the program), and a tunnel core that this run holds or re-attached to is
// stopped (so no tunnel runs with no program to show it). The clean-up gets at most
// timings().exitCleanupCap; the hook is called when it ends or when the cap has passed, whichever
// comes first, and once only. A failed step is logged and the next one still runs. Calls after
// the first do nothing.

#include <QObject>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class Clock;
class LogHub;

class ExitCleanup {
public:
    virtual ~ExitCleanup() = default;
    virtual bool isTrafficBlocked() const = 0;
    [[nodiscard]] virtual QCoro::Task<> liftTrafficBlock() = 0;
    virtual bool holdsCore() const = 0;
    [[nodiscard]] virtual QCoro::Task<> stopCore() = 0;
};

class ExitRoutine : public QObject {
    Q_OBJECT
public:
    using ExitHook = std::function<void(int status)>;
    // cleanup() is asked for at start() (null: nothing to clean up).
    ExitRoutine(LogHub& log, Clock& clock, std::function<std::shared_ptr<ExitCleanup>()> cleanup, ExitHook exitHook,
                QObject* parent = nullptr);

    void start();
    bool isStarted() const { return started_; }

private:
    [[nodiscard]] QCoro::Task<> cleanUp(std::shared_ptr<ExitCleanup> cleanup);
    void finish();

    LogHub& log_;
    Clock& clock_; // the cap
    std::function<std::shared_ptr<ExitCleanup>()> cleanup_;
    ExitHook exitHook_;
    bool started_ = false;
    bool finished_ = false;
};
