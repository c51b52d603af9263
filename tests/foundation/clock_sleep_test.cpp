// Sleeps on a test clock end when the test moves the time, each at its own moment.

#include "foundation/core/async.h"
#include "foundation/core/clock.h"

#include "async_test.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

QCoro::Task<> sleepAndRecord(ManualClock& clock, std::chrono::milliseconds d, QList<qint64>& woke, qint64 start)
{
    co_await clock.sleep(d);
    woke << clock.monotonicMs() - start;
}

TEST(ManualClockSleep, EachSleepEndsAtItsMomentInDueOrder)
{
    ManualClock clock;
    const qint64 start = clock.monotonicMs();
    QList<qint64> woke;
    runDetached(sleepAndRecord(clock, 300ms, woke, start));
    runDetached(sleepAndRecord(clock, 100ms, woke, start));
    runDetached(sleepAndRecord(clock, 0ms, woke, start));
    EXPECT_EQ(woke, QList<qint64>{0});
    EXPECT_EQ(clock.pendingSleeps(), 2);

    clock.advanceMs(50);
    EXPECT_EQ(woke, QList<qint64>{0});
    clock.advanceMs(1000);
    EXPECT_EQ(woke, (QList<qint64>{0, 100, 300}));
    EXPECT_EQ(clock.monotonicMs() - start, 1050);
    EXPECT_EQ(clock.pendingSleeps(), 0);
}

} // namespace
