// Timers on a clock: on a test clock they call when the test moves the time, each at its own
// moment and in due order with the sleeps; on the system clock they run on the event loop. Either
// way they end with their context, and a stopped timer calls no more; a single shot that has
// called deletes itself.

#include "foundation/core/async.h"
#include "foundation/core/clock.h"

#include "async_test.h"

#include <QPointer>
#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace std::chrono_literals;

struct CallLog {
    Clock& clock;
    qint64 start = clock.monotonicMs();
    QStringList calls;
    std::function<void()> note(const QString& what)
    {
        return [this, what] { calls << QStringLiteral("%1@%2").arg(what).arg(clock.monotonicMs() - start); };
    }
};

QCoro::Task<> sleepThenNoteIt(ManualClock& clock, std::chrono::milliseconds d, std::function<void()> note)
{
    co_await clock.sleep(d);
    note();
}

TEST(ManualClockTimers, CallAtTheirMomentsInDueOrderWithTheSleeps)
{
    ManualClock clock;
    QObject context;
    CallLog r{clock};
    ClockTimer* tick = clock.every(100ms, &context, r.note(QStringLiteral("tick")));
    clock.after(250ms, &context, r.note(QStringLiteral("once")));
    runDetached(sleepThenNoteIt(clock, 200ms, r.note(QStringLiteral("sleep"))));
    EXPECT_EQ(clock.activeTimers(), 2);
    EXPECT_EQ(clock.pendingSleeps(), 1);

    clock.advanceMs(99);
    EXPECT_TRUE(r.calls.isEmpty());
    clock.advanceMs(251);
    // At 200 the sleep comes first: it was set at the start, the tick's second call at 100.
    EXPECT_EQ(r.calls, (QStringList{"tick@100", "sleep@200", "tick@200", "once@250", "tick@300"}));
    EXPECT_EQ(clock.activeTimers(), 1);
    EXPECT_EQ(clock.pendingSleeps(), 0);

    tick->stop();
    clock.advanceMs(1000);
    EXPECT_EQ(r.calls.size(), 5);
    EXPECT_EQ(clock.activeTimers(), 0);
}

TEST(ManualClockTimers, EndWithTheirContextOrTheirOwnStop)
{
    struct Case {
        const char* name;
        std::function<void(ClockTimer*& timer, std::unique_ptr<QObject>& context)> inCall; // at the second call
    };
    const Case cases[] = {
        {"the call stops its timer", [](ClockTimer*& timer, std::unique_ptr<QObject>&) { timer->stop(); }},
        {"the call deletes its timer", [](ClockTimer*& timer, std::unique_ptr<QObject>&) { delete timer; }},
        {"the call deletes the context", [](ClockTimer*&, std::unique_ptr<QObject>& context) { context.reset(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ManualClock clock;
        auto context = std::make_unique<QObject>();
        int calls = 0;
        ClockTimer* timer = nullptr;
        timer = clock.every(10ms, context.get(), [&] {
            if (++calls == 2)
                c.inCall(timer, context);
        });
        clock.advanceMs(100);
        EXPECT_EQ(calls, 2);
        EXPECT_EQ(clock.activeTimers(), 0);
    }
}

TEST(ManualClockTimers, ASingleShotGoesAfterItsCallAndNeverCallsOnceStoppedOrItsContextIsGone)
{
    ManualClock clock;
    QObject context;
    int calls = 0;
    const QPointer<ClockTimer> fired = clock.after(10ms, &context, [&] { ++calls; });
    ASSERT_TRUE(fired);
    clock.advanceMs(10);
    EXPECT_EQ(calls, 1);
    settle();
    EXPECT_FALSE(fired);
    EXPECT_TRUE(context.findChildren<ClockTimer*>().isEmpty());

    ClockTimer* stopped = clock.after(10ms, &context, [&] { ++calls; });
    clock.advanceMs(9);
    stopped->stop();
    EXPECT_EQ(clock.activeTimers(), 0);
    clock.advanceMs(100);
    EXPECT_EQ(calls, 1);
    delete stopped;

    auto gone = std::make_unique<QObject>();
    clock.after(10ms, gone.get(), [&] { ++calls; });
    gone.reset();
    EXPECT_EQ(clock.activeTimers(), 0);
    clock.advanceMs(100);
    EXPECT_EQ(calls, 1);
}

TEST(ManualClockTimers, ATimerThatOutlivesItsClockIsInert)
{
    QObject context;
    QPointer<ClockTimer> timer;
    {
        ManualClock clock;
        timer = clock.every(10ms, &context, [] {});
    }
    ASSERT_TRUE(timer);
    timer->stop();
    delete timer.data();
}

TEST(SystemClockTimers, RepeatUntilStoppedAndASingleShotCallsOnce)
{
    Clock clock;
    QObject context;
    int ticks = 0;
    int once = 0;
    int stoppedOnce = 0;
    ClockTimer* timer = clock.every(5ms, &context, [&] { ++ticks; });
    clock.after(5ms, &context, [&] { ++once; });
    clock.after(5ms, &context, [&] { ++stoppedOnce; })->stop();
    ASSERT_TRUE(waitUntil([&] { return ticks >= 3; }));
    timer->stop();
    const int stoppedAt = ticks;
    ASSERT_TRUE(runTimersDueWithin(30));
    EXPECT_EQ(ticks, stoppedAt);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(stoppedOnce, 0);
    settle();
    EXPECT_EQ(context.findChildren<ClockTimer*>().size(), 2); // the single shot that called is gone
}

// Sleeps for d on clock, then counts the sleep as ended and notes it in early if it ended before d.
QCoro::Task<> sleepAndCheck(Clock& clock, std::chrono::milliseconds d, int* ended, QStringList* early)
{
    const Stopwatch stopwatch(clock);
    co_await clock.sleep(d);
    ++*ended;
    if (stopwatch.elapsedMs() < d.count())
        *early << QStringLiteral("a sleep of %1 ms ended at %2 ms").arg(d.count()).arg(stopwatch.elapsedMs());
}

// A time-out or a deadline on the system clock never ends before its time on the clock's own
// count, whatever moment within a second it falls on (a coarse timer ends up to 5 % early on some
// of them: of the twenty below, about half).
TEST(SystemClockTimers, ASingleShotAndASleepNeverEndBeforeTheirTime)
{
    Clock clock;
    QObject context;
    QList<std::chrono::milliseconds> waits;
    for (int k = 0; k < 20; ++k)
        waits << std::chrono::milliseconds(300 + 7 * k);
    QStringList early;
    int called = 0;
    int slept = 0;
    for (const std::chrono::milliseconds wait : waits) {
        const Stopwatch stopwatch(clock);
        clock.after(wait, &context, [&, wait, stopwatch] {
            ++called;
            if (stopwatch.elapsedMs() < wait.count())
                early << QStringLiteral("after(%1 ms) called at %2 ms").arg(wait.count()).arg(stopwatch.elapsedMs());
        });
        runDetached(sleepAndCheck(clock, wait, &slept, &early));
    }
    ASSERT_TRUE(waitUntil([&] { return called == waits.size() && slept == waits.size(); }));
    EXPECT_TRUE(early.isEmpty()) << early.join(QStringLiteral("; ")).toStdString();
}

} // namespace
