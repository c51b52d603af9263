// The compiler in use must keep temporaries balanced in the co_await shapes this codebase writes.
// g++ 12 destroys some of them once more than it constructs them (a brace-initialised awaiter,
// a lambda temporary handed to a coroutine, a co_await inside ?: or a braced list), which shows
// up as use-after-free much later. Each row counts live objects through one shape.

#include "async_test.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <coroutine>
#include <functional>
#include <vector>

namespace {

int live = 0;

struct CountedValue {
    int value = 0;
    explicit CountedValue(int v = 0) : value(v) { ++live; }
    CountedValue(const CountedValue& o) : value(o.value) { ++live; }
    CountedValue(CountedValue&& o) noexcept : value(o.value) { ++live; }
    CountedValue& operator=(const CountedValue&) = default;
    CountedValue& operator=(CountedValue&&) = default;
    ~CountedValue() { --live; }
};

// Suspends for one turn of the event loop, then resumes with the held value.
struct TurnAwaiter {
    CountedValue held;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const { QTimer::singleShot(0, [h] { h.resume(); }); }
    int await_resume() const noexcept { return held.value; }
};

QCoro::Task<int> valueLater(CountedValue c)
{
    co_await TurnAwaiter{CountedValue(0)};
    co_return c.value;
}

template <typename F>
QCoro::Task<int> callLater(F f)
{
    co_await TurnAwaiter{CountedValue(0)};
    co_return f();
}

struct Item {
    CountedValue tag;
    int number = 0;
};

QCoro::Task<int> braceInitialisedAwaiter()
{
    co_return co_await TurnAwaiter{CountedValue(7)};
}

QCoro::Task<int> lambdaTemporaryInsideCoAwait()
{
    const int v = co_await callLater([c = CountedValue(7)] { return c.value; });
    co_return v;
}

QCoro::Task<int> conditionalOperator(bool left)
{
    const int v = left ? co_await valueLater(CountedValue(7)) : co_await valueLater(CountedValue(8));
    co_return v;
}

QCoro::Task<int> braceInitialisedAwaiterInConditional(bool left)
{
    const int v = left ? co_await TurnAwaiter{CountedValue(7)} : 0;
    co_return v;
}

QCoro::Task<int> braceListWithCoAwait()
{
    std::vector<Item> items;
    items.push_back({CountedValue(1), co_await valueLater(CountedValue(6))});
    co_return items.front().number + items.front().tag.value;
}

QCoro::Task<int> logicalAnd(bool first)
{
    const bool both = first && co_await valueLater(CountedValue(1)) == 1;
    co_return both ? 7 : 0;
}

} // namespace

TEST(CoroutineShapes, TemporariesStayBalanced)
{
    struct Row {
        const char* name;
        std::function<QCoro::Task<int>()> run;
        int expected;
    };
    const std::vector<Row> rows = {
        {"brace-initialised awaiter temporary", [] { return braceInitialisedAwaiter(); }, 7},
        {"lambda temporary passed to a coroutine inside co_await", [] { return lambdaTemporaryInsideCoAwait(); }, 7},
        {"co_await in both arms of ?:, left", [] { return conditionalOperator(true); }, 7},
        {"co_await in both arms of ?:, right", [] { return conditionalOperator(false); }, 8},
        {"brace-initialised awaiter in ?:", [] { return braceInitialisedAwaiterInConditional(true); }, 7},
        {"co_await inside a braced list", [] { return braceListWithCoAwait(); }, 7},
        {"co_await after &&, evaluated", [] { return logicalAnd(true); }, 7},
        {"co_await after &&, skipped", [] { return logicalAnd(false); }, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        live = 0;
        EXPECT_EQ(runTask(row.run()), row.expected);
        EXPECT_EQ(live, 0) << "live objects left after the coroutine finished";
    }
}
