/*
 * Checks how failures travel out of coroutine tasks, and how a ServiceLocator makes, keeps and
 * releases its instances. The task tests start short timers that note their end in a list, then
 * compare that list with the reports that reached the uncaught handler or a log. The locator tests
 * use small types that count or record their making and release. The handler, the counter and the
 * event record are shared by the whole test program, so a test sets or clears what it reads before
 * it starts.
 */
#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/locator/service_locator.h"
#include "async_test.h"
#include "log_capture.h"

#include <QTimer>
#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>

using namespace std::chrono_literals;

namespace {
// Notes its value before it may throw, so a failed task counts as finished too. The list is held
// by pointer and must outlive the task.
QCoro::Task<int> after(std::chrono::milliseconds delay, int value, QStringList* finished, bool fail = false)
{
    co_await QCoro::sleepFor(delay);
    *finished << QString::number(value);
    if (fail)
        throw Exception(QStringLiteral("failed %1").arg(value));
    co_return value;
}

// Puts a recording handler in place for its own lifetime and then gives the previous one back. The
// handler holds this, so it must not stay set after the object has gone.
struct UncaughtLog {
    QStringList reports;
    UncaughtHandler previous;
    UncaughtLog()
    {
        previous = setUncaughtHandler([this](std::exception_ptr e, const QString& where) { reports << where + QStringLiteral(": ") + errorText(e); });
    }
    ~UncaughtLog() { setUncaughtHandler(previous); }
};
} // namespace

TEST(Async, WhenAllWaitsForEveryTaskThenRethrowsTheFirstFailureInListOrder)
{
    QStringList finished;
    std::vector<QCoro::Task<int>> tasks;
    tasks.push_back(after(30ms, 1, &finished));
    tasks.push_back(after(20ms, 2, &finished, true));
    // Task 3 fails first in time, after 1 ms, but task 2 stands earlier in the list, so "failed 2"
    // is the error to expect. Task 1 needs 30 ms, and its entry in finished shows that the early
    // failures did not cut the wait short.
    tasks.push_back(after(1ms, 3, &finished, true));
    try {
        runTask(whenAll(std::move(tasks)));
        FAIL() << "whenAll did not fail";
    } catch (const Exception& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Exception: failed 2"));
    }
    finished.sort();
    EXPECT_EQ(finished, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));

    QStringList ignored;
    const auto [a, b] = runTask(whenAll(after(5ms, 7, &ignored), after(1ms, 8, &ignored)));
    // The factor 10 makes the order count: 7 + 8 * 10 is 87, while swapped results would give 78.
    EXPECT_EQ(a + b * 10, 87);
}

TEST(Async, DetachedFailuresReachTheUncaughtPathOrTheLogOnceAndNothingEscapes)
{
    UncaughtLog uncaught;
    LogCapture logs;
    auto gone = std::make_unique<LogHub>();
    QStringList finished;
    // The captures live in the lambda, a temporary that the coroutine still uses after its 1 ms
    // wait, so spawn has to keep the lambda until the task ends.
    spawn([&]() -> QCoro::Task<> { co_await after(1ms, 1, &finished, true); }, QStringLiteral("spawned"));
    runDetached(after(1ms, 2, &finished, true), QStringLiteral("detached"));
    runDetached(after(1ms, 3, &finished), QStringLiteral("fine"));
    runDetached(after(1ms, 4, &finished, true), OnFailure::logged(&logs.log, QStringLiteral("some_storage save")));
    spawn([&]() -> QCoro::Task<> { co_await after(1ms, 5, &finished, true); },
          OnFailure::logged(gone.get(), QStringLiteral("some_service fallback")));
    gone.reset(); // a log that is gone when the failure comes takes nothing and does not crash
    // guarded runs its function at once and turns the throw into false plus a report, so this one
    // needs no waiting and adds nothing to finished.
    EXPECT_TRUE(guarded(QStringLiteral("slot"), [] { throw std::runtime_error("slot failed"); }) == false);
    // Five timers end, but only three reports are due: tasks 1 and 2 and the slot. Task 3
    // succeeds, task 4 goes to the log and task 5 to the log that is gone.
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 5 && uncaught.reports.size() >= 3 && !logs.messages().isEmpty(); }));
    ASSERT_TRUE(runQueuedWork()); // nothing already on its way reports again
    uncaught.reports.sort();
    EXPECT_EQ(uncaught.reports, (QStringList{QStringLiteral("detached: Exception: failed 2"), QStringLiteral("slot: slot failed"),
                                             QStringLiteral("spawned: Exception: failed 1")}));
    EXPECT_EQ(logs.messages(), QStringList{QStringLiteral("some_storage save error: Exception: failed 4")});
}

namespace {
struct Service {
    virtual ~Service() = default;
    virtual QString name() const { return QStringLiteral("real"); }
};
struct FakeService : Service {
    QString name() const override { return QStringLiteral("fake"); }
};
struct Counted {
    static inline int made = 0;
    Counted() { ++made; }
};
} // namespace

TEST(ServiceLocator, LazySingletonsAreMadeOnceOnFirstUseFactoriesEveryTime)
{
    ServiceLocator locator;
    // The counter is static and never goes down, so what other tests have made is still in it.
    Counted::made = 0;
    locator.registerLazySingleton<Counted>([] { return std::make_shared<Counted>(); });
    EXPECT_EQ(Counted::made, 0);
    EXPECT_EQ(locator.get<Counted>(), locator.get<Counted>());
    EXPECT_EQ(Counted::made, 1);

    locator.registerFactory<Service>([] { return std::make_shared<Service>(); });
    // Both temporaries live until the comparison is done, so the second instance cannot reuse the
    // address of the first.
    EXPECT_NE(locator.get<Service>(), locator.get<Service>());
    // A type that is already registered cannot be registered again; replace() below is the way to
    // swap it, and it also turns the factory entry into one shared instance.
    EXPECT_THROW(locator.registerSingleton<Service>(std::make_shared<Service>()), Exception);

    locator.replace<Service>(std::make_shared<FakeService>());
    EXPECT_EQ(locator.get<Service>()->name(), QStringLiteral("fake"));
    EXPECT_EQ(locator.get<Service>(), locator.get<Service>());

    // After a reset, get() throws and find() gives null for the same absent entry, and the type is
    // free to be registered again.
    locator.reset();
    EXPECT_THROW(locator.get<Service>(), Exception);
    EXPECT_EQ(locator.find<Service>(), nullptr);
    locator.registerSingleton<Service>(std::make_shared<FakeService>());
    EXPECT_EQ(locator.find<Service>()->name(), QStringLiteral("fake"));

    ServiceLocator named(QStringLiteral("the window"));
    try {
        named.get<Service>();
        FAIL() << "an absent entry was found";
    } catch (const Exception& e) {
        // The text holds the full type name and the name given to the locator, so renaming Service
        // or moving it out of the unnamed namespace changes what is expected here.
        EXPECT_EQ(e.text(), QStringLiteral("Exception: (anonymous namespace)::Service is not registered in the window"));
    }
}

namespace {
// Records its making and its release, and whether the registry was empty by then.
std::vector<QString> events;
// Must point to a living locator whenever a Made is destroyed, since the destructor asks it
// without a null check.
ServiceLocator* watched = nullptr;
// The number makes each Made a type of its own, as the registry keeps one entry per type.
template <int N>
struct Made {
    Made() { events.push_back(QStringLiteral("made %1").arg(N)); }
    ~Made()
    {
        const bool empty = !watched->isRegistered<Made<0>>() && !watched->isRegistered<Made<2>>();
        events.push_back(QStringLiteral("released %1%2").arg(N).arg(QLatin1String(empty ? "" : " while registered")));
    }
};
template <int N>
auto make() { return [] { return std::make_shared<Made<N>>(); }; }
} // namespace

TEST(ServiceLocator, EagerEntriesAreMadeByPositionAndEverythingIsReleasedInReverseOrderOfCreation)
{
    events.clear();
    ServiceLocator locator;
    watched = &locator;
    locator.registerSingleton<Made<0>>(std::make_shared<Made<0>>());
    locator.registerLazySingleton<Made<3>>(make<3>(), {.eagerPosition = 30});
    locator.registerLazySingleton<Made<1>>(make<1>(), {.eagerPosition = 10});
    locator.registerLazySingleton<Made<2>>(make<2>());
    locator.registerLazySingleton<Made<4>>(make<4>(), {.eagerPosition = 10}); // a tie goes in registration order
    locator.registerFactory<Made<5>>(make<5>());
    // Drops "made 0", which was recorded when the ready instance was built for its registration.
    events.clear();

    locator.createEager();
    // Positions 10, 10 and 30 give 1, 4, 3. Entry 2 has no position and stays unmade until it is
    // asked for.
    EXPECT_EQ(events, (std::vector<QString>{"made 1", "made 4", "made 3"}));
    EXPECT_FALSE(locator.isCreated<Made<2>>());
    locator.createEager();
    EXPECT_EQ(events.size(), 3u) << "a second call makes nothing again";

    events.clear();
    locator.get<Made<2>>();
    locator.get<Made<5>>(); // a factory's instance belongs to its caller
    EXPECT_EQ(events, (std::vector<QString>{"made 2", "made 5", "released 5 while registered"}));

    events.clear();
    locator.reset();
    // The order of creation was 0, 1, 4, 3, 2, and this is its reverse. No text ends in "while
    // registered", so the entries had left the registry before the first instance was released.
    EXPECT_EQ(events, (std::vector<QString>{"released 2", "released 3", "released 4", "released 1", "released 0"}));
    watched = nullptr;
}

TEST(ServiceLocator, AfterCreateRunsOnceHoweverTheInstanceIsFirstReachedAndItsFailureKeepsTheInstance)
{
    struct Row {
        const char* name;
        std::function<void(ServiceLocator&)> reach;
    };
    const std::vector<Row> rows = {
        {"get", [](ServiceLocator& l) { l.get<Counted>(); }},
        {"find", [](ServiceLocator& l) { l.find<Counted>(); }},
        {"createEager", [](ServiceLocator& l) { l.createEager(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ServiceLocator locator;
        std::vector<Counted*> seen;
        locator.registerLazySingleton<Counted>([] { return std::make_shared<Counted>(); },
                                               {.eagerPosition = 1, .afterCreate = [&](Counted& c) { seen.push_back(&c); }});
        row.reach(locator);
        // Reaches the entry once more by another way; a second run of afterCreate would add a
        // second pointer to seen.
        locator.createEager();
        auto instance = locator.get<Counted>();
        EXPECT_EQ(locator.find<Counted>(), instance);
        EXPECT_EQ(seen, std::vector<Counted*>{instance.get()});
    }

    UncaughtLog uncaught;
    ServiceLocator locator;
    int calls = 0;
    // The failure goes to the uncaught handler and not to the caller of get(). The instance stays,
    // and the step is not tried again: calls is still 1 after three gets.
    locator.registerLazySingleton<Service>([] { return std::make_shared<FakeService>(); }, {.afterCreate = [&](Service&) {
        ++calls;
        throw Exception(QStringLiteral("cannot start"));
    }});
    EXPECT_EQ(locator.get<Service>()->name(), QStringLiteral("fake"));
    EXPECT_EQ(locator.get<Service>(), locator.get<Service>());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(uncaught.reports, QStringList{QStringLiteral("(anonymous namespace)::Service after creation: Exception: cannot start")});
}

namespace {
template <int N>
struct Node {};

// Makes a T after getting a Needed from the same registry.
template <typename T, typename Needed>
auto needing(ServiceLocator& l)
{
    // The registry is captured by reference because a maker takes no arguments. The lambda is
    // stored in that same registry, so the reference holds as long as the entry does.
    return [&l] {
        l.get<Needed>();
        return std::make_shared<T>();
    };
}
} // namespace

TEST(ServiceLocator, AnEntryWhoseMakingNeedsItselfFailsEveryTimeInsteadOfRecursing)
{
    using A = Node<1>;
    using B = Node<2>;
    struct Row {
        const char* name;
        std::function<void(ServiceLocator&)> registerEntries;
        std::function<void(ServiceLocator&)> start;
    };
    // Every row enters at A. In "through another", making A asks for B, making B asks for A, and A
    // is still being made, so the error names Node<1> and not Node<2>.
    const std::vector<Row> rows = {
        {"itself", [](ServiceLocator& l) { l.registerLazySingleton<A>(needing<A, A>(l)); }, [](ServiceLocator& l) { l.get<A>(); }},
        {"through another",
         [](ServiceLocator& l) {
             l.registerLazySingleton<A>(needing<A, B>(l));
             l.registerLazySingleton<B>(needing<B, A>(l));
         },
         [](ServiceLocator& l) { l.get<A>(); }},
        {"a factory through a lazy singleton",
         [](ServiceLocator& l) {
             l.registerFactory<A>(needing<A, B>(l));
             l.registerLazySingleton<B>(needing<B, A>(l));
         },
         [](ServiceLocator& l) { l.find<A>(); }},
        {"at the eager creation",
         [](ServiceLocator& l) {
             l.registerLazySingleton<A>(needing<A, B>(l), {.eagerPosition = 1});
             // B has no eager position, so it is reached here only because A needs it.
             l.registerLazySingleton<B>(needing<B, A>(l));
         },
         [](ServiceLocator& l) { l.createEager(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ServiceLocator locator;
        row.registerEntries(locator);
        // The second attempt shows that a failed making leaves no mark behind: were B still marked
        // as being made, the error would name Node<2>.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                row.start(locator);
                ADD_FAILURE() << "no cycle was found";
            } catch (const Exception& e) {
                EXPECT_EQ(e.text(), QStringLiteral("Exception: (anonymous namespace)::Node<1> needs itself to be made"));
            }
        }
        EXPECT_FALSE(locator.isCreated<A>());
        EXPECT_FALSE(locator.isCreated<B>());
    }
}
