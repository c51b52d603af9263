/*
 * Checks the countdown of a discount that lasts 24 hours and the row that draws the time left. The
 * cubit is started with the age of the discount, counts down by seconds on its own timer and
 * clears its state at the end. The row's tests cover the split into hours, minutes and seconds and
 * the captions below them.
 */
#include "presentation/bloc/discount_timer/discount_timer_cubit.h"
#include "presentation/common_widgets/product/countdown_timer_row.h"

#include "core/config/texts/current_language.h"
#include "foundation/core/clock.h"
#include "foundation/core/timings.h"

#include "async_test.h"

#include <QLocale>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using Remaining = std::optional<std::chrono::seconds>;

// The time left is 24 h minus the age, so an age of 10 h leaves 14 h. An age of 24 h or more
// clears the countdown, while zero or a negative age leaves the state as it was.
TEST(DiscountTimer, InitTimerTable)
{
    struct Row {
        const char* name;
        Remaining before; // a countdown already running with this much left
        std::chrono::seconds age;
        Remaining after;
        bool running;
    };
    const std::vector<Row> rows{
        {"10 h old", std::nullopt, 10h, 14h, true},
        {"exactly 24 h", std::nullopt, 24h, std::nullopt, false},
        {"older", 5h, 25h, std::nullopt, false},
        {"zero keeps a running countdown", 5h, 0s, 5h, true},
        {"negative changes nothing", std::nullopt, -3s, std::nullopt, false},
        {"a new age replaces the countdown", 5h, 23h, 1h, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto timer = makeCubit<DiscountTimerCubit>(Clock::current());
        if (row.before)
            timer->initTimer(DiscountTimerCubit::kDiscountWindow - *row.before);
        // The age that leaves the wanted time: 24 h - 5 h = 19 h for the rows that start with 5 h.
        timer->initTimer(row.age);
        EXPECT_EQ(timer->state().remaining, row.after);
        EXPECT_EQ(timer->isRunning(), row.running);
        // Counts the live timers, so a restart that left the old timer running beside the new one
        // would fail here.
        EXPECT_EQ(activeTimers(*timer), row.running ? 1 : 0);
    }
}

TEST(DiscountTimer, CountsDownOnItsTimerAndResetsAtZero)
{
    // Only the wait between ticks shrinks; a tick still takes one second off the countdown. The
    // timings are shared by the whole process, so they are reset on leaving the test.
    timings().countdownTick = std::chrono::milliseconds(1);
    const auto restore = qScopeGuard([] { Timings::reset(); });
    auto timer = makeCubit<DiscountTimerCubit>(Clock::current());
    QList<Remaining> seen;
    QObject::connect(timer.get(), &CubitBase::stateChanged, timer.get(), [&] { seen << timer->transition().next.remaining; });

    timer->initTimer(DiscountTimerCubit::kDiscountWindow - 2s);
    ASSERT_TRUE(waitUntil([&] { return !timer->isRunning(); }));

    // The start itself is a state change, and zero is shown for one step before the state empties:
    // four changes for a countdown of two seconds.
    EXPECT_EQ(seen, (QList<Remaining>{2s, 1s, 0s, std::nullopt}));
    timer->tick(); // a late tick changes nothing
    EXPECT_EQ(seen.size(), 4);
}

TEST(CountdownTimerRow, DigitsAndCaptions)
{
    struct Row {
        std::chrono::seconds duration;
        CountdownParts parts;
    };
    const std::vector<Row> rows{
        {5h + 3min + 7s, {"05", "03", "07"}},
        {25h, {"01", "00", "00"}},
        {0s, {"00", "00", "00"}},
        {23h + 59min + 59s, {"23", "59", "59"}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(countdownParts(row.duration), row.parts);

    CountdownTimerRow compact({.duration = 1h, .isCompact = true, .useHintColor = true, .isBoxed = true});
    CountdownTimerRow plain({.duration = 1h, .isCompact = true, .isBoxed = false});
    CountdownTimerRow captioned({.duration = 1h, .useHintColor = true, .isBoxed = true});
    EXPECT_TRUE(compact.captions().isEmpty());
    EXPECT_TRUE(plain.captions().isEmpty());
    EXPECT_EQ(captioned.captions(), (QStringList{"Hours", "Minutes", "Seconds"}));
    CurrentLanguage::set(QLocale(QStringLiteral("ru")));
    const auto english = qScopeGuard([] { CurrentLanguage::set(QLocale(QStringLiteral("en"))); });
    // The row was built under English, so the captions must follow the current language at the
    // time of the call.
    EXPECT_EQ(captioned.captions(), (QStringList{"Часы", "Минуты", "Секунды"}));
    // The captions take room below the digits, which the compact form saves.
    EXPECT_GT(captioned.sizeHint().height(), compact.sizeHint().height());
}

} // namespace
