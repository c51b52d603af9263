// Connect overhead. Each run: connect() through V2rayDesktopCubit (checks, configuration
// rewrite, log session, config.json, core start, pid file, status) until the status is
// connected, then disconnect and wait for disconnected. Next to it, a bare QProcess start of the
// same stand-in core. The client's overhead is the difference of the medians; goal: under 20 ms.
// The fixed waits of the connection (restart pause, connect-count wait) are not on this path.

#include "presentation/bloc/network_error/network_error_cubit.h"
#include "presentation/bloc/vpn/v2ray_desktop_cubit.h"

#include "data/datasource/local/prefs/dns_storage.h"
#include "data/datasource/local/prefs/kill_switch_storage.h"
#include "foundation/core/clock.h"
#include "foundation/core/owner_only.h"
#include "foundation/logging/log_hub.h"
#include "foundation/prefs/preference_store.h"
#include "foundation/process/system_tools.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The two raw strings join into one JSON object: the first piece ends in a comma and the second
// closes the braces.
const QString kConfig = QStringLiteral(
    R"({"log":{"level":"info"},"dns":{"servers":[]},"route":{"rules":[{"protocol":"dns","action":"hijack-dns"}]},)"
    R"("outbounds":[{"type":"direct","tag":"direct"},{"type":"vless","tag":"proxy-1","uuid":"u"}]})");

// Answers from memory without suspending, so no network or storage time of a real server source
// enters the connect figure.
struct Servers : VpnServerSource {
    std::optional<ServerModel> lastSelectedServer() override
    {
        ServerModel s;
        s.name = QStringLiteral("Germany");
        s.location = QStringLiteral("de-1");
        return s;
    }
    QCoro::Task<QString> getServerConfig(QString, bool) override { co_return QString(kConfig); }
    QCoro::Task<QString> getCachedServerConfig(QString) override { co_return QString(); }
    QCoro::Task<> getAllConfigs() override { co_return; }
};
struct Subscriptions : VpnSubscriptionSource {
    QCoro::Task<std::optional<SubscriptionInfoModel>> getCachedSubscriptionInfo() override
    {
        SubscriptionInfoModel s;
        // An active subscription whose expiry (2) lies after its server time (1), so by these
        // fields it has not run out.
        s.status = QStringLiteral("active");
        s.serverTime = 1;
        s.expDate = 2;
        co_return std::optional<SubscriptionInfoModel>(s);
    }
    QCoro::Task<TrafficInfoModel> getTrafficInfo(bool) override { co_return TrafficInfoModel{}; }
    QCoro::Task<QString> getTestConfig(QString) override { co_return QString(); }
};
// Counts and stores nothing; the session start time is reported as absent however often a run
// connects.
struct Counters : VpnCounters {
    QCoro::Task<> incrementVpnConnectCount() override { co_return; }
    QCoro::Task<> incrementVpnDisconnectCount() override { co_return; }
    QCoro::Task<> saveStartSessionTime() override { co_return; }
    QCoro::Task<> resetStartSessionTime() override { co_return; }
    QCoro::Task<std::optional<qint64>> getStartSessionTime() override { co_return std::nullopt; }
};

// Runs the event loop while it waits, because the coroutines and process signals it waits for are
// delivered there. The last done() decides the result, so a condition that turns true just at the
// timeout still counts; false means the time ran out.
bool waitFor(const std::function<bool()>& done, int timeoutMs = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 1);
    return done();
}

// Takes a copy, so the caller's samples keep their run order. With an even count it picks the
// upper of the two middle values: 30 samples give index 15, the 16th smallest. No samples give 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int runs = 30;
    const QStringList args = app.arguments();
    if (const qsizetype i = args.indexOf(QStringLiteral("--runs")); i >= 0 && i + 1 < args.size())
        runs = args[i + 1].toInt();

    // Declared ahead of the log, the preferences and the cubit, so the folder is deleted only
    // after they are destroyed.
    QTemporaryDir root;
    const QString program = QDir(root.path()).filePath(QStringLiteral("program"));
    QDir().mkpath(program);
    const QString core = QDir(program).filePath(QStringLiteral("xray"));
    QFile::copy(QStringLiteral(ZANTO_BENCH_FAKE_CORE), core);
    // The owner needs the execute bit, or neither the client nor the bare QProcess could start the
    // copy.
    QFile(core).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    {
        // The inner block closes the file, so its text is written out before the core is first
        // started.
        QFile script(QDir(program).filePath(QStringLiteral("xray.script")));
        script.open(QIODevice::WriteOnly);
        script.write("hang\n");
    }

    LogHub log(LogHub::Settings{.history = true, .maxHistory = 1000, .console = false});
    auto prefs = PreferenceStore::open(QDir(root.path()).filePath(QStringLiteral("prefs.json")));
    NetworkErrorCubit::Deps networkDeps;
    // Reports a connection at once, so no real network check is timed.
    networkDeps.checkHasNetworkConnection = []() -> QCoro::Task<bool> { co_return true; };
    auto network = makeCubit<NetworkErrorCubit>(log, Clock::current(), networkDeps);

    VpnDependencies deps;
    deps.servers = std::make_shared<Servers>();
    deps.subscriptions = std::make_shared<Subscriptions>();
    deps.counters = std::make_shared<Counters>();
    deps.networkErrorCubit = network;
    deps.dnsStorage = std::make_shared<DnsStorage>(prefs);
    deps.killSwitchStorage = std::make_shared<KillSwitchStorage>(prefs);
    deps.programFolder = program;
    SystemTools tools;
    V2rayDesktop::Ports ports{defaultCoreProcessControl(tools, core), nullptr, nullptr};
    auto holder = V2rayDesktopCubit::create(log, Clock::current(), deps, ports, {});
    // A plain pointer into holder, valid only while holder lives; the loop uses it for every run.
    auto* vpn = static_cast<V2rayDesktopCubit*>(holder.get());

    std::vector<double> connectMs, bareMs;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        bool returned = false;
        // The lambda captures nothing and takes parameters instead: parameters are kept in the
        // coroutine's frame, while captures would die with the temporary lambda at the end of this
        // statement.
        [](V2rayDesktopCubit* v, bool& r) -> QCoro::Task<> {
            co_await v->connect();
            r = true;
        }(vpn, returned);
        // The clock is read when the status turns connected, not when connect() returns, since the
        // status is what the user waits for.
        waitFor([&] { return vpn->state().status == VpnStatus::connected; });
        connectMs.push_back(t.nsecsElapsed() / 1e6);
        // The coroutine writes to returned, a local of this loop pass, so it has to finish before
        // the pass ends. It also keeps disconnect() from overlapping the rest of connect().
        waitFor([&] { return returned; });
        [](V2rayDesktopCubit* v) -> QCoro::Task<> { co_await v->disconnect(); }(vpn);
        // A run that stays connected ends the benchmark, because the next connect() would no
        // longer start from a disconnected state and its time would mean something else.
        if (!waitFor([&] { return vpn->state().status == VpnStatus::disconnected; })) {
            std::fprintf(stderr, "the core did not stop\n");
            return 1;
        }

        QProcess bare;
        QElapsedTimer b;
        b.start();
        bare.start(core, {QStringLiteral("run"), QStringLiteral("-c"), QDir(privateFolderOf(program)).filePath(QStringLiteral("config.json")),
                          QStringLiteral("--disable-color")});
        // Returns once the operating system has started the process, so the bare figure holds
        // process creation and none of the client's work.
        bare.waitForStarted();
        bareMs.push_back(b.nsecsElapsed() / 1e6);
        // Ended and reaped within the pass, so that no leftover core competes with the next timed
        // connect.
        bare.kill();
        bare.waitForFinished();
    }
    // Subtracting medians keeps a single slow start from shifting the result: 12.5 ms against 3.0
    // ms gives 9.5 ms, which meets the goal. The verdict is only printed; a missed goal still
    // exits with 0.
    const double overhead = median(connectMs) - median(bareMs);
    std::printf("connect to connected: median %.2f ms (%d runs)\n", median(connectMs), runs);
    std::printf("bare core start:      median %.2f ms\n", median(bareMs));
    std::printf("client overhead:      %.2f ms (goal < 20 ms): %s\n", overhead, overhead < 20 ? "met" : "NOT met");
    return 0;
}
