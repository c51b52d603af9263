/*
 * Drives the program's start-up with most steps replaced by recorders, and checks the order of the
 * steps, the message when one fails, and what crash reporting sends. The recorders append to one
 * shared list, while the locator step also makes a holder whose creation has to appear in the log.
 * Some tests run the whole sequence through appMain or startApplication; others call
 * startCrashReporting directly with a reporter registered in the locator beforehand. Secrets,
 * locator, observer and uncaught-failure handlers are process-wide, so the tear-down resets them
 * between tests.
 */
#include "di/app_main.h"
#include "core/utils/constant/api_constant.h"
#include "engine/engine.h"
#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/crash/crash_reporter.h"
#include "foundation/locator/service_locator.h"
#include "foundation/logging/log_hub.h"
#include "foundation/state/cubit.h"
#include "async_test.h"
#include "fake_backend.h"
#include "log_capture.h"
#include "sentry_envelope.h"
#include "test_build_config.h"

#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>

namespace {

// Registered as one type, built as another: the log names the run-time class.
class ProbeCubit : public Cubit<int> {
    Q_OBJECT
public:
    ProbeCubit() : Cubit(0) {}
};
class ProbeDesktopCubit : public ProbeCubit {
    Q_OBJECT
};

struct StartupFixture : ::testing::Test {
    QStringList order;
    // Owns what the locator step makes, so that the holder outlives the step's coroutine until the
    // test or the tear-down drops it.
    std::shared_ptr<ProbeCubit> holder;

    void TearDown() override
    {
        // The holder goes first, while the observer and the locator are still in place.
        holder.reset();
        BlocObserver::install(nullptr);
        sl.reset();
        ApiConstant::resetForTests();
        setUncaughtHandler(nullptr);
        Engine::setUncaughtExceptionHook({});
    }

    // The real logger step; every other step records itself.
    StartupSteps recordingSteps()
    {
        StartupSteps s = StartupSteps::standard();
        s.initSecrets = [this] {
            order << QStringLiteral("initSecrets");
            // Real secrets from the test configuration are needed here, because the DSN step later
            // reads its value from them.
            ApiConstant::initSecrets(testBuildConfig());
        };
        // The original step is copied out before the member is replaced; a wrapper calling
        // s.startLogger itself would not reach the real logger.
        auto logger = s.startLogger;
        s.startLogger = [this, logger]() -> LogHub& {
            order << QStringLiteral("startLogger");
            return logger();
        };
        s.initLocator = [this](LogHub&) -> QCoro::Task<> {
            order << QStringLiteral("initLocator");
            // Suspends for real, so the holder exists only if the start-up waits for this step to
            // resume.
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
            holder = makeCubit<ProbeDesktopCubit>();
        };
        s.initializeWindow = [this]() -> QCoro::Task<> {
            order << QStringLiteral("initializeWindow");
            co_return;
        };
        auto readDsn = s.readDsn;
        s.readDsn = [this, readDsn] {
            order << QStringLiteral("readDsn");
            return readDsn();
        };
        s.startCrashReporting = [this](LogHub&, QString dsn, std::function<void()> runner) -> QCoro::Task<> {
            // Recording the DSN with the step's name lets the order check also prove which value
            // was handed over. The runner is then called, as the real step does.
            order << QStringLiteral("startCrashReporting ") + dsn;
            runner();
            co_return;
        };
        s.runApp = [this](LogHub&, QStringList args) { order << QStringLiteral("runApp [%1]").arg(args.join(QLatin1Char('|'))); };
        return s;
    }
};

} // namespace

TEST_F(StartupFixture, StepsRunInOrderAndTheObserverSeesHoldersMadeByTheLocator)
{
    for (const QStringList& args : {QStringList{}, QStringList{QStringLiteral("zanto://open/promocode/ЗИМА"), QStringLiteral("x")}}) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        // Both rounds share one fixture, so the recorded steps and the secrets are cleared by
        // hand; the tear-down runs only after the last round.
        order.clear();
        ApiConstant::resetForTests();
        runTask(appMain(args, recordingSteps()));
        const QString dsn = QJsonDocument::fromJson(testBuildConfig()).object().value(QStringLiteral("GLITCH_DSN_DESKTOP")).toString();
        EXPECT_EQ(order, (QStringList{QStringLiteral("initSecrets"), QStringLiteral("startLogger"), QStringLiteral("initLocator"),
                                      QStringLiteral("initializeWindow"), QStringLiteral("readDsn"),
                                      QStringLiteral("startCrashReporting ") + dsn,
                                      QStringLiteral("runApp [%1]").arg(args.join(QLatin1Char('|')))}));
        const QList<LogEntry> history = startLogger().history();
        ASSERT_FALSE(history.isEmpty());
        EXPECT_EQ(history.last().message, QStringLiteral("ProbeDesktopCubit created"));
        // Assigning over a live holder would destroy the old one after the new one is created, and
        // anything logged then would follow the "created" message the next round expects last.
        holder.reset();
    }
}

TEST_F(StartupFixture, AFailingStepStopsStartUpWithAClearMessage)
{
    struct Row {
        const char* name;
        std::function<void(StartupSteps&)> breakStep;
        // The steps recorded up to the failure. A replacement that does not record itself is
        // absent: the first row expects an empty list, and the DSN row ends at initializeWindow.
        QStringList ran;
        QString message;
    };
    const Row rows[] = {
        {"document is not a map", [](StartupSteps& s) { s.initSecrets = [] { ApiConstant::initSecrets("[1, 2]"); }; }, {},
         QStringLiteral("Zanto VPN could not start: build configuration is not a map of text keys")},
        {"locator fails",
         [this](StartupSteps& s) {
             s.initLocator = [this](LogHub&) -> QCoro::Task<> {
                 order << QStringLiteral("initLocator");
                 co_await QCoro::sleepFor(std::chrono::milliseconds(1));
                 // Thrown after a suspension, so the failure has to travel through the awaited
                 // task rather than out of a plain call.
                 throw Exception(QStringLiteral("v2ray_desktop_plugin not found"));
             };
         },
         {QStringLiteral("initSecrets"), QStringLiteral("startLogger"), QStringLiteral("initLocator")},
         QStringLiteral("Zanto VPN could not start: Exception: v2ray_desktop_plugin not found")},
        {"DSN missing",
         [](StartupSteps& s) { s.readDsn = [] { return ApiConstant::str(QStringLiteral("NO_SUCH_KEY")); }; },
         {QStringLiteral("initSecrets"), QStringLiteral("startLogger"), QStringLiteral("initLocator"), QStringLiteral("initializeWindow")},
         QStringLiteral("Zanto VPN could not start: build configuration has no NO_SUCH_KEY")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        order.clear();
        ApiConstant::resetForTests();
        // Each row starts from fresh steps, so the step broken by one row is whole again in the
        // next.
        StartupSteps steps = recordingSteps();
        row.breakStep(steps);
        QStringList failures;
        runTask(startApplication({}, steps, [&](const QString& m) { failures << m; }));
        // Comparing whole lists also proves that the failure callback ran exactly once.
        EXPECT_EQ(failures, QStringList{row.message});
        EXPECT_EQ(order, row.ran);
    }
}

TEST_F(StartupFixture, CrashReportingStartsWithItsOptionsAndCatchesWhatNoCodeCatches)
{
    FakeBackend backend;
    // The path follows from the DSN below: its project number 5 gives /api/5/envelope/.
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/5/envelope/"), FakeAnswer::json("{}"));
    auto reporter = std::make_shared<CrashReporter>();
    sl.registerSingleton<CrashReporter>(reporter);
    LogCapture capture;
    bool ran = false;
    runTask(startCrashReporting(capture.log, QStringLiteral("http://deskkey@127.0.0.1:%1/5").arg(backend.port()), [&] { ran = true; }));
    EXPECT_TRUE(ran);
    ASSERT_TRUE(reporter->isEnabled());
    const CrashReporterOptions& o = reporter->options();
    EXPECT_EQ(o.diagnosticLevel, QStringLiteral("warning"));
    EXPECT_FALSE(o.debug);
    EXPECT_FALSE(o.autoSessionTracking);
    EXPECT_EQ(o.tracesSampleRate, 1.0);
    EXPECT_EQ(o.profilesSampleRate, 1.0);

    // A failure inside the UI toolkit (the engine's hook) and one of a detached task.
    ASSERT_TRUE(bool(Engine::uncaughtExceptionHook()));
    // Calls the hook by hand, in place of the engine catching an exception while it paints.
    Engine::uncaughtExceptionHook()(std::make_exception_ptr(std::runtime_error("paint failed")));
    // Nobody awaits this task, so its exception can only reach the reporter through the handler
    // for uncaught failures.
    spawn([]() -> QCoro::Task<> {
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        throw Exception(QStringLiteral("task failed"));
    });
    ASSERT_TRUE(waitUntil([&] { return backend.requests().size() == 2; }));
    QStringList values;
    for (const FakeRequest& r : backend.requests()) {
        // The key is the user part of the DSN, the text before the @ sign.
        EXPECT_TRUE(r.headers.value(QStringLiteral("x-sentry-auth")).contains("sentry_key=deskkey,"));
        values << Envelope::parse(r.body).item(QStringLiteral("event"))->json()[QStringLiteral("exception")][QStringLiteral("values")][0]
                      [QStringLiteral("value")].toString();
    }
    // The two reports may arrive in either order; sorting puts "Exception: task failed" before
    // "paint failed", since capitals sort first.
    values.sort();
    EXPECT_EQ(values, (QStringList{QStringLiteral("Exception: task failed"), QStringLiteral("paint failed")}));
    EXPECT_TRUE(capture.contains(QStringLiteral("uncaught failure in event loop: paint failed")));
}

TEST_F(StartupFixture, AnUnreadableDsnLeavesCrashReportingOffButStillRunsTheApplication)
{
    sl.registerSingleton<CrashReporter>(std::make_shared<CrashReporter>());
    LogCapture capture;
    bool ran = false;
    runTask(startCrashReporting(capture.log, QStringLiteral("not a dsn"), [&] { ran = true; }));
    // A bad DSN costs only the reporting: the runner is still called and no exception leaves the
    // task.
    EXPECT_TRUE(ran);
    EXPECT_FALSE(sl.get<CrashReporter>()->isEnabled());
    // The whole list is compared, so this one error must be the only message logged.
    EXPECT_EQ(capture.messages(), QStringList{QStringLiteral("app_main startCrashReporting error: the crash-report DSN cannot be read")});
}

#include "startup_test.moc"
