#include "foundation/core/clock.h"

#include <qcoro/qcorotimer.h>

namespace {
Clock systemClock;
Clock* installed = nullptr;
}

qint64 Clock::monotonicNs() const
{
    static QElapsedTimer timer = [] { QElapsedTimer t; t.start(); return t; }();
    return timer.nsecsElapsed() + 1'000'000'000'000; // never near zero, so "long ago" is representable
}

Clock& Clock::current() { return installed ? *installed : systemClock; }
void Clock::set(Clock* clock) { installed = clock; }

QCoro::Task<> Clock::sleep(std::chrono::milliseconds duration)
{
    if (duration.count() > 0)
        co_await QCoro::sleepFor(duration);
}

QCoro::Task<> ManualClock::sleep(std::chrono::milliseconds duration)
{
    struct Wait {
        ManualClock* clock;
        qint64 due;
        bool await_ready() const noexcept { return due <= clock->monotonic_; }
        void await_suspend(std::coroutine_handle<> waiter) { clock->sleepers_.emplace(due, waiter); }
        void await_resume() const noexcept {}
    };
    co_await Wait{this, monotonic_ + duration.count()};
}

void ManualClock::moveTo(qint64 monotonic)
{
    if (monotonic <= monotonic_)
        return;
    now_ = now_.addMSecs(monotonic - monotonic_);
    monotonic_ = monotonic;
}

void ManualClock::advanceMs(qint64 ms)
{
    const qint64 end = monotonic_ + ms;
    // A resumed waiter may sleep again or move the clock itself: look at the list afresh each time.
    while (!sleepers_.empty() && sleepers_.begin()->first <= end) {
        const auto first = sleepers_.begin();
        const std::coroutine_handle<> waiter = first->second;
        moveTo(first->first);
        sleepers_.erase(first);
        waiter.resume();
    }
    moveTo(end);
}
