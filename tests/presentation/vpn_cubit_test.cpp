#include "vpn_fakes.h"

#include "presentation/bloc/vpn/period_check.h"
#include "data/datasource/remote/portal_probe.h"

#include "data/models/app_exception_model.h"
#include "foundation/core/clock.h"

#include "fake_backend.h"
#include "temp_folders.h"

#include <QFile>
#include <QProcess>
#include <QWidget>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <csignal>
#include <vector>

namespace {

// A subscription answer on a simple plan with one server.
QByteArray subscriptionAnswer(const QString& status, qint64 serverTime, qint64 expDate, const QString& server, const QString& type)
{
    const QJsonObject plan{{"name", QJsonObject{{"en", "Plan"}}}, {"callback", "simple30days"}, {"period", 30}, {"price", 1}};
    // The plan's callback is simple30days, so a server of type simple belongs to it and one of
    // type premium does not. is_available stays true either way, which leaves the type as the only
    // thing that can rule a server out.
    const QJsonObject entry{{"name", server}, {"location", "de-1"}, {"ip", "10.0.0.1"}, {"distance", 1}, {"speed", 5},
                            {"server_type", type}, {"icon", ""}, {"is_available", true}};
    return QJsonDocument(QJsonObject{{"id", 1}, {"status", status}, {"exp_date", expDate}, {"server_time", serverTime},
                                     {"applied_promocode", false}, {"plan", plan}, {"servers", QJsonArray{entry}}})
        .toJson();
}

// The two lines that frame a logging session in the core's log; what lies between them is what is
// sent as feedback at a disconnect.
const QByteArray S = "=== CONNECTION START ===";
const QByteArray E = "=== CONNECTION END ===";

using VpnCubitTest = VpnFixture;

// The controller is made with every part it works with, or not at all: a missing one fails at
// construction, before the configurations are fetched, instead of a check that passes unasked (no
// network holder: "online") or a step left out without a word (no exceptions: no app rules).
TEST_F(VpnCubitTest, AControllerMadeWithoutAPartItUsesFailsAtOnce)
{
    // Each row takes one part out of an otherwise complete set, so the failure can only be about
    // that part. The name is also the exact wording expected in the exception.
    struct Row {
        const char* part;
        std::function<void(VpnDependencies&)> drop;
    };
    const Row rows[] = {
        {"the server source", [](VpnDependencies& d) { d.servers = nullptr; }},
        {"the subscription source", [](VpnDependencies& d) { d.subscriptions = nullptr; }},
        {"the counters", [](VpnDependencies& d) { d.counters = nullptr; }},
        {"the exceptions source", [](VpnDependencies& d) { d.exceptions = nullptr; }},
        {"the feedback", [](VpnDependencies& d) { d.feedback = nullptr; }},
        {"the server catalogue holder", [](VpnDependencies& d) { d.serverCubit = nullptr; }},
        {"the subscription holder", [](VpnDependencies& d) { d.subscriptionInfoCubit = nullptr; }},
        {"the network error holder", [](VpnDependencies& d) { d.networkErrorCubit = nullptr; }},
        {"the DNS storage", [](VpnDependencies& d) { d.dnsStorage = nullptr; }},
        {"the kill switch storage", [](VpnDependencies& d) { d.killSwitchStorage = nullptr; }},
        {"the platform", [](VpnDependencies& d) { d.platform = nullptr; }},
        {"the developer messages", [](VpnDependencies& d) { d.developerUi = nullptr; }},
        {"the job object", [](VpnDependencies& d) { d.jobObject = nullptr; }},
        {"the name lookup", [](VpnDependencies& d) { d.resolver = nullptr; }},
        {"the program folder", [](VpnDependencies& d) { d.programFolder.clear(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.part);
        // A new set for each row: what the row before took out is back, and the fixture's own
        // parts stay untouched.
        VpnDependencies deps = dependencies();
        row.drop(deps);
        try {
            (void)V2rayDesktopCubit::create(log.log, Clock::current(), deps, enginePorts(), [](std::function<void()>) {});
            // Reached only when create() returns, which is the failure here. A plain try is used
            // because the text of the exception is checked as well as its type.
            ADD_FAILURE() << "made without " << row.part;
        } catch (const Exception& e) {
            EXPECT_EQ(e.text(), QStringLiteral("Exception: vpn_cubit: %1 is missing").arg(QLatin1String(row.part)));
        }
    }
    // Gives a fetch that was queued by mistake the chance to run, so that the empty call list
    // below means something.
    runQueuedWork();
    EXPECT_TRUE(servers->calls.isEmpty()) << "a configuration fetch started for a controller never made";
}

TEST_F(VpnCubitTest, TheDeveloperActionsFindTheCoreLogInTheOwnerOnlyFolder)
{
    auto ui = std::make_shared<RecordingDeveloperUi>();
    // Has to be set before make(), which hands the fixture's parts to the controller.
    developerUi = ui;
    V2rayDesktopCubit& vpn = make();
    QWidget context;
    // The path goes through privateName() both here and in the file written below, so the test
    // follows the folder the controller keeps its files in instead of spelling it out.
    const QString log = f.programFile(privateName(QStringLiteral("xray.log")));
    f.writeProgramFile(privateName(QStringLiteral("xray.log")), "core\n");
    runTask(vpn.sendXrayCoreLogs(&context));
    EXPECT_EQ(ui->shared, QStringList{log});
    runTask(vpn.deleteXrayCoreLogFile(&context));
    EXPECT_FALSE(QFile::exists(log));
    ASSERT_FALSE(ui->messages.isEmpty());
    EXPECT_EQ(ui->messages.last(), QStringLiteral("Файл удален"));
}

TEST_F(VpnCubitTest, ConnectThenDisconnectGoesThroughTheStatesAndKeepsTheSession)
{
    // Output of an earlier run, put there to show that a new session starts the log afresh: the
    // comparison after the disconnect has no room for it.
    f.writeProgramFile(privateName(QStringLiteral("xray.log")), "earlier output\n");
    V2rayDesktopCubit& vpn = make();
    runTask(vpn.connect());

    ASSERT_EQ(vpn.state().status, VpnStatus::connected);
    const qint64 pid = vpn.engine().corePid().value_or(-1);
    // The core's pid reaches the job object once, and it is the pid the engine reports.
    EXPECT_EQ(jobObject->pids, QList<quint32>{quint32(pid)});
    EXPECT_EQ(platform->icons, QStringList{V2rayDesktopCubit::kConnectedIcon});
    const QJsonObject written = QJsonDocument::fromJson(f.readProgramFile(privateName(QStringLiteral("config.json")))).object();
    EXPECT_EQ(written.value(QStringLiteral("log")).toObject().value(QStringLiteral("output")).toString(), f.programFile(privateName(QStringLiteral("xray.log"))));
    EXPECT_EQ(written.value(QStringLiteral("log")).toObject().value(QStringLiteral("level")).toString(), QStringLiteral("warning"));
    // The text held in memory and the file are the same bytes, so currentConfig() shows what the
    // core was really started with.
    EXPECT_EQ(vpn.currentConfig().toUtf8(), f.readProgramFile(privateName(QStringLiteral("config.json"))));
    // The core writes its line in its own time. Disconnecting before it is there could end the
    // core first, and both the log and the feedback checked below would lack it.
    ASSERT_TRUE(waitUntil([&] { return f.readProgramFile(privateName(QStringLiteral("xray.log"))).endsWith("core says hi\n"); }));

    runTask(vpn.disconnect());
    ASSERT_TRUE(waitForStatus(VpnStatus::disconnected));
    // The status changes before everything that follows an end is done; the counter, the closing
    // mark in the log and the feedback are looked at only after the queue has been run.
    ASSERT_TRUE(runQueuedWork());

    EXPECT_EQ(statuses, (QStringList{QStringLiteral("connecting"), QStringLiteral("connected"), QStringLiteral("disconnected")}));
    EXPECT_FALSE(vpn.state().isServerError);
    EXPECT_EQ(counters->disconnects, 1);
    EXPECT_EQ(platform->icons.last(), V2rayDesktopCubit::kDisconnectedIcon);
    EXPECT_EQ(f.readProgramFile(privateName(QStringLiteral("xray.log"))), "\n" + S + "\ncore says hi\n" + E + "\n");
    // Only the text between the two marks is sent, without the marks and without the line break at
    // its end.
    EXPECT_EQ(feedback->sent, QStringList{QStringLiteral("core says hi")});
    EXPECT_EQ(servers->calls.first(), QStringLiteral("getAllConfigs")); // started at create
}

// Connecting while connected replaces the core but is no disconnect: no such status, no count, no
// disconnected icon and no closing mark in the log. The end of the old core, which arrives later,
// must not be taken for the end of the connection.
TEST_F(VpnCubitTest, ConnectWhileConnectedRestartsWithoutADisconnect)
{
    f.writeProgramFile(privateName(QStringLiteral("xray.log")), "");
    V2rayDesktopCubit& vpn = make();
    runTask(vpn.connect());
    const qint64 first = vpn.engine().corePid().value_or(-1);
    // Drops the states of the first connect, so that the list below holds those of the restart
    // alone.
    statuses.clear();

    runTask(vpn.connect());
    const qint64 second = vpn.engine().corePid().value_or(-1);
    ASSERT_TRUE(waitForCoreExits(1)); // the old core's end has been handled
    ASSERT_TRUE(runQueuedWork());

    EXPECT_EQ(statuses, (QStringList{QStringLiteral("connecting"), QStringLiteral("connected")}));
    EXPECT_NE(first, second);
    EXPECT_EQ(counters->disconnects, 0);
    EXPECT_FALSE(platform->icons.contains(V2rayDesktopCubit::kDisconnectedIcon));
    EXPECT_FALSE(f.readProgramFile(privateName(QStringLiteral("xray.log"))).contains(E));
    // The pid file has to follow the restart, because the next start of the program finds a
    // running core through it.
    EXPECT_EQ(f.readProgramFile(privateName(QStringLiteral("xray.pid"))), QByteArray::number(second));
    // On Linux this link can no longer be followed once the process has ended, so its absence
    // shows that the old core is gone.
    EXPECT_FALSE(QFile::exists(QStringLiteral("/proc/%1/exe").arg(first)));
    EXPECT_FALSE(vpn.isReconnecting());

    // A restart whose checks fail ends the connection as a disconnect, tray and session included.
    servers->server.reset();
    runTask(vpn.connect());
    EXPECT_EQ(vpn.state().status, VpnStatus::disconnected);
    EXPECT_TRUE(vpn.state().isCheckCanConnectError);
    // Waited for, since the count may come after the task of the connect has returned.
    ASSERT_TRUE(waitUntil([&] { return counters->disconnects == 1; }));
    EXPECT_EQ(platform->icons.last(), V2rayDesktopCubit::kDisconnectedIcon);
    EXPECT_TRUE(f.readProgramFile(privateName(QStringLiteral("xray.log"))).endsWith(E + "\n"));
}

// A core from an earlier run is not a child of this one, so the controller learns of it from the
// pid file and of its end by other means than for its own cores. The test replaces that core first
// and then one of its own, and checks that neither restart is reported as a disconnect or leaves
// the kill switch off.
TEST_F(VpnCubitTest, RestartAfterAReattachReportsOnceAndKeepsTheKillSwitchArmed)
{
    // Plays the core an earlier run left behind. The test starts it, writes its pid where the
    // controller looks, and only then calls initialize().
    QProcess earlier;
    earlier.start(f.corePath(), {});
    ASSERT_TRUE(earlier.waitForStarted());
    f.writeProgramFile(privateName(QStringLiteral("xray.pid")), QByteArray::number(earlier.processId()));
    setKillSwitch(true);

    V2rayDesktopCubit& vpn = make();
    runTask(vpn.initialize());
    ASSERT_TRUE(waitForStatus(VpnStatus::connected));
    EXPECT_TRUE(log.contains(QStringLiteral("v2ray_cubit initialize() isVPNConnected = true")));
    EXPECT_TRUE(jobObject->pids.isEmpty()); // a re-attached core is not ours to put in the job

    statuses.clear();
    runTask(vpn.connect());
    // The state is asked first because waitForFinished() returns false for a process that has
    // already finished.
    EXPECT_TRUE(earlier.state() == QProcess::NotRunning || earlier.waitForFinished(2000));
    ASSERT_TRUE(runQueuedWork());
    EXPECT_EQ(statuses, (QStringList{QStringLiteral("connecting"), QStringLiteral("connected")}));

    // Later restarts of this run's cores: no spurious disconnect.
    runTask(vpn.connect());
    ASSERT_TRUE(waitForCoreExits(1)); // the replaced core's end has been handled
    ASSERT_TRUE(runQueuedWork());
    EXPECT_EQ(vpn.state().status, VpnStatus::connected);
    EXPECT_EQ(counters->disconnects, 0);

    // The user's stop of the re-attached core does not silence the kill switch of later cores.
    ::kill(pid_t(vpn.engine().corePid().value_or(-1)), SIGKILL);
    ASSERT_TRUE(waitUntil([&] { return vpn.state().isTrafficBlocked; }));
    EXPECT_EQ(vpn.state().status, VpnStatus::disconnected);
    EXPECT_FALSE(vpn.state().isServerError);
    // The whole history of the kill switch: the question at start-up, then one block after the
    // kill. No restart in between blocked or lifted anything.
    EXPECT_EQ(killSwitch->calls, (QStringList{QStringLiteral("isBlocked KillSwitch"), QStringLiteral("block KillSwitch")}));
}

// endedUnexpectedly is meant for a tunnel that was up and ended without the user asking. A
// disconnect leaves it off, a killed core turns it on, and a connect that fails its checks leaves
// it off again, even right after such an end.
TEST_F(VpnCubitTest, OnlyAnEndTheUserDidNotAskForIsMarkedUnexpected)
{
    V2rayDesktopCubit& vpn = make();
    // The user's disconnect.
    runTask(vpn.connect());
    ASSERT_EQ(vpn.state().status, VpnStatus::connected);
    runTask(vpn.disconnect());
    ASSERT_TRUE(waitForStatus(VpnStatus::disconnected));
    EXPECT_FALSE(vpn.state().endedUnexpectedly);

    // The core ends by itself.
    runTask(vpn.connect());
    // Has to stay a fatal check, because the kill below needs the pid of a running core: without
    // one it would be given -1, which addresses every process the user may signal.
    ASSERT_EQ(vpn.state().status, VpnStatus::connected);
    ::kill(pid_t(vpn.engine().corePid().value_or(-1)), SIGKILL);
    ASSERT_TRUE(waitForStatus(VpnStatus::disconnected));
    EXPECT_TRUE(vpn.state().endedUnexpectedly);

    // A failed attempt ends no tunnel.
    servers->server.reset();
    // Without a server the checks fail and no core is started, so there was no tunnel that could
    // have ended.
    runTask(vpn.connect());
    EXPECT_EQ(vpn.state().status, VpnStatus::disconnected);
    EXPECT_FALSE(vpn.state().endedUnexpectedly);
    ASSERT_TRUE(runQueuedWork());
}

// The block has to go before the checks start, since they need the network that it cuts off. The
// test puts the state change and the subscription call into one list, which makes their order
// visible.
TEST_F(VpnCubitTest, ABlockedConnectionIsLiftedBeforeTheChecks)
{
    QStringList events;
    subscriptions->events = &events;
    V2rayDesktopCubit& vpn = make();
    // Sets the state by hand, as if a block were in place. The calls recorded up to here are
    // cleared next, so the single unblock expected below is the connect's.
    vpn.setIsTrafficBlocked(true);
    killSwitch->calls.clear();
    QObject::connect(&vpn, &CubitBase::stateChanged, &vpn, [&] {
        if (vpn.transition().previous.isTrafficBlocked && !vpn.transition().next.isTrafficBlocked)
            events << QStringLiteral("unblocked");
    });
    runTask(vpn.connect());
    EXPECT_EQ(killSwitch->calls, QStringList{QStringLiteral("unblock KillSwitch")});
    EXPECT_EQ(events, (QStringList{QStringLiteral("unblocked"), QStringLiteral("getCachedSubscriptionInfo")}));
    EXPECT_EQ(vpn.state().status, VpnStatus::connected);
}

// A block whose outgoing rule could not be added shows nothing, but its other rules may be in
// place: the next connect lifts it all the same.
TEST_F(VpnCubitTest, ABlockArmedHalfWayShowsNothingAndIsLiftedByTheNextConnect)
{
    setKillSwitch(true);
    V2rayDesktopCubit& vpn = make();
    runTask(vpn.connect());
    ASSERT_TRUE(waitForStatus(VpnStatus::connected));
    // Set only after the connect, so that the failure hits the block after the kill and nothing
    // before it.
    killSwitch->fail = true;
    killSwitch->calls.clear();
    ::kill(pid_t(vpn.engine().corePid().value_or(-1)), SIGKILL);
    // The call itself is waited for, because a block that failed never shows in the state.
    ASSERT_TRUE(waitUntil([&] { return killSwitch->calls.contains(QStringLiteral("block KillSwitch")); }));
    ASSERT_TRUE(waitForStatus(VpnStatus::disconnected));
    ASSERT_TRUE(runQueuedWork());
    EXPECT_FALSE(vpn.state().isTrafficBlocked);

    killSwitch->fail = false;
    runTask(vpn.connect());
    // The connect lifted the block although isTrafficBlocked was false, so the decision to lift
    // does not rest on what is shown.
    EXPECT_EQ(killSwitch->calls, (QStringList{QStringLiteral("block KillSwitch"), QStringLiteral("unblock KillSwitch")}));
    EXPECT_FALSE(vpn.engine().isKillSwitchArmed());
}

// After an unexpected end with the kill switch on, whatever netsh does: connect, then switch
// servers twice (connect while connected). Each switch ends with exactly one core running, the
// new one, and the status connected. A netsh that cannot be started added nothing, so nothing
// is lifted; a lift that leaves a rule behind reports its error (which shows the connection as
// ended) and the switch still ends the old core.
TEST_F(VpnCubitTest, SwitchingServersAfterAnUnexpectedEndNeverLeavesTheOldCoreRunning)
{
    // blocked is the state expected after the end of the core and also whether the kill switch
    // counts as armed; liftErrors adds up the failed lifts of the three connects that follow.
    struct Row {
        const char* name;
        bool netsh;
        QByteArray failures; // netsh.fail
        bool blocked;        // the block is shown after the end
        int liftErrors;      // "[killswitch] Ошибка сброса" lines over the three connects
    };
    // In the second row the rule survives each attempt to delete it, so the lift fails at every
    // connect: three connects, three errors. In the first row no rule was ever added, so none of
    // the connects has anything to lift.
    const std::vector<Row> rows{
        {"netsh missing", false, "", false, 0},
        {"a rule outlives its delete", true, "1 delete rule name=KillSwitch_dns\n", true, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString netsh = QDir(f.tools()).filePath(QStringLiteral("netsh"));
        QFile::remove(netsh);
        QFile::remove(QDir(f.tools()).filePath(QStringLiteral("netsh.rules")));
        if (row.netsh)
            ASSERT_TRUE(QFile::link(TunnelFolders::recordingToolBinary(), netsh));
        QFile failures(QDir(f.tools()).filePath(QStringLiteral("netsh.fail")));
        // Opened even when there is nothing to write, because opening for writing empties the file
        // and so clears the failures of the row before.
        ASSERT_TRUE(failures.open(QIODevice::WriteOnly));
        failures.write(row.failures);
        failures.close();
        setKillSwitch(true);
        // Replaces the recording kill switch by the one that runs netsh from the tools folder; it
        // has to be in place before make().
        killSwitchPort = netshKillSwitch(tools);
        V2rayDesktopCubit& vpn = make();
        // The log goes on through all rows, so only the messages after this point are counted for
        // this one.
        const qsizetype mark = log.messages().size();
        const auto logged = [&](const QString& text) { return log.messages().mid(mark).filter(text).size(); };

        runTask(vpn.connect());
        ASSERT_EQ(vpn.state().status, VpnStatus::connected);
        ::kill(pid_t(vpn.engine().corePid().value_or(-1)), SIGKILL);
        // Either message will do: which of the two comes depends on the row, and each one means
        // that the attempt to block is over.
        ASSERT_TRUE(waitUntil([&] { return logged(QStringLiteral("[killswitch] Ошибка активации")) + logged(QStringLiteral("[killswitch] Активен")) > 0; }));
        ASSERT_TRUE(waitForStatus(VpnStatus::disconnected));
        ASSERT_TRUE(runQueuedWork());
        EXPECT_EQ(vpn.state().isTrafficBlocked, row.blocked);
        EXPECT_EQ(vpn.engine().isKillSwitchArmed(), row.blocked);

        // Stays empty for the first connect, as the core before it was killed and there is no old
        // one to wait for. The second and third connect are the switches between servers.
        std::optional<qint64> previous;
        for (int connect = 0; connect < 3; ++connect) {
            SCOPED_TRACE(connect);
            runTask(vpn.connect());
            // Waited for instead of read at once, because the error of a failed lift shows the
            // connection as ended for a moment.
            ASSERT_TRUE(waitForStatus(VpnStatus::connected)) << statusName(vpn.state().status).toStdString();
            const qint64 now = vpn.engine().corePid().value_or(-1);
            EXPECT_NE(now, previous.value_or(-1));
            if (previous)
                EXPECT_TRUE(waitUntil([&] { return !childProcesses().contains(*previous); })) << "the old core still runs";
            ASSERT_TRUE(runQueuedWork());
            // Exactly one child is left, the new core: this catches an old one that lived on as
            // well as a second one started by mistake.
            EXPECT_EQ(childProcesses(), QList<qint64>{now});
            EXPECT_EQ(vpn.state().status, VpnStatus::connected);
            previous = now;
        }
        EXPECT_EQ(logged(QStringLiteral("[killswitch] Ошибка сброса")), row.liftErrors);

        runTask(vpn.disconnect());
        ASSERT_TRUE(waitForStatus(VpnStatus::disconnected));
        ASSERT_TRUE(runQueuedWork());
        // The controller goes before the next row changes the files in the tools folder, and the
        // queue is run so that nothing of it is left to work on them.
        cubit.reset();
        ASSERT_TRUE(runQueuedWork());
    }
}

TEST_F(VpnCubitTest, CheckCanConnectTable)
{
    // The defaults describe a connect that passes, so a row names only what differs. answer is the
    // result of checkCanConnect(), while checkError and limitError are the two flags it may leave
    // in the state.
    struct Row {
        const char* name;
        bool hasServer = true;
        bool hasSubscription = true;
        bool network = true;
        bool available = true;
        QString status = QStringLiteral("active");
        qint64 serverTime = 100;
        bool whiteList = false;
        std::optional<bool> limitExceeded = false; // none: the counters cannot be fetched
        bool answer = true;
        bool checkError = false;
        bool limitError = false;
    };
    // No network and a server that is not on the plan fail without either flag, because they are
    // shown by other holders: the network error holder and the catalogue's popup. The expiry date
    // is 200 in every row, so 199 is in time and 200 is already over.
    const std::vector<Row> rows{
        {.name = "all pass"},
        {.name = "no server", .hasServer = false, .answer = false, .checkError = true},
        {.name = "no subscription", .hasSubscription = false, .answer = false, .checkError = true},
        {.name = "no network", .network = false, .answer = false},
        {.name = "server not on the plan", .available = false, .answer = false},
        {.name = "inactive, limit exceeded", .status = QStringLiteral("expired"), .limitExceeded = true, .answer = false, .limitError = true},
        {.name = "inactive, limit not exceeded", .status = QStringLiteral("expired"), .limitExceeded = false},
        {.name = "active, expired, ordinary server, exceeded", .serverTime = 300, .limitExceeded = true},
        {.name = "active, expiry reached, white-list, exceeded", .serverTime = 200, .whiteList = true, .limitExceeded = true, .answer = false, .limitError = true},
        {.name = "active, in time, white-list, exceeded", .serverTime = 199, .whiteList = true, .limitExceeded = true},
        {.name = "counters unavailable", .status = QStringLiteral("expired"), .limitExceeded = std::nullopt},
    };
    // Each row reads its server and subscription through the holders: the catalogue selects the
    // server (its repository keeps it in memory), the subscription holder loads the answer, and
    // the backend answers the traffic counters.
    readThroughHolders = true;
    const auto answer = [](const QString& status, qint64 serverTime, bool whiteList, bool available) {
        const QString type = available ? QStringLiteral("simple") : QStringLiteral("premium");
        // The name is the only thing in the answer that differs for a white-list server, so it is
        // what such a server is recognised by.
        const QString name = whiteList ? QStringLiteral("whitelist-ch") : QStringLiteral("Germany");
        return FakeAnswer::json(subscriptionAnswer(status, serverTime, 200, name, type));
    };
    // 20 used of 10 is over the limit and 1 of 10 is not; no value makes the backend fail, so that
    // the counters are unknown.
    const auto traffic = [](std::optional<bool> exceeded) {
        if (!exceeded)
            return FakeAnswer::json("{}", 500);
        return FakeAnswer::json(QByteArray(R"({"traffic_limit":10,"used_traffic":)") + (*exceeded ? "20" : "1") +
                                R"(,"data_strategy":"month"})");
    };
    backend.on("GET", "/credentials/*/*", FakeAnswer::text(kBackendConfig.toUtf8()));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Folders and preferences of its own for each row, so that a subscription or a server kept
        // from the row before cannot stand in for one this row leaves out.
        TempFolders folders;
        const auto rowPrefs = PreferenceStore::open(folders.file(QStringLiteral("prefs.json")));
        makeHolders(folders.program(), rowPrefs);
        backend.on("GET", "/subscription/*", answer(row.status, row.serverTime, row.whiteList, row.available));
        backend.on("GET", "/used-data/*", traffic(row.limitExceeded));
        if (row.hasSubscription)
            runTask(subscriptionCubit->initializeActualSubscriptionInfo());
        if (row.hasServer && row.hasSubscription) {
            runTask(serverCubit->getServers());
            runTask(serverCubit->selectServer(serverCubit->state().servers.first()));
        } else if (row.hasServer) {
            // Without a subscription there is no catalogue to pick from, so the server is selected
            // directly; the check then fails for the missing subscription and not for a missing
            // server.
            runTask(serverCubit->selectServer(testServer(row.available, row.whiteList)));
        }
        hasNetwork = row.network;
        V2rayDesktopCubit& vpn = make();

        EXPECT_EQ(runTask(vpn.checkCanConnect()), row.answer);
        EXPECT_EQ(vpn.state().isCheckCanConnectError, row.checkError);
        EXPECT_EQ(vpn.state().isTrafficLimitError, row.limitError);
        const std::optional<ServerModel> popup = serverCubit->state().unavailableServerForPopup;
        EXPECT_EQ(popup ? popup->name : QString(), row.available ? QString() : QStringLiteral("Germany"));
        // The popup about the subscription goes with the traffic limit error alone; the other
        // failures leave it hidden.
        EXPECT_EQ(subscriptionCubit->state().shouldShowNoSubscriptionPopup, row.limitError);
        EXPECT_EQ(networkErrorCubit->state().hasNetwork, row.network);
        // The configuration is fetched only once the checks have passed, so a refused connect
        // leaves it empty.
        EXPECT_EQ(vpn.currentConfig().isEmpty(), !row.answer);

        // The next attempt starts with the flags of this one cleared.
        backend.on("GET", "/subscription/*", answer(QStringLiteral("active"), 100, false, true));
        backend.on("GET", "/used-data/*", traffic(false));
        runTask(subscriptionCubit->initializeActualSubscriptionInfo());
        runTask(serverCubit->getServers());
        runTask(serverCubit->selectServer(serverCubit->state().servers.first()));
        hasNetwork = true;
        // The same controller is asked again under conditions that pass, which shows that a flag
        // from the first attempt does not outlive it.
        EXPECT_TRUE(runTask(vpn.checkCanConnect()));
        EXPECT_FALSE(vpn.state().isTrafficLimitError);
        EXPECT_FALSE(vpn.state().isCheckCanConnectError);
        // The controller goes first, so that nothing writes to the row's preferences any more;
        // then the pending writes are finished before the temp folder is removed at the end of the
        // row.
        cubit.reset();
        runTask(rowPrefs->flush());
    }
}

// The limit counts only when the period no longer covers the user. An active subscription passes
// whatever was used, unless the server is a white-list one and the expiry is reached; in that
// case, and for a subscription that is not active, it passes while the limit is not exceeded.
TEST_F(VpnCubitTest, ThePeriodDecision)
{
    struct Row {
        const char* status;
        qint64 serverTime;
        bool whiteList;
        bool exceeded;
        bool passes;
    };
    // With the expiry at 200, an active white-list row that is over its limit passes at 199 and
    // fails at 200, so the expiry moment itself counts as over. An ordinary server in the same
    // position passes at 200 too.
    const std::vector<Row> rows{
        {"active", 199, false, true, true},   {"active", 200, false, true, true},  {"active", 201, true, true, false},
        {"active", 199, true, true, true},    {"active", 200, true, true, false},  {"active", 200, true, false, true},
        {"inactive", 100, false, true, false}, {"inactive", 100, false, false, true}, {"inactive", 300, true, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.status << " " << row.serverTime << " wl " << row.whiteList << " exceeded " << row.exceeded);
        EXPECT_EQ(isPeriodActive(testSubscription(QString::fromLatin1(row.status), row.serverTime, 200), row.whiteList, row.exceeded), row.passes);
    }
    // Unknown counters let the user pass, so a backend that cannot give them does not lock anyone
    // out.
    EXPECT_TRUE(isPeriodActive(testSubscription(QStringLiteral("inactive"), 300, 200), true, std::nullopt));
}

// The new configuration replaces the old one only after the whole rewrite has worked, so a failure
// halfway leaves currentConfig() as it was. When the backend gives no text, the one cached for the
// server is used, and only without both does the connect fail.
TEST_F(VpnCubitTest, AFailedRewriteKeepsThePreviousConfigurationAndACacheStandsInForTheBackend)
{
    DnsInfoModel dns;
    dns.title = QStringLiteral("Stamp");
    dns.serverList = {QStringLiteral("sdns://AQcAAAAAAAAADjIwOC42Ny4yMjAuMjIw")};
    V2rayDesktopCubit& vpn = make();
    runTask(vpn.setServerConfig(testServer()));
    // Kept as the text that each failed rewrite below has to leave in place.
    const QString good = vpn.currentConfig();
    ASSERT_FALSE(good.isEmpty());

    struct Row {
        const char* name;
        QString backend;
        bool storeStamp = false;
        bool withApp = false;
    };
    // Each row lacks what one step of the rewrite needs: the log object, the dns section for a
    // stored DNS choice, or the route rules for an app exception. The stamp row has a complete
    // configuration and fails on the stored DNS value instead.
    const std::vector<Row> rows{
        {"no log object", QStringLiteral(R"({"dns":{},"route":{"rules":[]},"outbounds":[]})")},
        {"no dns with a DNS choice", QStringLiteral(R"({"log":{}})"), true},
        {"a DNS stamp", kBackendConfig, true},
        {"no route rules with an app exception", QStringLiteral(R"({"log":{},"outbounds":[]})"), false, true},
        {"not JSON", QStringLiteral("<html>")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        log.log.clearHistory();
        servers->config = row.backend;
        // Saved in every row and taken out again by its key where the row wants no DNS choice, so
        // nothing carries over from the row before.
        runTask(DnsStorage(prefs).saveDnsValue(dns));
        if (!row.storeStamp)
            runTask(prefs->remove(QStringLiteral("dns_value")));
        exceptions->list.clear();
        if (row.withApp)
            exceptions->list << std::make_shared<AppExceptionModel>(QStringLiteral("A"), QStringLiteral("a.exe"), ExceptionOutboundType::proxy, QByteArray());
        EXPECT_THROW(runTask(vpn.setServerConfig(testServer())), AppError);
        EXPECT_EQ(vpn.currentConfig(), good);
        EXPECT_TRUE(log.contains(QStringLiteral("v2ray_cubit _setServerConfig error: ")));
    }

    // The backend fails or answers nothing: the configuration cached under the server's name.
    exceptions->list.clear();
    // An error and an empty answer are treated alike: both lead to the cache.
    for (const bool fails : {true, false}) {
        SCOPED_TRACE(fails ? "backend fails" : "backend answers nothing");
        servers->failConfig = fails;
        servers->config = QString();
        // Has a log object because the cached text goes through the same rewrite; without one it
        // would fail like the first row above.
        servers->cached = QStringLiteral(R"({"log":{},"cached":true})");
        runTask(vpn.setServerConfig(testServer()));
        EXPECT_TRUE(vpn.currentConfig().contains(QStringLiteral("\"cached\":true")));
        EXPECT_EQ(servers->calls.last(), QStringLiteral("getCachedServerConfig Germany"));
    }
    // Neither gives a text: the connect ends with the check error.
    servers->cached = QString();
    // checkCanConnect() turns the exception of setServerConfig() into a false result, a flag and a
    // log line, so the caller has nothing to catch.
    EXPECT_FALSE(runTask(vpn.checkCanConnect()));
    EXPECT_TRUE(vpn.state().isCheckCanConnectError);
    EXPECT_TRUE(log.contains(QStringLiteral("v2ray_cubit checkCanConnect error: ")));
}

TEST_F(VpnCubitTest, ATestConfigurationRunsUnchangedButForItsLogWithoutASession)
{
    f.writeProgramFile(privateName(QStringLiteral("xray.log")), "");
    // Switched on in the storage so that the test can show a test run does not use it: further
    // down the connection breaks and no call is recorded.
    setKillSwitch(true);
    V2rayDesktopCubit& vpn = make();
    ConfigModel test;
    test.testName = QStringLiteral("reality-443");
    runTask(vpn.checkConfig(test));
    EXPECT_EQ(vpn.state().status, VpnStatus::connected);
    const QJsonObject logObject = QJsonObject{{QStringLiteral("output"), f.programFile(privateName(QStringLiteral("xray.log")))},
                                              {QStringLiteral("level"), QStringLiteral("warning")}};
    // The whole object is compared, so any key added beyond the log would fail the test.
    EXPECT_EQ(QJsonDocument::fromJson(f.readProgramFile(privateName(QStringLiteral("config.json")))).object(),
              (QJsonObject{{QStringLiteral("test"), QStringLiteral("reality-443")}, {QStringLiteral("log"), logObject}}));
    // A named test configuration does not come from the server's own configuration, so that one
    // must not be asked for.
    EXPECT_EQ(servers->calls.filter(QStringLiteral("getServerConfig")), QStringList());
    EXPECT_FALSE(vpn.isLoggingSessionOpen());
    // The core writes its own lines there when it gets to them; no session marks the file.
    const QByteArray coreLog = f.readProgramFile(privateName(QStringLiteral("xray.log")));
    EXPECT_FALSE(coreLog.contains(S)) << coreLog.toStdString();

    // Ends the connection as a failure would. With the kill switch in use this would have brought
    // a block, and the empty call list below shows that none came.
    runTask(vpn.imitateConnectionError()); // test runs start with the kill switch off
    ASSERT_TRUE(waitForStatus(VpnStatus::disconnected));
    EXPECT_TRUE(killSwitch->calls.isEmpty());

    // The "default" entry is the server's ordinary configuration, asked for without the stored
    // best test configuration, and rewritten only in its log (a stored DNS choice stays out).
    DnsInfoModel dns;
    // A DNS choice that an ordinary connect would write into the configuration, stored so that its
    // absence from the file can be checked.
    dns.title = QStringLiteral("Cloudflare");
    dns.serverList = {QStringLiteral("1.1.1.1")};
    runTask(DnsStorage(prefs).saveDnsValue(dns));
    test.testName = QStringLiteral("default");
    runTask(vpn.checkConfig(test));
    EXPECT_EQ(servers->calls.last(), QStringLiteral("getServerConfig de-1 without best"));
    const QJsonObject written = QJsonDocument::fromJson(f.readProgramFile(privateName(QStringLiteral("config.json")))).object();
    // The dns section is the backend's own, untouched by the stored choice.
    EXPECT_EQ(written.value(QStringLiteral("dns")), QJsonDocument::fromJson(kBackendConfig.toUtf8()).object().value(QStringLiteral("dns")));
    EXPECT_EQ(written.value(QStringLiteral("log")).toObject().value(QStringLiteral("output")).toString(), f.programFile(privateName(QStringLiteral("xray.log"))));
    runTask(vpn.disconnect());
    ASSERT_TRUE(waitForStatus(VpnStatus::disconnected));

    servers->server.reset();
    // The "default" entry needs the selected server to know what to fetch, so without one
    // checkConfig() throws instead of starting a core.
    EXPECT_THROW(runTask(vpn.checkConfig(test)), Exception);
}

// A configuration that opens the core's control API or a service of its own reaches config.json
// without them, for a connect and for a check of the server's configuration; the log names the
// sections and shows nothing of what they held.
TEST_F(VpnCubitTest, TheCoresControlSectionsNeverReachConfigJson)
{
    // chopped(1) takes off the closing brace of the backend's configuration, the sections are
    // added as further keys, and the last brace of the added text closes the object again.
    servers->config = kBackendConfig.chopped(1) +
                      QStringLiteral(R"(,"experimental":{"clash_api":{"external_controller":"127.0.0.1:9090","secret":"api-secret-1"}},)"
                                     R"("services":[{"type":"ssm-api","listen":"127.0.0.1","listen_port":46666}]})");
    V2rayDesktopCubit& vpn = make();
    ConfigModel check;
    check.testName = QStringLiteral("default");
    // A connect and a check write config.json by different ways, so both have to leave the
    // sections out.
    for (const bool isCheck : {false, true}) {
        SCOPED_TRACE(isCheck ? "check" : "connect");
        // Cleared for each way, so that the line about the dropped sections has to come from this
        // one.
        log.log.clearHistory();
        if (isCheck)
            runTask(vpn.checkConfig(check));
        else
            runTask(vpn.connect());
        ASSERT_EQ(vpn.state().status, VpnStatus::connected);
        const QJsonObject written = QJsonDocument::fromJson(f.readProgramFile(privateName(QStringLiteral("config.json")))).object();
        // Shows that the rest of the configuration came through; an empty file would pass the two
        // checks below as well.
        EXPECT_TRUE(written.contains(QStringLiteral("outbounds")));
        EXPECT_FALSE(written.contains(QStringLiteral("experimental")));
        EXPECT_FALSE(written.contains(QStringLiteral("services")));
        EXPECT_TRUE(log.contains(QStringLiteral("v2ray_cubit _setServerConfig dropped sections: experimental, services")));
        // One value from each dropped section is looked for, since the log may name the sections
        // but not show what was in them.
        EXPECT_FALSE(log.contains(QStringLiteral("api-secret-1")));
        EXPECT_FALSE(log.contains(QStringLiteral("46666")));
        runTask(vpn.disconnect());
        ASSERT_TRUE(waitForStatus(VpnStatus::disconnected));
    }
}

// Runs on a clock the test moves by hand, so that ticks and waits end exactly when it says. The
// first part looks at the timer alone; the second connects for real and checks when a connection
// is counted.
TEST_F(VpnCubitTest, SessionTimerAndConnectCounter)
{
    ManualClock clock;
    // Has to come before make(), as the controller is given the current clock when it is created.
    Clock::set(&clock);
    V2rayDesktopCubit& vpn = make();

    runTask(vpn.startSessionTimer(VpnState::Duration::zero()));
    EXPECT_EQ(counters->start, clock.nowMs());
    clock.advanceMs(2 * timings().sessionTick.count()); // the timer ticks on the holder's clock
    // The timer started from zero and each tick adds one second: 0, 1000, 2000 ms.
    EXPECT_EQ(vpn.state().sessionDuration, VpnState::Duration(2000));
    runTask(vpn.startSessionTimer(VpnState::Duration(99'000))); // already running: nothing
    // A second start is ignored while the timer runs; otherwise the duration would have jumped to
    // 99 seconds.
    EXPECT_EQ(vpn.state().sessionDuration, VpnState::Duration(2000));
    vpn.setNeedReconnect(true); // the reconnect banner keeps the running session's duration
    EXPECT_TRUE(vpn.state().shouldReconnect);
    EXPECT_EQ(vpn.state().sessionDuration, VpnState::Duration(2000));
    vpn.setIsServerError(false); // any other change without a duration drops it
    EXPECT_FALSE(vpn.state().sessionDuration.has_value());
    vpn.onSessionTick();
    // After the duration was dropped the next tick counts from zero again, so it gives 1000 and
    // not 3000.
    EXPECT_EQ(vpn.state().sessionDuration, VpnState::Duration(1000));

    runTask(vpn.stopSessionTimer());
    EXPECT_FALSE(vpn.isSessionTimerRunning());
    // Stopping a running timer also removes the stored start, so that a later start of the program
    // does not take up a session that is over.
    EXPECT_FALSE(counters->start.has_value());
    clock.advanceMs(timings().sessionTick.count()); // a stopped timer ticks no more
    EXPECT_FALSE(vpn.state().sessionDuration.has_value());
    counters->start = clock.nowMs();
    runTask(vpn.stopSessionTimer()); // not running: the stored start stays
    EXPECT_TRUE(counters->start.has_value());

    // Restoring a connection that is up: the time since the stored start, which is kept.
    timings().connectCountCheck = std::chrono::milliseconds(80);
    // The wait before a connection counts was set to 80 ms just above, because this connect is
    // what starts it.
    runTask(vpn.connect());
    const qint64 stored = clock.nowMs() - 5'000;
    counters->start = stored;
    runTask(vpn.startReconnectionSessionTimer());
    // The duration is the time now less the stored start, 5000 ms, and the stored start is not
    // moved.
    EXPECT_EQ(vpn.state().sessionDuration, VpnState::Duration(5000));
    EXPECT_EQ(counters->start, stored);

    // Counted once the connection has lasted the wait; not when it ended before.
    ASSERT_TRUE(waitForStatus(VpnStatus::connected));
    // One millisecond short of the wait, so nothing may be counted yet; the next step reaches 80
    // and the count follows.
    clock.advanceMs(79);
    ASSERT_TRUE(runQueuedWork());
    EXPECT_EQ(counters->connects, 0);
    clock.advanceMs(1);
    ASSERT_TRUE(waitUntil([&] { return counters->connects == 1; }));
    runTask(vpn.disconnect());
    ASSERT_TRUE(waitForStatus(VpnStatus::disconnected));
    runTask(vpn.connect());
    ASSERT_TRUE(waitForStatus(VpnStatus::connected));
    runTask(vpn.disconnect());
    ASSERT_TRUE(waitForStatus(VpnStatus::disconnected));
    clock.advanceMs(80); // the count's wait started at that connect ends
    ASSERT_TRUE(runQueuedWork());
    // Still the one from the first connection: the second had ended before its 80 ms were over.
    EXPECT_EQ(counters->connects, 1);
    // The wait of the connection that ended early is over as well, so nothing is left sleeping on
    // the clock.
    EXPECT_EQ(clock.pendingSleeps(), 0);
    // The holder waits on this clock: it goes before the clock does.
    cubit.reset();
    // Lets what the controller left in the queue finish while the test's clock is still in place.
    runQueuedWork();
    Clock::set(nullptr);
}

// The checks run one after the other, and the first that fails gives the reason in the log. Only
// when all of them pass does the state ask for the switch.
TEST_F(VpnCubitTest, WhiteListProbeTable)
{
    struct Row {
        const char* name;
        bool whiteListSelected;
        QStringList kinds;
        bool probe;
        QString logged; // empty: the switch is asked for
    };
    // In the VPN row mobile is among the kinds, yet the switch is refused, so mobile has to be the
    // only connection; the reason names just the first kind. Each row after the first passes the
    // checks of the rows before it.
    const std::vector<Row> rows{
        {"already selected", true, {QStringLiteral("mobile")}, true, QStringLiteral("Whitelist server is already selected")},
        {"no connection", false, {}, true, QStringLiteral("No internet")},
        {"not mobile", false, {QStringLiteral("ethernet")}, true, QStringLiteral("Connection - ethernet")},
        {"over a VPN", false, {QStringLiteral("mobile"), QStringLiteral("vpn")}, true, QStringLiteral("Connection - mobile")},
        {"portal not reached", false, {QStringLiteral("mobile")}, false, QStringLiteral("No ping https://www.gosuslugi.ru/")},
        {"all pass", false, {QStringLiteral("mobile")}, true, QString()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        servers->server = testServer(true, row.whiteListSelected);
        platform->kinds = row.kinds;
        platform->probeAnswer = row.probe;
        log.log.clearHistory();
        V2rayDesktopCubit& vpn = make();
        runTask(vpn.setShouldSwitchToWhiteListServer());
        EXPECT_EQ(vpn.state().shouldSwitchToWhiteListServer, row.logged.isEmpty());
        if (!row.logged.isEmpty()) {
            EXPECT_TRUE(log.contains(QStringLiteral("vpn_cubit switchToWhiteListServer error: ") + row.logged));
        }
        // Each row gets a controller of its own, so a switch asked for by one cannot show up in
        // the next.
        cubit.reset();
    }
}

// The real probe behind the port: a GET through a fresh client that counts only a 2xx answer.
TEST(PortalProbe, ReachesThePortalOnlyWithA2xxAnswerInTime)
{
    FakeBackend portal;
    portal.on("GET", "/ok", FakeAnswer::text("ok"));
    portal.on("GET", "/no-content", FakeAnswer::text("", 204));
    portal.on("GET", "/moved", FakeAnswer::redirect("/ok"));
    portal.on("GET", "/error", FakeAnswer::text("down", 500));
    portal.on("GET", "/hang", FakeAnswer::hanging());
    portal.on("GET", "/close", FakeAnswer::closing());
    // A real portal's page is far larger than the probe's bound: only its status counts.
    FakeAnswer page = FakeAnswer::text({});
    page.parts << QByteArray(1000, 'p');
    // Announces far more than is sent, so a probe that waited for the whole page would run into
    // the time limit. The answer has to come from the status alone, for the good page as for the
    // error of the same size.
    page.announcedLength = kMaxProbeAnswerBytes * 100;
    FakeAnswer bigError = page;
    bigError.status = 500;
    portal.on("GET", "/page", page);
    portal.on("GET", "/big-error", bigError);
    FakeBackend gone;
    gone.refuse();
    // Short limits, so that the path that never answers ends the probe after a fraction of a
    // second. They are set before the probe is made and used.
    const auto limit = std::chrono::milliseconds(300);
    timings().httpConnectTimeout = limit;
    timings().httpSendTimeout = limit;
    timings().httpReceiveTimeout = limit;
    const PortalProbe probe(httpClientFactory(HttpClientRole::portalProbe));

    const struct {
        QString url;
        bool reached;
    } rows[] = {
        {portal.origin() + "/ok", true},      {portal.origin() + "/no-content", true}, {portal.origin() + "/moved", true},
        {portal.origin() + "/error", false},  {portal.origin() + "/missing", false},   {portal.origin() + "/hang", false},
        {portal.origin() + "/close", false},  {gone.origin() + "/ok", false},
        {portal.origin() + "/page", true},    {portal.origin() + "/big-error", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.url.toStdString());
        EXPECT_EQ(runTask(probe.reaches(row.url)), row.reached);
    }
    // One request is the direct probe, the other comes from /moved: the redirect is followed, and
    // it is the answer at its end that counts.
    EXPECT_EQ(portal.requestsTo("/ok").size(), 2);
    EXPECT_TRUE(waitUntil([&] { return portal.openStreams() == 0; })); // hung up after the head
    // Each of the 7 probes of the portal opened a connection of its own (one client would have
    // kept its connection alive between them).
    EXPECT_GE(portal.connectionCount(), 7);
    // The limits are shared by the whole process, so they are put back for the tests that come
    // after.
    Timings::reset();
}

TEST(PortalProbe, NeedsItsClientFactory)
{
    // An empty factory is refused when the probe is made, not at its first use, where it could
    // pass for a portal that is not reached.
    EXPECT_THROW(PortalProbe(HttpClientFactory{}), Exception);
}

TEST_F(VpnCubitTest, ConfigurationLoggingMasksCredentials)
{
    V2rayDesktopCubit& vpn = make();
    // Logging of the configuration is off until it is switched on here; the configuration is then
    // set before it is written to the log.
    vpn.toggleConfigLogging(nullptr);
    runTask(vpn.setServerConfig(testServer()));
    vpn.writeConfigLog();
    EXPECT_FALSE(log.contains(QStringLiteral("secret-uuid")));
    // The key stays readable and only its value is replaced, so the log still shows how the
    // configuration is built.
    EXPECT_TRUE(log.contains(QStringLiteral("\"uuid\":\"***\"")));
}

// The step at the first frame fails with an exception. initialize() catches and logs it, and the
// state stays that of a new controller.
TEST_F(VpnCubitTest, StartUpWithoutAFirstFrameHookIsLoggedAndChangesNothing)
{
    failFirstFrame = true;
    V2rayDesktopCubit& vpn = make();
    runTask(vpn.initialize());
    EXPECT_TRUE(log.contains(QStringLiteral("v2ray_cubit _initialize error: Exception: no window")));
    EXPECT_EQ(vpn.state(), VpnState{});
}

TEST_F(VpnCubitTest, StartUpRemovesStaleAdaptersBeforeTheReattachCheckAndKeepsALiveCoresAdapter)
{
    // One tunnel adapter and one ordinary network card: only the first may be removed, as the
    // second belongs to the user's system.
    adapters->adapters = {TunnelAdapter{QStringLiteral("{A}"), QStringLiteral("tun0"), 1},
                          TunnelAdapter{QStringLiteral("{B}"), QStringLiteral("Ethernet"), 1}};
    QStringList seenAtHook;
    // Takes a picture of what was done by the first frame. The removals are put before the kill
    // switch calls by the sum itself, so the list shows that both had happened by then, not which
    // came first.
    atFirstFrameHook = [&] { seenAtHook = adapters->removed + killSwitch->calls; };

    V2rayDesktopCubit& vpn = make();
    runTask(vpn.initialize());
    EXPECT_EQ(seenAtHook, (QStringList{QStringLiteral("SWD\\WINTUN\\{A}"), QStringLiteral("isBlocked KillSwitch")}));
    ASSERT_TRUE(waitUntil([&] { return log.contains(QStringLiteral("v2ray_cubit initialize() isVPNConnected = false")); }));

    // A core of an earlier run still runs: it is re-attached with its adapter.
    cubit.reset();
    // Forgets the removal of the first start, so that the empty list checked below belongs to the
    // second.
    adapters->removed.clear();
    QProcess earlier;
    earlier.start(f.corePath(), {});
    ASSERT_TRUE(earlier.waitForStarted());
    // The pid file is what tells the second controller that a core is still running, so it has to
    // be written before initialize().
    f.writeProgramFile(privateName(QStringLiteral("xray.pid")), QByteArray::number(earlier.processId()));
    V2rayDesktopCubit& again = make();
    runTask(again.initialize());
    ASSERT_TRUE(waitForStatus(VpnStatus::connected));
    // The running core still uses its adapter; removing it would cut the connection that is being
    // taken over.
    EXPECT_TRUE(adapters->removed.isEmpty());
    runTask(again.disconnect());
    // The disconnect also ends a core this run did not start. The state is asked first, as
    // waitForFinished() returns false once the process is over.
    EXPECT_TRUE(earlier.state() == QProcess::NotRunning || earlier.waitForFinished(2000));
}

TEST_F(VpnCubitTest, ABlockLeftByAKilledRunIsShownAtStartUpAndTheFirstConnectLiftsItBeforeTheCore)
{
    // The firewall as a run that was killed while blocked leaves it.
    QFile rules(QDir(f.tools()).filePath(QStringLiteral("netsh.rules")));
    ASSERT_TRUE(rules.open(QIODevice::WriteOnly));
    rules.write("KillSwitch_out\nKillSwitch_in\nKillSwitch_dns\n");
    rules.close();
    // The kill switch that runs netsh from the tools folder is used here, so that it finds the
    // rules written above by asking, as it would ask the firewall.
    killSwitchPort = netshKillSwitch(tools);

    V2rayDesktopCubit& vpn = make();
    runTask(vpn.initialize());
    EXPECT_TRUE(vpn.state().isTrafficBlocked);
    // Waits until the start-up has looked for a running core, so that the connect below does not
    // overlap with it.
    ASSERT_TRUE(waitUntil([&] { return log.contains(QStringLiteral("v2ray_cubit initialize() isVPNConnected = false")); }));

    // Block changes and status changes go into one list, because the point is their order: the
    // block has to be lifted before the status turns to connecting.
    QStringList events;
    QObject::connect(&vpn, &CubitBase::stateChanged, &vpn, [&] {
        const VpnState& before = vpn.transition().previous;
        const VpnState& after = vpn.transition().next;
        if (before.isTrafficBlocked != after.isTrafficBlocked)
            events << (after.isTrafficBlocked ? QStringLiteral("blocked") : QStringLiteral("lifted"));
        if (before.status != after.status)
            events << statusName(after.status);
    });
    runTask(vpn.connect());
    ASSERT_TRUE(waitForStatus(VpnStatus::connected));
    EXPECT_EQ(events, (QStringList{QStringLiteral("lifted"), QStringLiteral("connecting"), QStringLiteral("connected")}));
    // The start-up check, then the lift with its check.
    EXPECT_EQ(f.commandLines(), QStringList{kNetshLift[4]} + kNetshLift);
    // One core was started in all: neither the start-up nor the lift started another.
    EXPECT_TRUE(waitUntil([&] { return f.coreRuns().size() == 1; }));
    runTask(vpn.disconnect());
    ASSERT_TRUE(waitForStatus(VpnStatus::disconnected));
}

} // namespace
