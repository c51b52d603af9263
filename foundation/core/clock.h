#pragma once
// Every read of the time and every timed call go through a Clock: the one an object was handed
// (the composition root and the screens hand on Clock::current()), so tests can set the time and
// drive the waits with a manual clock.
// now(): local date and time; monotonicMs()/monotonicNs(): a steady count for throttles and
// stopwatches (Stopwatch below); sleep(d): a wait of d on that steady count; after(d, context,
// call) and every(period, context, call): a call once after d, or every period, on that count.
// On the system clock a call after d never comes before d has passed on that count (a precise
// timer, for time-outs and deadlines); a period may drift by a few per cent (a coarse timer).

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <coroutine>
#include <functional>
#include <map>

// A call on a clock's time (Clock::after, Clock::every). It is a child of the context it was
// started with, so it ends with that context, as a QTimer given a parent does; stop() ends it
// early, and a stopped timer never calls again.
class ClockTimer : public QObject {
    Q_OBJECT
public:
    virtual void stop() = 0;

protected:
    ClockTimer(QObject* context, bool repeat, std::function<void()> call);
    // Makes the call; a single shot then deletes itself (later: the call may still be on the stack).
    void fire();

    const bool repeat_;

private:
    std::function<void()> call_;
};

// Stops the timer a member holds (a ClockTimer* or a QPointer<ClockTimer>), if it holds one, lets
// it go (deleted later: its call may be on the stack) and empties the member.
template <typename Held>
void endTimer(Held& held)
{
    if (!held)
        return;
    held->stop();
    held->deleteLater();
    held = nullptr;
}

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }
    virtual qint64 nowMs() const { return now().toMSecsSinceEpoch(); }
    virtual qint64 monotonicMs() const { return monotonicNs() / 1'000'000; }
    virtual qint64 monotonicNs() const;
    // Completes once `duration` has passed (a timer on the system clock; at once for zero or less).
    [[nodiscard]] virtual QCoro::Task<> sleep(std::chrono::milliseconds duration);
    // Calls `call` once `delay` has passed, unless `context` is gone by then (as QTimer::singleShot).
    // The timer returned (a child of `context`) deletes itself later once it has called; a caller
    // that may stop it early holds it in a QPointer, and deletes it once stopped.
    ClockTimer* after(std::chrono::milliseconds delay, QObject* context, std::function<void()> call);
    // Calls `call` every `period`, the first time one period from now, until the timer returned
    // (a child of `context`) is stopped or deleted.
    [[nodiscard]] ClockTimer* every(std::chrono::milliseconds period, QObject* context, std::function<void()> call);

    static Clock& current();
    // Installs a clock for tests; nullptr restores the system clock. The caller keeps ownership.
    static void set(Clock* clock);

protected:
    // A timer on this clock (on the system clock: a QTimer).
    virtual ClockTimer* startTimer(std::chrono::milliseconds interval, bool repeat, QObject* context,
                                   std::function<void()> call);
};

// A clock whose time only moves when a test moves it. Its sleeps end and its timers call inside
// advanceMs(), each at the moment it falls due (the clock reads that moment while the waiter or
// the call runs), in due order (at one moment, in the order they were set). A repeating timer
// calls at most once per millisecond. A sleep still pending when the clock is destroyed never
// ends, and its timers never call again.
class ManualClock : public Clock {
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 1, 1), QTime(12, 0)))
        : now_(std::move(start)) {}
    ~ManualClock() override;
    QDateTime now() const override { return now_; }
    qint64 monotonicNs() const override { return monotonic_ * 1'000'000; }
    [[nodiscard]] QCoro::Task<> sleep(std::chrono::milliseconds duration) override;
    void advanceMs(qint64 ms);
    void setNow(QDateTime t) { now_ = std::move(t); }
    // Sleeps that have not ended yet.
    int pendingSleeps() const;
    // Timers that will still call.
    int activeTimers() const { return int(due_.size()) - pendingSleeps(); }

protected:
    ClockTimer* startTimer(std::chrono::milliseconds interval, bool repeat, QObject* context,
                           std::function<void()> call) override;

private:
    class Timer;
    // What falls due at a moment: a sleeper to resume or a timer to call.
    struct Due {
        std::coroutine_handle<> waiter;
        Timer* timer = nullptr;
    };
    void moveTo(qint64 monotonic);

    QDateTime now_;
    qint64 monotonic_ = 1'000'000;
    std::multimap<qint64, Due> due_;
};

// Time since start() (or construction) on the steady count of the clock it was handed, else of
// the current clock.
class Stopwatch {
public:
    Stopwatch() { start(); }
    explicit Stopwatch(const Clock& clock) : clock_(&clock) { start(); }
    void start() { startNs_ = clock().monotonicNs(); }
    qint64 elapsedMs() const { return elapsedNs() / 1'000'000; }
    qint64 elapsedNs() const { return clock().monotonicNs() - startNs_; }

private:
    const Clock& clock() const { return clock_ ? *clock_ : Clock::current(); }

    const Clock* clock_ = nullptr;
    qint64 startNs_ = 0;
};
