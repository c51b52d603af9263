#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/locator/service_locator.h"
#include "async_test.h"

#include <QTimer>
#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>

using namespace std::chrono_literals;

namespace {
QCoro::Task<int> after(std::chrono::milliseconds delay, int value, QStringList* finished, bool fail = false)
{
    co_await QCoro::sleepFor(delay);
    *finished << QString::number(value);
    if (fail)
        throw Exception(QStringLiteral("failed %1").arg(value));
    co_return value;
}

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
    EXPECT_EQ(a + b * 10, 87);
}

TEST(Async, DetachedFailuresReachTheUncaughtPathOnceAndNothingEscapes)
{
    UncaughtLog uncaught;
    QStringList finished;
    spawn([&]() -> QCoro::Task<> { co_await after(1ms, 1, &finished, true); }, QStringLiteral("spawned"));
    runDetached(after(1ms, 2, &finished, true), QStringLiteral("detached"));
    runDetached(after(1ms, 3, &finished), QStringLiteral("fine"));
    EXPECT_TRUE(guarded(QStringLiteral("slot"), [] { throw std::runtime_error("slot failed"); }) == false);
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 3 && uncaught.reports.size() >= 3; }));
    ASSERT_TRUE(runQueuedWork()); // nothing already on its way reports again
    uncaught.reports.sort();
    EXPECT_EQ(uncaught.reports, (QStringList{QStringLiteral("detached: Exception: failed 2"), QStringLiteral("slot: slot failed"),
                                             QStringLiteral("spawned: Exception: failed 1")}));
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
    Counted::made = 0;
    locator.registerLazySingleton<Counted>([] { return std::make_shared<Counted>(); });
    EXPECT_EQ(Counted::made, 0);
    EXPECT_EQ(locator.get<Counted>(), locator.get<Counted>());
    EXPECT_EQ(Counted::made, 1);

    locator.registerFactory<Service>([] { return std::make_shared<Service>(); });
    EXPECT_NE(locator.get<Service>(), locator.get<Service>());
    EXPECT_THROW(locator.registerSingleton<Service>(std::make_shared<Service>()), Exception);

    locator.replace<Service>(std::make_shared<FakeService>());
    EXPECT_EQ(locator.get<Service>()->name(), QStringLiteral("fake"));
    EXPECT_EQ(locator.get<Service>(), locator.get<Service>());

    locator.reset();
    EXPECT_THROW(locator.get<Service>(), Exception);
}
