#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/state/cubit.h"
#include "foundation/state/listen.h"
#include "log_capture.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace {

struct ValueState {
    int count = 0;
    QString label;
    static constexpr bool kValueEquality = true;
    bool operator==(const ValueState&) const = default;
};

struct PlainState {
    int count = 0;
    static constexpr bool kValueEquality = false;
    bool operator==(const PlainState&) const = default; // present, but the record declares no value equality
};

class CounterCubit : public Cubit<ValueState> {
    Q_OBJECT
public:
    CounterCubit() : Cubit(ValueState{}) {}
    using Cubit::emit;
};

class PlainCubit : public Cubit<PlainState> {
    Q_OBJECT
public:
    PlainCubit() : Cubit(PlainState{}) {}
    using Cubit::emit;
};

class IntCubit : public Cubit<int> {
    Q_OBJECT
public:
    IntCubit() : Cubit(0) {}
    using Cubit::emit;
};

struct ObserverFixture : ::testing::Test {
    LogCapture capture;
    void SetUp() override { BlocObserver::install(std::make_shared<LoggingBlocObserver>(capture.log)); }
    void TearDown() override { BlocObserver::install(nullptr); }
};

} // namespace

TEST_F(ObserverFixture, EqualStatesAreDroppedExceptTheFirstEmit)
{
    auto cubit = makeCubit<CounterCubit>();
    int emits = 0;
    QObject::connect(cubit.get(), &CubitBase::stateChanged, [&] { ++emits; });
    cubit->emit(ValueState{}); // equal to the initial state, but the first emit passes
    cubit->emit(ValueState{});
    cubit->emit(ValueState{1, {}});
    cubit->emit(ValueState{1, {}});
    EXPECT_EQ(emits, 2);
}

TEST_F(ObserverFixture, RecordsWithoutValueEqualityPassEveryEmit)
{
    auto cubit = makeCubit<PlainCubit>();
    int emits = 0;
    QObject::connect(cubit.get(), &CubitBase::stateChanged, [&] { ++emits; });
    cubit->emit(PlainState{});
    cubit->emit(PlainState{});
    EXPECT_EQ(emits, 2);
}

TEST_F(ObserverFixture, ObserverLogsRuntimeClassOnCreateAndClose)
{
    {
        auto cubit = makeCubit<IntCubit>();
        cubit->emit(3);
        EXPECT_EQ(capture.messages(), QStringList{QStringLiteral("IntCubit created")});
    }
    EXPECT_EQ(capture.messages(), (QStringList{QStringLiteral("IntCubit created"), QStringLiteral("IntCubit closed")}));
}

TEST_F(ObserverFixture, EmitAfterCloseIsReportedNotDelivered)
{
    auto cubit = makeCubit<IntCubit>();
    int emits = 0;
    QObject::connect(cubit.get(), &CubitBase::stateChanged, [&] { ++emits; });
    cubit->close();
    cubit->emit(5);
    EXPECT_EQ(emits, 0);
    EXPECT_EQ(cubit->state(), 0);
    const auto history = capture.log.history();
    ASSERT_FALSE(history.isEmpty());
    EXPECT_EQ(history.last().kind, LogKind::error);
    EXPECT_EQ(history.last().message, QStringLiteral("IntCubit"));
    EXPECT_TRUE(history.last().error.contains(QStringLiteral("close")));
}

TEST_F(ObserverFixture, UpdateChangesACopyAndEmitsItUnderEmitsRules)
{
    struct Row {
        const char* name;
        std::optional<ValueState> before; // emitted first, if any
        bool closed;
        std::function<void(ValueState&)> change;
        int emits; // after the setup
        ValueState after;
    };
    const std::vector<Row> rows{
        {"a changed field", std::nullopt, false, [](ValueState& s) { s.count = 1; }, 1, {1, {}}},
        {"the first update passes though it changes nothing", std::nullopt, false, [](ValueState&) {}, 1, {}},
        {"no change after an emit is dropped", ValueState{1, {}}, false, [](ValueState& s) { s.count = 1; }, 0, {1, {}}},
        {"the other fields are kept", ValueState{1, QStringLiteral("a")}, false,
         [](ValueState& s) { s.label = QStringLiteral("b"); }, 1, {1, QStringLiteral("b")}},
        {"nothing after close", std::nullopt, true, [](ValueState& s) { s.count = 1; }, 0, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto cubit = makeCubit<CounterCubit>();
        if (row.before)
            cubit->emit(*row.before);
        const ValueState previous = cubit->state();
        if (row.closed)
            cubit->close();
        int emits = 0;
        QObject::connect(cubit.get(), &CubitBase::stateChanged, [&] { ++emits; });
        cubit->update(row.change);
        EXPECT_EQ(emits, row.emits);
        EXPECT_EQ(cubit->state(), row.after);
        if (row.emits == 1)
            EXPECT_EQ(cubit->transition().previous, previous);
        if (row.closed)
            EXPECT_EQ(capture.log.history().last().kind, LogKind::error);
    }

    // A record without value equality passes every update.
    auto plain = makeCubit<PlainCubit>();
    int emits = 0;
    QObject::connect(plain.get(), &CubitBase::stateChanged, [&] { ++emits; });
    plain->update([](PlainState&) {});
    plain->update([](PlainState&) {});
    EXPECT_EQ(emits, 2);
}

TEST_F(ObserverFixture, ListenFiresOnlyOnMatchingTransitionsAfterAttaching)
{
    auto cubit = makeCubit<IntCubit>();
    cubit->emit(1);
    QWidget guard;
    QList<QPair<int, int>> seen;
    listen(cubit.get(), &guard, [](int prev, int next) { return next > prev; },
           [&](int next) { seen.append({cubit->transition().previous, next}); });
    cubit->emit(2);
    cubit->emit(0);
    cubit->emit(4);
    EXPECT_EQ(seen, (QList<QPair<int, int>>{{1, 2}, {0, 4}}));
}

// A listener that emits while a transition is delivered: every listener still sees every
// transition once, in order, and the nested one only after the current one reached everybody.
TEST_F(ObserverFixture, NestedEmitsAreDeliveredInOrderToEveryListener)
{
    struct Row {
        const char* name;
        int listeners;
        int emitter;
    };
    const Row rows[] = {
        {"two listeners, first emits", 2, 0},
        {"two listeners, last emits", 2, 1},
        {"three listeners, first emits", 3, 0},
        {"three listeners, middle emits", 3, 1},
        {"three listeners, last emits", 3, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto cubit = makeCubit<IntCubit>();
        QObject guard;
        QStringList deliveries;
        for (int i = 0; i < row.listeners; ++i) {
            listen(cubit.get(), &guard, [&, i](int prev, int next) {
                deliveries << QStringLiteral("L%1 %2->%3").arg(i).arg(prev).arg(next);
                return true;
            }, [&, i](int next) {
                if (i == row.emitter && next < 3)
                    cubit->emit(next + 1);
            });
        }
        cubit->emit(1);

        QStringList expected;
        for (int next = 1; next <= 3; ++next)
            for (int i = 0; i < row.listeners; ++i)
                expected << QStringLiteral("L%1 %2->%3").arg(i).arg(next - 1).arg(next);
        EXPECT_EQ(deliveries, expected);
        EXPECT_EQ(cubit->state(), 3);
    }
}

TEST_F(ObserverFixture, WatchRendersTheStateOfEachTransition)
{
    auto cubit = makeCubit<IntCubit>();
    QObject guard;
    QList<int> rendered;
    listen(cubit.get(), &guard, [&](int next) {
        if (next == 1)
            cubit->emit(2);
    });
    watch(cubit.get(), &guard, [&](int s) { rendered << s; });
    cubit->emit(1);
    EXPECT_EQ(rendered, (QList<int>{0, 1, 2}));
}

TEST_F(ObserverFixture, ListenNeverFiresIntoADestroyedGuard)
{
    auto cubit = makeCubit<IntCubit>();
    int calls = 0;
    {
        QWidget guard;
        listen(cubit.get(), &guard, [&](int) { ++calls; });
        cubit->emit(1);
    }
    cubit->emit(2);
    EXPECT_EQ(calls, 1);
}

TEST_F(ObserverFixture, WatchRendersNowAndOnEveryChange)
{
    auto cubit = makeCubit<IntCubit>();
    QObject guard;
    QList<int> rendered;
    watch(cubit.get(), &guard, [&](int s) { rendered << s; });
    cubit->emit(7);
    EXPECT_EQ(rendered, (QList<int>{0, 7}));
}

TEST_F(ObserverFixture, AFailingListenerIsAnErrorOfTheHolderWithItsStack)
{
    QStringList uncaught;
    auto previous = setUncaughtHandler([&](std::exception_ptr e, const QString& where) { uncaught << where + QStringLiteral(": ") + errorText(e); });
    auto cubit = makeCubit<IntCubit>();
    QWidget guard;
    QList<int> others;
    listen(cubit.get(), &guard, [](int next) {
        if (next == 2)
            throw Exception(QStringLiteral("render failed"));
    });
    listen(cubit.get(), &guard, [&](int next) { others << next; });
    cubit->emit(2);
    cubit->emit(3);
    setUncaughtHandler(previous);

    EXPECT_EQ(cubit->state(), 3);
    EXPECT_EQ(others, (QList<int>{2, 3}));
    EXPECT_EQ(uncaught, QStringList{QStringLiteral("listener of IntCubit: Exception: render failed")});
    const LogEntry error = capture.log.history().last();
    EXPECT_EQ(error.kind, LogKind::error);
    EXPECT_EQ(error.message, QStringLiteral("IntCubit"));
    EXPECT_EQ(error.error, QStringLiteral("Exception: render failed"));
    EXPECT_FALSE(error.stack.isEmpty());
    // The console line shows the holder, the error and the stack.
    EXPECT_TRUE(capture.console.last().startsWith(QStringLiteral("IntCubit\nException: render failed\n#0 ")))
        << capture.console.last().toStdString();
}

#include "cubit_test.moc"
