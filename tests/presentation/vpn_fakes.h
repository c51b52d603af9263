/*
 * Replaces the services around the VPN controller with scripted ones: a test sets their fields,
 * drives the controller and reads back what was recorded. VpnFixture owns them by shared pointer
 * and hands the same objects to the controller, so a field changed later is seen by the next call.
 * SetUp prepares timings, answers and the shared holders; a test then adjusts flags and calls
 * make(), which gathers dependencies() and enginePorts() and starts recording status changes.
 * TearDown takes things apart in the opposite direction, controller first, and checks that no
 * child process is left.
 */
#pragma once
// Fakes of the connection controller's collaborators, and a fixture that builds the real
// controller on the real engine with the fake core in a temp program folder.

#include "presentation/bloc/network_error/network_error_cubit.h"
#include "presentation/bloc/server/server_cubit.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/bloc/vpn/v2ray_desktop_cubit.h"
#include "presentation/bloc/vpn/vpn_wiring.h"

#include "data/datasource/local/prefs/dns_storage.h"
#include "data/datasource/local/prefs/kill_switch_storage.h"
#include "foundation/core/app_error.h"
#include "foundation/core/clock.h"
#include "foundation/core/timings.h"
#include "foundation/prefs/preference_store.h"
#include "foundation/http/http_client.h"
#include "foundation/process/system_tools.h"

#include "async_test.h"
#include "fake_backend.h"
#include "fake_resolver.h"
#include "holder_repositories.h"
#include "log_capture.h"
#include "test_build_config.h"
#include "tunnel_fakes.h"
#include "tunnel_fixture.h"

#include <QDir>
#include <gtest/gtest.h>

// Answers from plain fields and logs each coroutine call in calls, in order, as the method name
// plus its argument. lastSelectedServer() is not logged.
struct FakeServers : VpnServerSource {
    std::optional<ServerModel> server;
    QString config;
    bool failConfig = false;
    QString cached;
    QStringList calls;
    std::optional<ServerModel> lastSelectedServer() override { return server; }
    [[nodiscard]] QCoro::Task<QString> getServerConfig(QString location, bool withBestConfig) override
    {
        // For location "de-1" the entry is "getServerConfig de-1", with " without best" appended
        // when withBestConfig is false.
        calls << QStringLiteral("getServerConfig ") + location + (withBestConfig ? QString() : QStringLiteral(" without best"));
        // The call is logged before this check, so failed attempts count in calls too. The throw
        // is inside a coroutine, so the caller meets the exception when it awaits the task, not at
        // the call itself.
        if (failConfig)
            throw DioErrorModel(QStringLiteral("Network error"), 0);
        co_return QString(config);
    }
    [[nodiscard]] QCoro::Task<QString> getCachedServerConfig(QString tag) override
    {
        calls << QStringLiteral("getCachedServerConfig ") + tag;
        co_return QString(cached);
    }
    [[nodiscard]] QCoro::Task<> getAllConfigs() override
    {
        calls << QStringLiteral("getAllConfigs");
        co_return;
    }
};

struct FakeSubscriptions : VpnSubscriptionSource {
    std::optional<SubscriptionInfoModel> subscription;
    std::optional<TrafficInfoModel> traffic; // none: the fetch fails
    // Not owned, and may stay null, in which case nothing is recorded. A list set here must
    // outlive the calls; sharing it with other recorders lets a test check the order between them.
    QStringList* events = nullptr;
    [[nodiscard]] QCoro::Task<std::optional<SubscriptionInfoModel>> getCachedSubscriptionInfo() override
    {
        if (events)
            *events << QStringLiteral("getCachedSubscriptionInfo");
        co_return std::optional<SubscriptionInfoModel>(subscription);
    }
    [[nodiscard]] QCoro::Task<TrafficInfoModel> getTrafficInfo(bool) override
    {
        if (!traffic)
            throw DioErrorModel(QStringLiteral("Network error"), 0);
        co_return TrafficInfoModel(*traffic);
    }
    // The name is placed in the JSON, so "a" gives {"test":"a"} and a test can tell which
    // configuration was asked for.
    [[nodiscard]] QCoro::Task<QString> getTestConfig(QString testName) override { co_return QStringLiteral("{\"test\":\"%1\"}").arg(testName); }
};

struct FakeCounters : VpnCounters {
    int connects = 0;
    int disconnects = 0;
    std::optional<qint64> start;
    [[nodiscard]] QCoro::Task<> incrementVpnConnectCount() override { ++connects; co_return; }
    [[nodiscard]] QCoro::Task<> incrementVpnDisconnectCount() override { ++disconnects; co_return; }
    // Uses the process's current clock, so the saved start follows whatever clock is installed at
    // that moment. Saving again overwrites the earlier start.
    [[nodiscard]] QCoro::Task<> saveStartSessionTime() override { start = Clock::current().nowMs(); co_return; }
    [[nodiscard]] QCoro::Task<> resetStartSessionTime() override { start.reset(); co_return; }
    [[nodiscard]] QCoro::Task<std::optional<qint64>> getStartSessionTime() override { co_return std::optional<qint64>(start); }
};

struct FakeExceptions : VpnExceptionsSource {
    QList<std::shared_ptr<const ExceptionModel>> list;
    QList<std::shared_ptr<const ExceptionModel>> exceptionList() override { return list; }
};

struct FakeFeedback : VpnFeedback {
    QStringList sent;
    void sendLogs(const QString& text) override { sent << text; }
};

struct FakePlatform : VpnPlatform {
    QStringList kinds{QStringLiteral("ethernet")};
    // One answer for every address; probed keeps the addresses in the order they were tried,
    // repeats included.
    bool probeAnswer = false;
    QStringList probed;
    QStringList icons;
    [[nodiscard]] QCoro::Task<QStringList> connectionKinds() override { co_return QStringList(kinds); }
    [[nodiscard]] QCoro::Task<bool> probe(QString url) override
    {
        probed << url;
        co_return probeAnswer;
    }
    void setTrayIcon(const QString& path) override { icons << path; }
};

struct RecordingDeveloperUi : VpnDeveloperUi {
    QStringList messages;
    QStringList shared;
    void showMessage(QWidget*, const QString& text) override { messages << text; }
    QCoro::Task<> shareFile(QWidget*, QString path, QString) override
    {
        shared << path;
        co_return;
    }
};

struct FakeJobObject : VpnJobObject {
    QList<quint32> pids;
    void addProcessToJob(quint32 pid) override { pids << pid; }
};

// Only the name and the two flags vary: the location stays "de-1" for a whitelist server as well,
// so calls logged by location look the same for both kinds.
inline ServerModel testServer(bool available = true, bool whiteList = false)
{
    ServerModel s;
    s.name = whiteList ? QStringLiteral("whitelist-ch") : QStringLiteral("Germany");
    s.location = QStringLiteral("de-1");
    s.isAvailable = available;
    s.isWhiteList = whiteList;
    return s;
}

// By default the expiry (200) lies after the server's own time (100). Both are fixed numbers,
// independent of the clock; pass an expDate below serverTime for a subscription that has run out.
inline SubscriptionInfoModel testSubscription(const QString& status = QStringLiteral("active"), qint64 serverTime = 100, qint64 expDate = 200)
{
    SubscriptionInfoModel s;
    s.status = status;
    s.serverTime = serverTime;
    s.expDate = expDate;
    return s;
}

// The adjacent literals join into one JSON document: the first ends with the comma that the
// second's "route" key needs, so keep that seam when editing either.
inline const QString kBackendConfig = QStringLiteral(
    R"({"log":{"level":"info"},"dns":{"servers":[{"tag":"remote","type":"udp","server":"8.8.8.8"}]},)"
    R"("route":{"rules":[]},"outbounds":[{"type":"direct","tag":"direct"},{"type":"vless","tag":"proxy-1","uuid":"secret-uuid"}]})");

class VpnFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These timings are shared by the whole process, which is why TearDown resets them.
        timings().connectCountCheck = std::chrono::milliseconds(60'000);
        timings().restartPause = std::chrono::milliseconds(10);
        timings().reattachAfterFirstFrame = std::chrono::milliseconds(10);
        servers->server = testServer();
        servers->config = kBackendConfig;
        subscriptions->subscription = testSubscription();
        subscriptions->traffic = TrafficInfoModel{};
        // The core writes one log line and then hangs, so a session lasts until something stops
        // the core.
        f.setCoreScript("log core says hi\nhang\n");
        ApiConstant::initSecrets(testBuildConfig());
        ApiConstant::setBaseApiUrl(backend.origin());
        // Comes last because the holders are built against the backend address set just above.
        makeHolders(f.program(), prefs);
    }

    // The shared catalogue and subscription holders on real repositories (tables in folder,
    // storages on store) against the fake backend.
    void makeHolders(const QString& folder, std::shared_ptr<PreferenceStore> store)
    {
        // The cubits go first because they were built on the repositories that are about to be
        // replaced; this lets a test call makeHolders() again with another folder or store.
        serverCubit.reset();
        subscriptionCubit.reset();
        // Must precede the next line, which moves store away and leaves it empty.
        PreferenceStore::setShared(store);
        repos = std::make_unique<HolderRepositories>(log.log, folder, std::move(store), client, dio);
        serverCubit = makeCubit<ServerCubit>(log.log, Clock::current(), repos->servers, repos->subscriptions, repos->language);
        subscriptionCubit = makeCubit<SubscriptionInfoCubit>(log.log, Clock::current(), repos->subscriptions, repos->payments, repos->auth,
                                                             repos->subaccounts, repos->popups);
    }

    void TearDown() override
    {
        HttpClient::endAllTransfers();
        // The fixture's reference is dropped first, then the queued work runs while the holders
        // and repositories still exist.
        if (cubit) {
            cubit.reset();
            runQueuedWork();
        }
        serverCubit.reset();
        subscriptionCubit.reset();
        repos.reset();
        PreferenceStore::setShared(nullptr);
        ApiConstant::resetForTests();
        Timings::reset();
        EXPECT_TRUE(waitForNoChildProcesses()) << "a core outlived its test";
    }

    // The controller's parts: the fakes above, the shared holders and the storages on the
    // fixture's preferences.
    VpnDependencies dependencies()
    {
        NetworkErrorCubit::Deps networkDeps;
        // Reads hasNetwork at each check, so a test can switch the network off after make().
        networkDeps.checkHasNetworkConnection = [this]() -> QCoro::Task<bool> { co_return hasNetwork; };
        networkErrorCubit = makeCubit<NetworkErrorCubit>(log.log, Clock::current(), networkDeps);

        VpnDependencies deps;
        // Chosen once, when the controller is built: set readThroughHolders before make(). When it
        // is true, failConfig, calls and the other fields of the two fakes have no effect on the
        // controller.
        deps.servers = readThroughHolders ? vpnServersOf(repos->servers) : servers;
        deps.subscriptions = readThroughHolders ? vpnSubscriptionsOf(repos->subscriptions) : subscriptions;
        deps.counters = counters;
        deps.exceptions = exceptions;
        deps.feedback = feedback;
        deps.serverCubit = serverCubit;
        deps.subscriptionInfoCubit = subscriptionCubit;
        deps.networkErrorCubit = networkErrorCubit;
        // Built on prefs, even if makeHolders() was last called with a different store.
        deps.dnsStorage = std::make_shared<DnsStorage>(prefs);
        deps.killSwitchStorage = std::make_shared<KillSwitchStorage>(prefs);
        deps.platform = platform;
        deps.jobObject = jobObject;
        deps.developerUi = developerUi;
        deps.resolver = resolver;
        deps.programFolder = f.program();
        return deps;
    }
    V2rayDesktop::Ports enginePorts()
    {
        // Real process control running the fake core. With killSwitchPort set, the recording kill
        // switch is not handed over and records nothing.
        return {defaultCoreProcessControl(tools, f.corePath()), killSwitchPort ? killSwitchPort : killSwitch, adapters};
    }

    V2rayDesktopCubit& make()
    {
        // Takes the place of waiting for a window's first frame: fn runs at once, inside the call.
        // The hook runs before fn, and a failure throws without running either, so set both fields
        // before make().
        auto holder = V2rayDesktopCubit::create(log.log, Clock::current(), dependencies(), enginePorts(), [this](std::function<void()> fn) {
            if (failFirstFrame)
                throw Exception(QStringLiteral("no window"));
            if (atFirstFrameHook)
                atFirstFrameHook();
            fn();
        });
        cubit = std::static_pointer_cast<V2rayDesktopCubit>(holder);
        // Connected after create() returns, so status changes made during creation are not in
        // statuses.
        QObject::connect(cubit.get(), &CubitBase::stateChanged, cubit.get(), [this] {
            // A state change that keeps the status adds nothing. Going from disconnected through
            // connecting to connected records "connecting", "connected"; the starting status is
            // not listed.
            if (cubit->transition().previous.status != cubit->transition().next.status)
                statuses << statusName(cubit->transition().next.status);
        });
        return *cubit;
    }

    static QString statusName(VpnStatus s)
    {
        switch (s) {
        case VpnStatus::disconnected: return QStringLiteral("disconnected");
        case VpnStatus::connecting: return QStringLiteral("connecting");
        case VpnStatus::connected: return QStringLiteral("connected");
        }
        return {};
    }

    // Writes through a separate storage object on the same preferences the controller's storage
    // uses.
    void setKillSwitch(bool on) { runTask(KillSwitchStorage(prefs).saveKillSwitchValue(on)); }
    // Needs make() first. It looks at the present state only, so a status that was passed through
    // briefly can be missed; check statuses for those.
    bool waitForStatus(VpnStatus s) { return waitUntil([&] { return cubit->state().status == s; }); }
    // The engine has handled the exit of n cores (it logs each exit).
    bool waitForCoreExits(int n)
    {
        // Recounts the whole log on every poll, so n is a total for the test: after one exit has
        // been awaited, wait for the next with 2, not 1. More exits than n also satisfy it.
        return waitUntil([&] {
            int exits = 0;
            // Matched by the exact beginning of the message, so this text must change together
            // with the engine's log line.
            for (const QString& m : log.messages())
                exits += m.startsWith(QStringLiteral("logListener: [sing-box] Процесс завершён с кодом: ")) ? 1 : 0;
            return exits >= n;
        });
    }

    // Declared first because tools and prefs take their paths from it during construction; members
    // are initialised in declaration order and destroyed in reverse. For the same reason log
    // stands before dio.
    TunnelFolders f;
    SystemTools tools{f.tools()};
    LogCapture log;
    std::shared_ptr<PreferenceStore> prefs = PreferenceStore::open(f.programFile(QStringLiteral("prefs.json")));
    std::shared_ptr<FakeServers> servers = std::make_shared<FakeServers>();
    std::shared_ptr<FakeSubscriptions> subscriptions = std::make_shared<FakeSubscriptions>();
    std::shared_ptr<FakeCounters> counters = std::make_shared<FakeCounters>();
    std::shared_ptr<FakeExceptions> exceptions = std::make_shared<FakeExceptions>();
    std::shared_ptr<FakeFeedback> feedback = std::make_shared<FakeFeedback>();
    FakeBackend backend;
    std::shared_ptr<HttpClient> client = std::make_shared<HttpClient>();
    std::shared_ptr<DioService> dio = std::make_shared<DioService>([] { return QStringLiteral("en"); }, log.log);
    std::unique_ptr<HolderRepositories> repos;
    std::shared_ptr<ServerCubit> serverCubit;
    std::shared_ptr<SubscriptionInfoCubit> subscriptionCubit;
    std::shared_ptr<FakePlatform> platform = std::make_shared<FakePlatform>();
    std::shared_ptr<FakeJobObject> jobObject = std::make_shared<FakeJobObject>();
    // Held by its interface, so a test can put another implementation here before make(); reading
    // messages or shared needs a cast to RecordingDeveloperUi.
    std::shared_ptr<VpnDeveloperUi> developerUi = std::make_shared<RecordingDeveloperUi>();
    std::shared_ptr<FakeResolver> resolver = std::make_shared<FakeResolver>();
    std::shared_ptr<RecordingKillSwitch> killSwitch = std::make_shared<RecordingKillSwitch>();
    std::shared_ptr<RecordingAdapters> adapters = std::make_shared<RecordingAdapters>();
    std::shared_ptr<KillSwitchPort> killSwitchPort; // in place of killSwitch when set
    std::function<void()> atFirstFrameHook;         // called when the start-up registers its hook
    std::shared_ptr<NetworkErrorCubit> networkErrorCubit;
    std::shared_ptr<V2rayDesktopCubit> cubit;
    QStringList statuses;
    bool hasNetwork = true;
    bool failFirstFrame = false;
    // The server and the subscription are read from the repositories the holders fill (the
    // fakes above are not used for them).
    bool readThroughHolders = false;
};
