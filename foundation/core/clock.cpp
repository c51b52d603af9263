/*
 * Turns waits into calls on two kinds of time. The system clock leaves them to Qt timers; the
 * manual clock keeps sleepers and timers together in one list sorted by due moment, and nothing in
 * it runs until advanceMs() takes it out. after() and every() both lead to startTimer(), which the
 * manual clock overrides, and both kinds of timer make their call through ClockTimer::fire().
 */
#include "foundation/core/clock.h"

#include <QPointer>
#include <QTimer>
#include <qcoro/qcorotimer.h>

#include <algorithm>

namespace {
Clock systemClock;
Clock* installed = nullptr;

class SystemTimer final : public ClockTimer {
public:
    SystemTimer(std::chrono::milliseconds interval, bool repeat, QObject* context, std::function<void()> call)
        : ClockTimer(context, repeat, std::move(call)), timer_(new QTimer(this))
    {
        timer_->setSingleShot(!repeat);
        // A single shot is a time-out, a deadline or a delay: a coarse timer may end it up to 5 %
        // early (a 15 s time-out after 14.3 s). A period keeps the coarse timer, which lets the
        // system gather wake-ups.
        timer_->setTimerType(repeat ? Qt::CoarseTimer : Qt::PreciseTimer);
        timer_->setInterval(interval);
        QObject::connect(timer_, &QTimer::timeout, this, [this] { fire(); });
        timer_->start();
    }
    void stop() override { timer_->stop(); }

private:
    QTimer* timer_;
};
}

ClockTimer::ClockTimer(QObject* context, bool repeat, std::function<void()> call)
    : QObject(context), repeat_(repeat), call_(std::move(call))
{
}

void ClockTimer::fire()
{
    // Becomes null if the call deletes this timer, so no member is touched afterwards.
    const QPointer<ClockTimer> self(this);
    const std::function<void()> call = call_; // the call may delete this timer
    if (!repeat_)
        stop();
    call();
    if (self && !repeat_)
        deleteLater();
}

ClockTimer* Clock::after(std::chrono::milliseconds delay, QObject* context, std::function<void()> call)
{
    return startTimer(delay, false, context, std::move(call));
}

ClockTimer* Clock::every(std::chrono::milliseconds period, QObject* context, std::function<void()> call)
{
    return startTimer(period, true, context, std::move(call));
}

ClockTimer* Clock::startTimer(std::chrono::milliseconds interval, bool repeat, QObject* context, std::function<void()> call)
{
    return new SystemTimer(interval, repeat, context, std::move(call));
}

qint64 Clock::monotonicNs() const
{
    // One count, started at the first reading and shared by all system clocks, so their readings
    // can be subtracted from one another.
    static QElapsedTimer timer = [] { QElapsedTimer t; t.start(); return t; }();
    return timer.nsecsElapsed() + 1'000'000'000'000; // never near zero, so "long ago" is representable
}

Clock& Clock::current() { return installed ? *installed : systemClock; }
void Clock::set(Clock* clock) { installed = clock; }

QCoro::Task<> Clock::sleep(std::chrono::milliseconds duration)
{
    if (duration.count() <= 0)
        co_return;
    QTimer timer; // a single wait, precise as after()'s
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    timer.start(duration);
    co_await timer;
}

class ManualClock::Timer final : public ClockTimer {
public:
    // A repeating interval below 1 ms is raised to 1: at 0 the timer would be queued again for the
    // same moment and advanceMs() would never finish. A negative single delay becomes 0.
    Timer(ManualClock* clock, std::chrono::milliseconds interval, bool repeat, QObject* context, std::function<void()> call)
        : ClockTimer(context, repeat, std::move(call)), clock_(clock), intervalMs_(std::max<qint64>(interval.count(), repeat ? 1 : 0))
    {
        clock_->due_.emplace(clock_->monotonic_ + intervalMs_, Due{{}, this});
    }
    // Takes the entry out of the list, so advanceMs() can't reach a deleted timer.
    ~Timer() override { Timer::stop(); }

    void stop() override
    {
        if (!clock_)
            return;
        // Searched by pointer because the key changes with each repeat.
        const auto mine = std::ranges::find_if(clock_->due_, [this](const auto& entry) { return entry.second.timer == this; });
        if (mine != clock_->due_.end())
            clock_->due_.erase(mine);
        clock_ = nullptr;
    }

private:
    friend class ManualClock;
    ManualClock* clock_; // null once stopped, or once the clock is gone
    const qint64 intervalMs_;
};

ManualClock::~ManualClock()
{
    // Timers belong to their contexts and may outlive the clock; with a null clock_ their stop()
    // no longer touches the list.
    for (auto& [due, entry] : due_)
        if (entry.timer)
            entry.timer->clock_ = nullptr;
}

int ManualClock::pendingSleeps() const
{
    return int(std::ranges::count_if(due_, [](const auto& entry) { return entry.second.timer == nullptr; }));
}

ClockTimer* ManualClock::startTimer(std::chrono::milliseconds interval, bool repeat, QObject* context, std::function<void()> call)
{
    return new Timer(this, interval, repeat, context, std::move(call));
}

QCoro::Task<> ManualClock::sleep(std::chrono::milliseconds duration)
{
    struct Wait {
        ManualClock* clock;
        qint64 due;
        // A zero or negative duration is already due, so the coroutine carries on without being
        // suspended.
        bool await_ready() const noexcept { return due <= clock->monotonic_; }
        void await_suspend(std::coroutine_handle<> waiter) { clock->due_.emplace(due, Due{waiter}); }
        void await_resume() const noexcept {}
    };
    co_await Wait{this, monotonic_ + duration.count()};
}

void ManualClock::moveTo(qint64 monotonic)
{
    // Time never runs backwards here, even when a call made during advanceMs() has already moved
    // the clock further.
    if (monotonic <= monotonic_)
        return;
    // The local time shifts by the same amount instead of being recomputed, so a time given to
    // setNow() keeps its offset.
    now_ = now_.addMSecs(monotonic - monotonic_);
    monotonic_ = monotonic;
}

void ManualClock::advanceMs(qint64 ms)
{
    const qint64 end = monotonic_ + ms;
    // A resumed waiter or a call may sleep, start or stop timers, or move the clock itself: look
    // at the list afresh each time.
    while (!due_.empty() && due_.begin()->first <= end) {
        const auto first = due_.begin();
        // Copied, then erased before anything runs: a nested advanceMs() must not find the same
        // entry again.
        const Due entry = first->second;
        moveTo(first->first);
        due_.erase(first);
        if (entry.waiter) {
            entry.waiter.resume();
        } else if (entry.timer->repeat_) {
            // Queued again before the call, so that the call can stop or delete the timer and take
            // the new entry with it. With a 10 ms period started at 1000000, advanceMs(25) calls
            // at 1000010 and 1000020, leaves the next entry at 1000030 and ends at 1000025.
            due_.emplace(monotonic_ + entry.timer->intervalMs_, entry);
            entry.timer->fire();
        } else {
            // The entry is already gone, so the stop() inside fire() has nothing left to remove.
            entry.timer->clock_ = nullptr;
            entry.timer->fire();
        }
    }
    // Covers the stretch after the last due entry, or the whole step if nothing fell due.
    moveTo(end);
}
