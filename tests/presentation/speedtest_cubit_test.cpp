// The speed test and the configuration check on the real connection controller and engine with
// the fake core; the downloads come from a scripted source (or, for the failures of a real
// download, from the fake backend), and the settle wait is a hook the tests drive.

#include "vpn_fakes.h"

#include "presentation/bloc/speedtest/speedtest_cubit.h"
#include "presentation/common_widgets/text_input/text_editing_controller.h"

#include "data/datasource/local/prefs/speedtest_storage.h"
#include "data/repositories/speedtest_repository.h"
#include "foundation/core/async.h"
#include "foundation/core/clock.h"
#include "foundation/core/event_channel.h"

#include "fake_backend.h"
#include "test_config.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <vector>

namespace {

// One planned download per call, in order: a final speed, a failure, or a download that never
// ends by itself.
struct PlannedDownload {
    // The value reaches the cubit only with the closing 100 percent event, so it plays no part
    // when fail or hang is set.
    std::optional<double> speed = 10.0;
    // Takes precedence over hang in download(). The error follows the 40 percent event, so a
    // failing download has already shown some progress.
    bool fail = false;
    // The channel gets its 40 percent event and is then neither closed nor failed, so the check
    // stays in this download until a test stops it.
    bool hang = false;
};

// Resolves once the controller reports disconnected.
QCoro::Task<> untilDisconnected(VpnCubit& vpn)
{
    // Checked before subscribing because the signal tells only of later changes: with a core that
    // has already exited, the wait below might never end.
    if (vpn.state().status == VpnStatus::disconnected)
        co_return;
    // Shared between the lambda and this coroutine, so the channel lives as long as either needs
    // it. No value is ever pushed; closing the channel is what ends the wait.
    auto done = std::make_shared<EventChannel<int>>();
    const QMetaObject::Connection c = QObject::connect(&vpn, &CubitBase::stateChanged, [done, &vpn] {
        if (vpn.state().status == VpnStatus::disconnected)
            done->close();
    });
    co_await EventChannel<int>::next(done);
    // Without this the lambda would stay attached and run again at each later change of the
    // controller.
    QObject::disconnect(c);
}

// Wires a SpeedtestCubit to the controller of VpnFixture and replaces its downloads, reports and
// settle waits with scripted ones. A test fills plans, exitingStarts or holdSettle, runs the
// cubit, and then compares its state with downloads, reports and what the preferences hold. The
// counters and lists are not cleared by makeSpeedtest(), so a test that makes several cubits sees
// them add up.
class SpeedtestFixture : public VpnFixture {
protected:
    void SetUp() override
    {
        VpnFixture::SetUp();
        make();
        // Covers the first core start of a test, which no settle wait precedes. Later starts
        // within a check take the script that settle() leaves behind.
        f.setCoreScript("hang\n");
    }
    void TearDown() override
    {
        // The speed test holder goes first: its dependencies share the controller and its
        // callbacks point into this fixture. The queued work then runs while both still exist.
        if (speedtest) {
            speedtest.reset();
            runQueuedWork();
        }
        // A test may end with the user's tunnel still up, so it is taken down here before the base
        // fixture is torn down.
        if (cubit && cubit->state().status != VpnStatus::disconnected) {
            runTask(cubit->disconnect());
            waitForStatus(VpnStatus::disconnected);
        }
        VpnFixture::TearDown();
    }

    // Replaces the previous holder, so a reference returned by an earlier call must not be used
    // after a new one. The preferences are shared by all of them, which is how a new holder finds
    // what an earlier one stored.
    SpeedtestCubit& makeSpeedtest(QList<ConfigModel> tests)
    {
        SpeedtestDependencies deps;
        deps.vpn = cubit;
        deps.results = std::make_shared<SpeedtestRepository>(std::make_shared<SpeedtestStorage>(prefs));
        deps.getUserTelegram = [this]() -> QCoro::Task<QString> { co_return QString(telegram); };
        deps.getAvailableConfigTests = [tests]() -> QCoro::Task<QList<ConfigModel>> { co_return QList<ConfigModel>(tests); };
        // Reports use only the part before the first underscore: abc_def_1 appears in them as
        // "abc".
        deps.getUserId = []() -> QCoro::Task<QString> { co_return QStringLiteral("abc_def_1"); };
        deps.serverLocation = [] { return QStringLiteral("de-1"); };
        deps.download = [this](QString url, QString path) { return download(url, path); };
        deps.sendReport = [this](QString text, bool withLogs) -> QCoro::Task<> {
            // Recorded before the failure is thrown, so a failed send also adds an entry to
            // reports.
            reports << (withLogs ? QStringLiteral("with logs: ") : QStringLiteral("without logs: ")) + text;
            if (failReport)
                throw DioErrorModel(QStringLiteral("Network error"), 0);
            co_return;
        };
        deps.settle = [this] { return settle(); };
        deps.smallFileUrl = QStringLiteral("https://objects.example/1MB");
        // Copied at this point: a test that wants another address must set largeFileUrl before it
        // calls makeSpeedtest().
        deps.largeFileUrl = largeFileUrl;
        deps.downloadPath = f.programFile(QStringLiteral("speedtest"));
        speedtest = makeCubit<SpeedtestCubit>(log.log, Clock::current(), deps);
        // Loads the stored best configuration and the stored position into the state, so
        // preferences must be prepared before the holder is made.
        runTask(speedtest->init());
        return *speedtest;
    }

    SpeedtestStream download(const QString& url, const QString& path)
    {
        // Noted for real and scripted downloads alike, so the size of this list counts the
        // attempts, including those that fail or hang.
        downloads << url;
        if (realDownloads)
            return download::startSpeedtest(httpClientFactory(HttpClientRole::speedtest), QUrl(url), path);
        auto channel = std::make_shared<EventChannel<SpeedtestResult>>();
        // With no plan left, a download succeeds with the default speed of 10. A surplus download
        // therefore shows up in the size of downloads and not as an error.
        const PlannedDownload plan = plans.isEmpty() ? PlannedDownload{} : plans.takeFirst();
        // Sent in each scripted case, so a test can wait for a progress of 40 and know that the
        // download is under way and unfinished.
        channel->push({40, std::nullopt, std::nullopt});
        if (plan.fail)
            channel->fail(std::make_exception_ptr(Exception(QStringLiteral("Download failed"))));
        else if (!plan.hang) {
            // The fields are the progress in percent, the time in milliseconds and the speed. The
            // time is the 1000 that the speed test later shows as downloadTimeMs.
            channel->push({100, 1000, plan.speed});
            channel->close();
        }
        return channel;
    }

    // The n-th settle wait (from 0): before it ends, the core of the next start is scripted, and
    // a start whose core exits is waited out.
    QCoro::Task<> settle()
    {
        // Counted before any suspension, so settles already includes a wait that is still held:
        // while wait 1 is held, it reads 2.
        const int n = settles++;
        // The core was scripted to exit for this start. Waiting until the controller has noticed
        // keeps the cubit from going on while the state still says connected.
        if (exitingStarts.contains(n)) {
            // A copy of its own keeps the controller alive across the suspension, whatever becomes
            // of the fixture's pointer.
            const std::shared_ptr<V2rayDesktopCubit> vpn = cubit;
            co_await untilDisconnected(*vpn);
        }
        // The script for start n + 1 has to be in place before this wait ends, because the cubit
        // may start the next core right after it. With exitingStarts = {1}, wait 0 writes "exit
        // 1", wait 1 sees the disconnect and writes "hang" for start 2. Start 0 has its script
        // from SetUp(), so useful entries begin at 1.
        f.setCoreScript(exitingStarts.contains(n + 1) ? "exit 1\n" : "hang\n");
        if (holdSettle == n) {
            held = std::make_shared<EventChannel<int>>();
            // The wait holds its own reference to the channel, so it does not depend on the held
            // member staying unchanged.
            const auto wait = held;
            co_await EventChannel<int>::next(wait);
        }
    }

    // Read through a new storage object on the same preferences, so the answer is what was stored
    // and not what the cubit holds in its state.
    std::optional<ConfigModel> storedBest() { return runTask(SpeedtestStorage(prefs).getBestConfig()); }
    int storedChecked() { return runTask(SpeedtestStorage(prefs).getCheckedConfigNumber()); }

    std::shared_ptr<SpeedtestCubit> speedtest;
    // Taken from the front, one per scripted download. Entries that never get a connection take
    // none, so the plans then move on to the next entry.
    QList<PlannedDownload> plans;
    QStringList downloads;
    QStringList reports;
    QString telegram;
    bool failReport = false;
    bool realDownloads = false;
    QString largeFileUrl = QStringLiteral("https://speed.example/100MB");
    QList<int> exitingStarts; // settle waits (0-based) whose start's core exits at once
    int settles = 0;
    // The index of the settle wait to hold open; -1 matches no wait.
    int holdSettle = -1;
    // Null until the held wait is reached, which lets a test use it as the sign that the run is
    // parked there. Closing it lets the run go on.
    std::shared_ptr<EventChannel<int>> held;
};

using SpeedtestCubitTest = SpeedtestFixture;

TEST(SpeedtestProgress, EachConfigurationOwnsAnEqualShare)
{
    struct Row {
        int n, k, p, total;
    };
    // The expected totals match (k * 100 + p) / n, cut to a whole number: for 4, 2, 50 that is 250
    // / 4 = 62.5, so 62, and for 3, 2, 99 it is 299 / 3, so 99 and not yet 100. With n = 0 the
    // result is 0 instead of a division by zero.
    for (const Row& r : {Row{4, 2, 50, 62}, Row{3, 0, 99, 33}, Row{1, 0, 100, 100}, Row{3, 2, 99, 99}, Row{0, 0, 50, 0}}) {
        SCOPED_TRACE(testing::Message() << r.n << " " << r.k << " " << r.p);
        EXPECT_EQ(SpeedtestCubit::totalProgressOf(r.n, r.k, r.p), r.total);
    }
}

TEST(SpeedtestReports, GoldenTexts)
{
    // The whole text is compared, with the ten spaces that indent each line after the first. The
    // speed is rounded to two decimals, 12.345 becoming 12.35, while the time is printed as it is.
    EXPECT_EQ(SpeedtestCubit::speedtestReport("https://speed.example/100MB", "de-1", "@me", 12.345, 8012),
              "#SPEEDTEST_RESULT:\n          https://speed.example/100MB\n          platform: windows\n          server: de-1"
              "\n          user: @me\n          speed: 12.35 MBit/sec.\n          download time: 8012 ms.");
    // Covers the gaps: an empty server leaves its line in place with nothing after the colon, and
    // a missing speed is printed as 0.00. Hyphens and underscores in the configuration name turn
    // into spaces.
    EXPECT_EQ(SpeedtestCubit::configCheckReport("https://objects.example/1MB", "", "abc", std::nullopt, testConfig("reality-tcp_443")),
              "#CONFIG_CHECK_RESULT:\n          https://objects.example/1MB\n          platform: windows\n          server: "
              "\n          user: abc\n          speed: 0.00 MBit/sec.\n          config: reality tcp 443");
}

TEST_F(SpeedtestCubitTest, TheFastestConfigurationOfTheCheckIsBestAndStored)
{
    struct Row {
        const char* name;
        // The built-in default is checked ahead of the configurations handed to makeSpeedtest(),
        // so three of those need four speeds.
        QList<double> speeds; // default, a, b, c
        std::optional<double> speedTestBefore;
        const char* best;
        double bestSpeed;
    };
    const std::vector<Row> rows{
        {"30, 20, 25 keeps the first", {10, 30, 20, 25}, std::nullopt, "a", 30},
        {"rising speeds end with the last", {5, 10, 20, 30}, std::nullopt, "c", 30},
        {"an earlier speed test sets no bar", {40, 45, 30, 20}, 50.0, "a", 45},
        {"the default can win", {60, 45, 30, 20}, std::nullopt, "default", 60},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one set of preferences; without this a best left by the row before could
        // pass for a result of this one.
        runTask(prefs->remove(QStringLiteral("best_config_name")));
        runTask(cubit->connect()); // the user's own connection
        ASSERT_EQ(cubit->state().status, VpnStatus::connected);
        SpeedtestCubit& st = makeSpeedtest({testConfig("a"), testConfig("b"), testConfig("c")});
        if (row.speedTestBefore) {
            // This plan is used up by the speed test, so the four speeds added below still line up
            // with the four entries of the check.
            plans = {PlannedDownload{row.speedTestBefore}};
            runTask(st.runSpeedtest());
            EXPECT_EQ(st.state().downloadSpeed, *row.speedTestBefore);
        }
        for (double s : row.speeds)
            plans << PlannedDownload{s};
        runTask(st.runConfigCheck());

        ASSERT_TRUE(st.state().bestConfig);
        EXPECT_EQ(st.state().bestConfig->testName, QString::fromLatin1(row.best));
        // In the third row the earlier speed test reached 50, yet the best is 45: only speeds
        // measured by the check compete.
        EXPECT_EQ(st.state().bestSpeed, row.bestSpeed);
        EXPECT_EQ(st.state().totalProgress, 100);
        EXPECT_FALSE(st.state().isConfigCheckError);
        EXPECT_FALSE(st.state().isRunning);
        // A finished check goes back to position 0, so the next one starts with the default again.
        EXPECT_EQ(st.state().checkedConfigNumber, 0);
        ASSERT_TRUE(waitForStatus(VpnStatus::disconnected)); // the user's tunnel is down at the end
        // The stored values are read only after the queued work has run, so that a write still
        // waiting there is not missed.
        ASSERT_TRUE(runQueuedWork());
        EXPECT_EQ(storedChecked(), 0);
        const std::optional<ConfigModel> stored = storedBest();
        if (QString::fromLatin1(row.best) == QStringLiteral("default"))
            EXPECT_EQ(stored, std::nullopt) << "the default is stored as no best at all";
        else
            EXPECT_EQ(stored.value_or(ConfigModel()).lbLocation, QStringLiteral("lb-") + QString::fromLatin1(row.best));
        // With nothing stored the answer falls back to the default, which is why the last row also
        // finds a name here.
        EXPECT_EQ(runTask(st.getBestConfig()).testName, QString::fromLatin1(row.best));
        EXPECT_FALSE(QFile::exists(f.programFile(QStringLiteral("speedtest"))));
        // Shows that each planned download was asked for, so no entry was skipped.
        EXPECT_TRUE(plans.isEmpty());
    }
    // The test configurations ran as the backend sent them, with only the log redirected.
    const QJsonObject lastConfig = QJsonDocument::fromJson(f.readProgramFile(privateName(QStringLiteral("config.json")))).object();
    // "c" is the last entry of the last row, so its configuration is the one still in the file.
    EXPECT_EQ(lastConfig.value(QStringLiteral("test")).toString(), QStringLiteral("c"));
    EXPECT_EQ(lastConfig.value(QStringLiteral("log")).toObject().value(QStringLiteral("output")).toString(), f.programFile(privateName(QStringLiteral("xray.log"))));
}

TEST_F(SpeedtestCubitTest, AConfigurationThatDoesNotConnectIsFailedAndNeverBest)
{
    SpeedtestCubit& st = makeSpeedtest({testConfig("a"), testConfig("b")});
    exitingStarts = {1}; // the core of "a" exits at once
    // Two plans for three entries: the default takes 10 and "b" takes 20, since "a" never gets as
    // far as a download.
    plans = {PlannedDownload{10}, PlannedDownload{20}};
    runTask(st.runConfigCheck());

    EXPECT_EQ(downloads.size(), 2) << "nothing is downloaded over a configuration that is not connected";
    EXPECT_EQ(st.state().bestConfig->testName, QStringLiteral("b"));
    EXPECT_EQ(st.state().bestSpeed, 20);
    // One failed entry is enough to set the error, even though the check finished and found a
    // best.
    EXPECT_TRUE(st.state().isConfigCheckError);
    EXPECT_EQ(st.state().totalProgress, 100);
    ASSERT_TRUE(waitForStatus(VpnStatus::disconnected));
}

TEST_F(SpeedtestCubitTest, ACheckInWhichEveryEntryFailedEndsAsAFailure)
{
    SpeedtestCubit& st = makeSpeedtest({testConfig("a")});
    // One failure for the default and one for "a", so no entry yields a speed.
    plans = {PlannedDownload{std::nullopt, true}, PlannedDownload{std::nullopt, true}};
    QList<int> progress;
    // Collects each total on the way, because a brief 100 before the final 0 would not show in the
    // end state.
    QObject::connect(&st, &CubitBase::stateChanged, [&] { progress << st.state().totalProgress; });
    runTask(st.runConfigCheck());

    EXPECT_EQ(st.state().totalProgress, 0);
    EXPECT_TRUE(st.state().isConfigCheckError);
    EXPECT_FALSE(progress.contains(100));
    EXPECT_EQ(st.state().bestConfig->testName, QStringLiteral("default")); // as init read it
    EXPECT_FALSE(st.state().bestSpeed);
    ASSERT_TRUE(runQueuedWork());
    EXPECT_EQ(storedChecked(), 0);
    EXPECT_EQ(storedBest(), std::nullopt);
    EXPECT_TRUE(log.contains(QStringLiteral("speedtest_cubit runConfigCheck error: no configuration could be checked")));
    ASSERT_TRUE(waitForStatus(VpnStatus::disconnected));
}

TEST_F(SpeedtestCubitTest, PauseAndCancelKeepThePositionAndStartResumesThere)
{
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancel" : "pause");
        runTask(prefs->remove(QStringLiteral("checked_config_number")));
        downloads.clear();
        SpeedtestCubit& st = makeSpeedtest({testConfig("a"), testConfig("b")});
        // The default finishes with 10 and "a" then hangs, which gives the stop below a fixed
        // place to hit.
        plans = {PlannedDownload{10}, PlannedDownload{std::nullopt, false, true}};
        // Left running, because the hanging download keeps the check from ending until it is
        // stopped.
        runDetached(st.runConfigCheck());
        ASSERT_TRUE(waitUntil([&] { return downloads.size() == 2 && st.state().currentConfigCheckProgress == 40; }));

        runTask(st.stopConfigCheck(cancel));
        EXPECT_TRUE(st.state().isCheckConfigPaused);
        EXPECT_FALSE(st.state().isRunning);
        // One of three entries is done, so a pause shows 100 / 3 = 33. The 40 percent of the
        // interrupted "a" is dropped, and a cancel shows 0 but keeps the position.
        EXPECT_EQ(st.state().totalProgress, cancel ? 0 : 33);
        EXPECT_EQ(st.state().checkedConfigNumber, 1);
        EXPECT_EQ(st.state().currentConfigCheckProgress, 0);
        EXPECT_TRUE(waitForStatus(VpnStatus::disconnected)); // the check's own connection
        ASSERT_TRUE(runQueuedWork());
        EXPECT_EQ(storedChecked(), 1);
        // In the cancel round the "a" stored by the pause round was there at the start, so this
        // also shows that an older best is gone by now.
        EXPECT_EQ(storedBest(), std::nullopt); // the default so far
        EXPECT_TRUE(plans.isEmpty());

        // Start again: "a" is tried from its start, then "b".
        plans = {PlannedDownload{20}, PlannedDownload{15}};
        runTask(st.runConfigCheck());
        // Four in all: the default, the interrupted "a", then "a" and "b" again. The default is
        // not measured a second time.
        EXPECT_EQ(downloads.size(), 4);
        EXPECT_EQ(st.state().totalProgress, 100);
        EXPECT_EQ(st.state().bestConfig->testName, QStringLiteral("a"));
        ASSERT_TRUE(runQueuedWork());
        EXPECT_EQ(storedChecked(), 0);
        EXPECT_EQ(storedBest().value_or(ConfigModel()).testName, QStringLiteral("a"));
        ASSERT_TRUE(waitForStatus(VpnStatus::disconnected));
    }
}

TEST_F(SpeedtestCubitTest, APauseDuringTheSettleWaitStaysAPauseAndAStartThenIsNotASecondRun)
{
    SpeedtestCubit& st = makeSpeedtest({testConfig("a"), testConfig("b")});
    holdSettle = 1; // the wait after "a" has been started
    // One plan only, for the default: "a" is paused before its download.
    plans = {PlannedDownload{10}};
    runDetached(st.runConfigCheck());
    ASSERT_TRUE(waitUntil([&] { return held != nullptr; }));

    runTask(st.runConfigCheck()); // Start while the run waits: ignored
    EXPECT_TRUE(log.contains(QStringLiteral("speedtest_cubit error: a test or check is already running")));
    // Waits 0 and 1 have begun; a second run would have started a core and raised the count.
    EXPECT_EQ(settles, 2);

    // Detached so that the test can go on while the run is still parked in the held wait.
    runDetached(st.stopConfigCheck());
    EXPECT_TRUE(st.state().isCheckStopping) << "the paused run still waits";
    runTask(st.runConfigCheck()); // Start while the paused run waits: ignored too
    EXPECT_EQ(settles, 2);
    held->close(); // the wait ends after the pause
    ASSERT_TRUE(runQueuedWork());
    ASSERT_TRUE(runQueuedWork());
    ASSERT_TRUE(waitUntil([&] { return !st.state().isCheckStopping; })) << "the paused run has ended";
    EXPECT_TRUE(st.state().isCheckConfigPaused);
    EXPECT_EQ(st.state().totalProgress, 33);
    EXPECT_EQ(st.state().checkedConfigNumber, 1);
    EXPECT_EQ(downloads.size(), 1) << "the paused run downloads nothing more";
    EXPECT_EQ(storedChecked(), 1);
    EXPECT_TRUE(waitForStatus(VpnStatus::disconnected));
}

TEST_F(SpeedtestCubitTest, TheSpeedTestTakesDownOnlyTheConnectionItMade)
{
    SpeedtestCubit& st = makeSpeedtest({});
    // Connected by the user: no connect, no disconnect.
    runTask(cubit->connect());
    // The same process id after the test shows that the core was not restarted, which the status
    // alone could not tell.
    const std::optional<qint64> pid = cubit->engine().corePid();
    // Cleared after connecting, so any entry found later was caused by the speed test.
    statuses.clear();
    plans = {PlannedDownload{50}};
    runTask(st.runSpeedtest());
    ASSERT_TRUE(runQueuedWork());
    EXPECT_EQ(st.state().totalProgress, 100);
    EXPECT_EQ(st.state().downloadSpeed, 50);
    EXPECT_EQ(st.state().downloadTimeMs, 1000);
    EXPECT_FALSE(st.state().bestSpeed) << "the speed test is not part of the check";
    EXPECT_EQ(downloads, QStringList{QStringLiteral("https://speed.example/100MB")});
    EXPECT_TRUE(statuses.isEmpty());
    EXPECT_EQ(cubit->engine().corePid(), pid);

    // Disconnected: it connects, tests and disconnects.
    runTask(cubit->disconnect());
    ASSERT_TRUE(waitForStatus(VpnStatus::disconnected));
    statuses.clear();
    // No plan is left, so this run gets the default download with a speed of 10.
    runTask(st.runSpeedtest());
    ASSERT_TRUE(waitForStatus(VpnStatus::disconnected));
    EXPECT_EQ(statuses, (QStringList{QStringLiteral("connecting"), QStringLiteral("connected"), QStringLiteral("disconnected")}));
    EXPECT_FALSE(st.state().isSpeedtestError);
    EXPECT_FALSE(st.state().shouldToggleVpn);
}

TEST_F(SpeedtestCubitTest, ASpeedTestWhoseDownloadStallsOrHasNoLengthEndsWithAnError)
{
    FakeBackend files;
    // Makes the hanging answer count as stalled after 300 ms, well inside the 30 seconds the task
    // below is given.
    timings().downloadStallTimeout = std::chrono::milliseconds(300);
    FakeAnswer noLength = FakeAnswer::text("");
    noLength.parts = {QByteArray(4000, 'x'), QByteArray(4000, 'y')};
    // The answer carries 8000 bytes in two parts but announces no length, so there is no total to
    // work out a percentage from.
    noLength.announcedLength = -1;
    files.on("GET", "/stalls", FakeAnswer::hanging());
    files.on("GET", "/nolength", noLength);
    realDownloads = true;
    // The user's connection stays up for both paths, so neither speed test has to connect first.
    runTask(cubit->connect());
    for (const char* path : {"/stalls", "/nolength"}) {
        SCOPED_TRACE(path);
        largeFileUrl = files.origin() + QString::fromLatin1(path);
        SpeedtestCubit& st = makeSpeedtest({});
        runTask(st.runSpeedtest(), 30000);
        EXPECT_TRUE(st.state().isSpeedtestError);
        EXPECT_EQ(st.state().totalProgress, 0);
        EXPECT_FALSE(st.state().isRunning);
        EXPECT_TRUE(log.contains(QStringLiteral("speedtest_cubit _downloadFile error: ")));
        EXPECT_FALSE(QFile::exists(f.programFile(QStringLiteral("speedtest"))));
    }
}

TEST_F(SpeedtestCubitTest, ReportsHonourTheAddLogsToggleAndFallBackToTheUserId)
{
    // The spaces are deliberate: the input field keeps them, and the report below carries the bare
    // @handle.
    telegram = QStringLiteral("  @handle ");
    SpeedtestCubit& st = makeSpeedtest({testConfig("a")});
    EXPECT_EQ(st.telegramController().text(), telegram);
    EXPECT_TRUE(st.checkIsTelegramValid());
    plans = {PlannedDownload{12.5}};
    runTask(cubit->connect());
    runTask(st.runSpeedtest());
    runTask(st.sendSpeedtestFeedback());
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].startsWith(QStringLiteral("with logs: #SPEEDTEST_RESULT:")));
    EXPECT_TRUE(reports[0].contains(QStringLiteral("user: @handle\n          speed: 12.50 MBit/sec.")));
    // The log has the report on a single line, with a space where the text has its line break.
    EXPECT_TRUE(log.contains(QStringLiteral("speedtest_cubit #SPEEDTEST_RESULT:           https://speed.example/100MB")));
    EXPECT_EQ(st.telegramController().text(), QString()); // reset after the send
    EXPECT_EQ(st.state().totalProgress, 0);

    st.telegramController().setText(QStringLiteral("no handle"));
    EXPECT_FALSE(st.checkIsTelegramValid());
    EXPECT_TRUE(st.state().isAddressError);

    st.toggleLogs();
    // With the field empty, the report names the user id instead, cut to "abc".
    st.telegramController().clear();
    runTask(st.sendConfigFeedback());
    ASSERT_EQ(reports.size(), 2);
    EXPECT_TRUE(reports[1].startsWith(QStringLiteral("without logs: #CONFIG_CHECK_RESULT:")));
    EXPECT_TRUE(reports[1].contains(QStringLiteral("user: abc\n")));

    failReport = true;
    st.telegramController().setText(QStringLiteral("@handle"));
    runTask(st.sendSpeedtestFeedback());
    EXPECT_TRUE(st.state().isSpeedtestError);
    // The field is cleared after a failed send as well, so it has to be filled again before
    // another try.
    EXPECT_EQ(st.telegramController().text(), QString());
    runTask(st.sendConfigFeedback());
    EXPECT_TRUE(st.state().isConfigCheckError);
}

TEST_F(SpeedtestCubitTest, RestoringTheDefaultRemovesTheStoredBest)
{
    runTask(SpeedtestStorage(prefs).saveBestConfig(testConfig("a")));
    runTask(SpeedtestStorage(prefs).saveCheckedConfigNumber(2));
    SpeedtestCubit& st = makeSpeedtest({testConfig("a"), testConfig("b")});
    // The default is put in front of the two given configurations.
    EXPECT_EQ(st.state().testConfigList.size(), 3);
    EXPECT_EQ(st.state().checkedConfigNumber, 2);
    EXPECT_FALSE(st.state().isDefaultConfigUsed());

    // The home screen's server-error path while no check runs: the results are stored, the
    // progress shows complete, and the home screen's popups are not held back by it.
    runTask(st.saveConfigResults());
    EXPECT_EQ(st.state().totalProgress, 100);
    EXPECT_FALSE(st.state().isRunning);

    runTask(st.restoreDefaultConfig());
    EXPECT_TRUE(st.state().isDefaultConfigUsed());
    EXPECT_EQ(st.state().checkedConfigNumber, 0);
    ASSERT_TRUE(runQueuedWork());
    EXPECT_EQ(storedBest(), std::nullopt);
    // The key itself is removed, not left behind with an empty value.
    EXPECT_FALSE(prefs->contains(QStringLiteral("best_config_name")));
    EXPECT_EQ(storedChecked(), 0);
    EXPECT_EQ(runTask(st.getBestConfig()).testName, QStringLiteral("default"));
}

} // namespace
