// The splash screen on a real router and the real API-domain selector against the fake backend:
// where it goes, when it races, and that it never stays on its spinner.

#include "presentation/screens/splash/splash_screen.h"

#include "core/config/routing/route_paths.h"
#include "core/utils/constant/api_constant.h"
#include "data/datasource/local/prefs/api_domain_storage.h"
#include "data/datasource/local/prefs/is_first_run_storage.h"
#include "data/datasource/local/prefs/test_domain_storage.h"
#include "data/datasource/remote/http/api_domain_service.h"
#include "foundation/core/clock.h"
#include "foundation/core/timings.h"
#include "foundation/prefs/preference_store.h"
#include "foundation/router/router.h"

#include "async_test.h"
#include "fake_backend.h"
#include "log_capture.h"
#include "screenshot.h"
#include "temp_folders.h"
#include "test_build_config.h"

#include <QScopeGuard>
#include <QTimer>
#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>

namespace {

// Runs the splash screen inside a Router whose other two pages are blank widgets, so the outcome
// of a run is simply the router's location. All runs of a test share one preference store, which
// is how a second start() knows that it is not the first run. The folders are declared before the
// store, so they outlive it.
struct SplashTest : ::testing::Test {
    TempFolders dirs;
    LogCapture logs;
    FakeBackend backend;
    std::shared_ptr<PreferenceStore> store = PreferenceStore::open(QDir(dirs.prefs()).filePath("preferences.json"));
    std::shared_ptr<TestDomainStorage> testDomains = std::make_shared<TestDomainStorage>(store);
    std::shared_ptr<IsFirstRunStorage> firstRun = std::make_shared<IsFirstRunStorage>(store);
    std::unique_ptr<ApiDomainService> domains;
    QStringList onboarding;
    std::unique_ptr<Router> router;
    std::unique_ptr<QWidget> view;
    bool released = false; // ends a domain check that hangs
    // Has to be running before anything waits on it: QCoro does not suspend on a timer that is
    // inactive, and hang() would return at once.
    QTimer releaseGate;    // runs until released, then fires at once

    void SetUp() override
    {
        releaseGate.setSingleShot(true);
        // A day is far beyond the length of a test, so in practice only release() makes the timer
        // fire.
        releaseGate.start(std::chrono::hours(24));
        // Every mirror is the fake backend.
        ApiConstant::initSecrets(testBuildConfig(backend.origin()));
        PreferenceStore::setShared(store);
        backend.on("GET", "/healthcheck", FakeAnswer::text("ok"));
        domains = std::make_unique<ApiDomainService>(logs.log, Clock::current(), testDomains, std::make_shared<ApiDomainStorage>(privateFolderOf(dirs.program()), store),
                                                     []() -> QCoro::Task<bool> { co_return true; },
                                                     httpClientFactory(HttpClientRole::domainRace), httpClientFactory(HttpClientRole::domainSheet));
    }
    // Hanging checks are released first, so that they can finish while the objects they use still
    // exist. The view goes before the router that created it, and the store is flushed before it
    // stops being the shared one.
    void TearDown() override
    {
        release();
        runQueuedWork();
        view.reset();
        router.reset();
        domains.reset();
        runTask(store->flush());
        PreferenceStore::setShared(nullptr);
        ApiConstant::resetForTests();
        Timings::reset();
    }

    // The first-run read as the first-run holder does it: the stored flag (true when none),
    // then false stored.
    SplashScreen::Deps deps()
    {
        SplashScreen::Deps d;
        d.startBestDomainCheck = [this] { return domains->startBestDomainCheck(); };
        // The first call on an empty store returns true and leaves false behind, so each later
        // call returns false, also in a new window on the same store.
        d.loadIsFirstRun = [this]() -> QCoro::Task<bool> {
            const std::optional<bool> stored = co_await firstRun->getIsFirstRun();
            co_await firstRun->saveIsFirstRun();
            co_return stored.value_or(true);
        };
        // Notes where the router is at the moment of the call, which lets a test prove that the
        // mode was set before the navigation.
        d.setOnboardingMode = [this] { onboarding << router->location(); };
        d.go = [this](const QString& location) { router->go(location); };
        d.log = &logs.log;
        return d;
    }

    // A run of the window from "/splash".
    void start(SplashScreen::Deps d)
    {
        // The old view belongs to the old router, so it has to go before that router is replaced
        // below.
        view.reset();
        RouterConfig c;
        c.initialLocation = RoutePaths::splash;
        auto page = [](const RouteState&) { return new QWidget; };
        c.routes = {PageRoute{RoutePaths::splash, [d](const RouteState&) { return new SplashScreen(d); }},
                    PageRoute{RoutePaths::auth, page}, PageRoute{RoutePaths::home, page}};
        router = std::make_unique<Router>(c);
        view.reset(router->createView());
        view->resize(800, 652);
        view->show();
    }

    bool leftSplash() const { return router && router->location() != RoutePaths::splash; }

    // Serves both sides: the flag lets later calls of hang() pass straight through, and restarting
    // the timer at 0 wakes those already waiting.
    void release()
    {
        released = true;
        releaseGate.start(0);
    }

    QCoro::Task<> hang()
    {
        if (!released)
            co_await qCoro(releaseGate).waitForTimeout();
    }

    // A member coroutine keeps its arguments in its own frame, so it can resume after the function
    // object that called it is gone. The two flags must outlive it, so the caller has to wait for
    // the second one.
    QCoro::Task<> hangBetween(bool* before, bool* after)
    {
        *before = true;
        co_await hang();
        *after = true;
    }
};

TEST_F(SplashTest, TheFirstRunGoesToSignInInOnboardingModeAndEveryLaterRunHome)
{
    start(deps());
    ASSERT_TRUE(waitUntil([&] { return leftSplash(); }));
    EXPECT_EQ(router->location(), RoutePaths::auth);
    EXPECT_EQ(onboarding, (QStringList{RoutePaths::splash})); // set before going there
    EXPECT_GE(backend.requestsTo("/healthcheck").size(), 1);
    EXPECT_TRUE(logs.contains(QStringLiteral("api_domain_service лучший домен = ")));

    // Each pass builds a new router and page on the same store, where the first run has left its
    // flag as false.
    for (int run = 2; run <= 3; ++run) {
        SCOPED_TRACE(run);
        start(deps());
        ASSERT_TRUE(waitUntil([&] { return leftSplash(); }));
        EXPECT_EQ(router->location(), RoutePaths::home);
    }
    // Still the single entry of the first run: going home does not set the onboarding mode.
    EXPECT_EQ(onboarding.size(), 1);
}

TEST_F(SplashTest, WithATestDomainStoredNoHealthCheckIsMade)
{
    runTask(testDomains->saveTestDomain(ApiConstant::devDomain()));
    // The stored test domain has to be picked up here, before the splash screen asks for its
    // domain check.
    runTask(domains->setInitDomain()); // as at start
    start(deps());
    ASSERT_TRUE(waitUntil([&] { return leftSplash(); }));
    // Skipping the race does not change the redirect: the store holds no first-run flag yet, so
    // sign-in comes next.
    EXPECT_EQ(router->location(), RoutePaths::auth);
    EXPECT_EQ(backend.requestsTo("/healthcheck").size(), 0);
}

TEST_F(SplashTest, ADomainCheckThatHangsOrFailsStillEndsInTheRedirect)
{
    struct Row {
        const char* name;
        bool hangs;
        QString logged;
    };
    const Row rows[] = {
        {"hangs", true, QStringLiteral("splash_screen _init error: the domain check did not end within 0.05 s; going on without it")},
        {"fails", false, QStringLiteral("splash_screen _init error: Exception: no network query")},
    };
    // Appears in the expected message as 0.05 s, so the two must be changed together.
    timings().splashLimit = std::chrono::milliseconds(50);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SplashScreen::Deps d = deps();
        // The next row replaces the page that owns this lambda while the hanging call may still be
        // waiting, so nothing captured may be read after the await.
        d.startBestDomainCheck = [this, hangs = row.hangs]() -> QCoro::Task<> {
            if (hangs)
                co_await hang();
            else
                throw Exception(QStringLiteral("no network query"));
        };
        start(d);
        ASSERT_TRUE(waitUntil([&] { return leftSplash(); }));
        EXPECT_TRUE(logs.contains(row.logged)) << logs.messages().join('\n').toStdString();
    }
    // The first run ended with the first of them: the second went home.
    EXPECT_EQ(router->location(), RoutePaths::home);
}

TEST_F(SplashTest, AFirstRunReadThatHangsGoesHomeOneLimitLater)
{
    // Applies to the domain check and to the flag read, each with its own count.
    timings().splashLimit = std::chrono::milliseconds(50);
    SplashScreen::Deps d = deps();
    d.loadIsFirstRun = [this]() -> QCoro::Task<bool> {
        co_await hang();
        co_return true;
    };
    start(d);
    ASSERT_TRUE(waitUntil([&] { return leftSplash(); }));
    // Home and not sign-in, although nothing was ever stored: a flag that cannot be read in time
    // is treated as a later run.
    EXPECT_EQ(router->location(), RoutePaths::home);
    EXPECT_TRUE(logs.contains(QStringLiteral("splash_screen _redirectDesktop error: the first-run flag was not read within 0.05 s; going home")));
}

TEST_F(SplashTest, TheFirstRunReadHasALimitOfItsOwnAfterASlowDomainCheck)
{
    // The check ends well within the limit, the read well within a limit of its own, but the
    // two together take longer than one limit.
    ManualClock clock;
    Clock::set(&clock);
    // Puts the normal clock back however the test ends. Declared after the manual clock, so it
    // runs before that clock is destroyed.
    const auto restore = qScopeGuard([] { Clock::set(nullptr); });
    const std::chrono::milliseconds limit = timings().splashLimit;
    SplashScreen::Deps d = deps();
    // Eight tenths here and half a limit for the read make 1.3 limits together, while each stays
    // below 1. A single limit over both would run out during the read.
    d.startBestDomainCheck = [&clock, limit]() -> QCoro::Task<> { co_await clock.sleep(limit * 8 / 10); };
    // A copy of the normal read, taken before the member is overwritten, so that the slow version
    // can still call it.
    const auto read = d.loadIsFirstRun;
    d.loadIsFirstRun = [&clock, read, limit]() -> QCoro::Task<bool> {
        co_await clock.sleep(limit / 2);
        co_return co_await read();
    };
    start(d);
    ASSERT_TRUE(waitUntil([&] { return clock.pendingSleeps() == 1; })); // the check runs
    clock.advanceMs((limit * 8 / 10).count());
    // The read has to be asleep before the clock moves on; time advanced earlier would not count
    // towards its sleep.
    ASSERT_TRUE(waitUntil([&] { return clock.pendingSleeps() == 1; })); // the read runs
    clock.advanceMs((limit / 2).count());
    ASSERT_TRUE(waitUntil([&] { return leftSplash(); }));
    // Sign-in proves that the flag was really read as true, since a read that ran out of time
    // would have led home.
    EXPECT_EQ(router->location(), RoutePaths::auth);
    EXPECT_EQ(onboarding.size(), 1);
}

TEST_F(SplashTest, APageGoneDuringTheDomainCheckNavigatesNowhere)
{
    bool checking = false;
    bool checked = false;
    QStringList went;
    SplashScreen::Deps d = deps();
    // Not a coroutine lambda: the page owns the function object, which is gone when the check
    // resumes.
    d.startBestDomainCheck = [&] { return hangBetween(&checking, &checked); };
    d.go = [&](const QString& location) { went << location; };
    // Owned by the test and not by a router, so it can be destroyed at a chosen moment and its
    // navigation lands in the list.
    auto splash = std::make_unique<SplashScreen>(d);
    splash->show();
    ASSERT_TRUE(waitUntil([&] { return checking; }));
    // Destroyed while the check is parked in hang(), so the check ends with no page to return to.
    splash.reset();
    release();
    ASSERT_TRUE(waitUntil([&] { return checked; }));
    // Gives anything queued by the finished check a chance to run before the list is found empty.
    ASSERT_TRUE(runQueuedWork());
    EXPECT_TRUE(went.isEmpty());
}

} // namespace
