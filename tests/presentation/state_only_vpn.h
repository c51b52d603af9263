/*
 * Gives tests a VpnCubit that can be handed to widgets and other holders without an engine, a
 * network or stored data behind it. The constructor of StateOnlyVpnCubit calls
 * inertVpnDependencies(), which fills each dependency with a stub or an empty holder, and passes
 * the result to the base class. The commands are then overridden to finish without doing anything,
 * so they never change the state. Reading the state and its change signal stay those of VpnCubit.
 */
#pragma once
// A connection holder whose state the test sets: it connects nowhere, and the collaborators it
// is made with (every one, as the holder requires) answer with nothing and keep nothing.

#include "presentation/bloc/network_error/network_error_cubit.h"
#include "presentation/bloc/server/server_cubit.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/bloc/vpn/vpn_cubit.h"

#include "data/datasource/local/prefs/dns_storage.h"
#include "data/datasource/local/prefs/kill_switch_storage.h"
#include "foundation/core/clock.h"

// Session counters that keep nothing.
struct NoVpnCounters : VpnCounters {
    [[nodiscard]] QCoro::Task<> incrementVpnConnectCount() override { co_return; }
    [[nodiscard]] QCoro::Task<> incrementVpnDisconnectCount() override { co_return; }
    [[nodiscard]] QCoro::Task<> saveStartSessionTime() override { co_return; }
    [[nodiscard]] QCoro::Task<> resetStartSessionTime() override { co_return; }
    // No start time is ever known, even after saveStartSessionTime(), so a session length cannot
    // be worked out from these counters.
    [[nodiscard]] QCoro::Task<std::optional<qint64>> getStartSessionTime() override { co_return std::nullopt; }
};

// Every other port of the holder: no server, no configuration, no subscription, nothing sent.
struct NoVpnSources : VpnServerSource, VpnSubscriptionSource, VpnExceptionsSource, VpnFeedback, VpnPlatform, VpnDeveloperUi,
                      VpnJobObject, HostResolver {
    std::optional<ServerModel> lastSelectedServer() override { return std::nullopt; }
    // An empty text, not an error, is the answer for a configuration; callers see a request that
    // succeeded with no content.
    [[nodiscard]] QCoro::Task<QString> getServerConfig(QString, bool) override { co_return QString(); }
    [[nodiscard]] QCoro::Task<QString> getCachedServerConfig(QString) override { co_return QString(); }
    [[nodiscard]] QCoro::Task<> getAllConfigs() override { co_return; }
    [[nodiscard]] QCoro::Task<std::optional<SubscriptionInfoModel>> getCachedSubscriptionInfo() override { co_return std::nullopt; }
    [[nodiscard]] QCoro::Task<TrafficInfoModel> getTrafficInfo(bool) override { co_return TrafficInfoModel{}; }
    [[nodiscard]] QCoro::Task<QString> getTestConfig(QString) override { co_return QString(); }
    QList<std::shared_ptr<const ExceptionModel>> exceptionList() override { return {}; }
    void sendLogs(const QString&) override {}
    [[nodiscard]] QCoro::Task<QStringList> connectionKinds() override { co_return QStringList(); }
    // Each probe reports failure, so code that asks for reachability sees none.
    [[nodiscard]] QCoro::Task<bool> probe(QString) override { co_return false; }
    void setTrayIcon(const QString&) override {}
    void showMessage(QWidget*, const QString&) override {}
    [[nodiscard]] QCoro::Task<> shareFile(QWidget*, QString, QString) override { co_return; }
    void addProcessToJob(quint32) override {}
    [[nodiscard]] QCoro::Task<QString> firstAddress(QString) override { co_return QString(); }
};

// Every part of the holder, on the ports above and on holders of their own without repositories.
inline VpnDependencies inertVpnDependencies(LogHub& log)
{
    // One object stands in for all eight ports, and the shared pointers below keep it alive as
    // long as any of them is held.
    const auto none = std::make_shared<NoVpnSources>();
    // The clock is taken when the dependencies are built, so a test with a clock of its own has to
    // set it before making the cubit.
    Clock& clock = Clock::current();
    // Designated initializers must follow the order in which VpnDependencies declares its fields,
    // so a new field goes in at its declared place.
    return {.servers = none,
            .subscriptions = none,
            .counters = std::make_shared<NoVpnCounters>(),
            .exceptions = none,
            .feedback = none,
            .serverCubit = makeCubit<ServerCubit>(log, clock, nullptr, nullptr, nullptr),
            .subscriptionInfoCubit = makeCubit<SubscriptionInfoCubit>(log, clock, nullptr, nullptr, nullptr, nullptr, nullptr),
            .networkErrorCubit = makeCubit<NetworkErrorCubit>(log, clock, NetworkErrorCubit::Deps{}),
            .dnsStorage = std::make_shared<DnsStorage>(),
            .killSwitchStorage = std::make_shared<KillSwitchStorage>(),
            .platform = none,
            .developerUi = none,
            .jobObject = none,
            .resolver = none,
            .programFolder = QStringLiteral("unused-program-folder")};
}

class StateOnlyVpnCubit : public VpnCubit {
    Q_OBJECT
public:
    explicit StateOnlyVpnCubit(LogHub& log) : VpnCubit(log, Clock::current(), inertVpnDependencies(log)) {}
    [[nodiscard]] QCoro::Task<> initialize() override { co_return; }
    // Within this class the name hides the connect of QObject, as disconnect does below, so
    // signals have to be hooked up with QObject::connect written out.
    [[nodiscard]] QCoro::Task<> connect(bool) override { co_return; }
    [[nodiscard]] QCoro::Task<> disconnect(bool) override { co_return; }
    // The arguments are dropped: a configuration set here is not kept and cannot be read back.
    [[nodiscard]] QCoro::Task<> setServerConfig(ServerModel, std::optional<ConfigModel>) override { co_return; }
    [[nodiscard]] QCoro::Task<> checkConfig(ConfigModel) override { co_return; }
    [[nodiscard]] QCoro::Task<> imitateConnectionError() override { co_return; }
};
