#pragma once
// Holders for the home parts' tests: real holders without repositories, whose states a test sets
// with emit(), a connection holder that connects nowhere, and recording ports for what the
// parts call.

#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/bloc/dns/dns_cubit.h"
#include "presentation/bloc/network_error/network_error_cubit.h"
#include "presentation/bloc/server/server_cubit.h"
#include "presentation/bloc/speedtest/speedtest_cubit.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/bloc/update_app/update_app_cubit.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "presentation/screens/home/home_holders.h"
#include "presentation/screens/home/widgets/connect_button_controller.h"
#include "presentation/screens/home/widgets/server_list/server_list_tile.h"
#include "foundation/core/clock.h"

#include "log_capture.h"

#include <QObject>
#include <QStringList>
#include <qcoro/qcorosignal.h>

// Session counters that keep nothing.
struct NoVpnCounters : VpnCounters {
    [[nodiscard]] QCoro::Task<> incrementVpnConnectCount() override { co_return; }
    [[nodiscard]] QCoro::Task<> incrementVpnDisconnectCount() override { co_return; }
    [[nodiscard]] QCoro::Task<> saveStartSessionTime() override { co_return; }
    [[nodiscard]] QCoro::Task<> resetStartSessionTime() override { co_return; }
    [[nodiscard]] QCoro::Task<std::optional<qint64>> getStartSessionTime() override { co_return std::nullopt; }
};

// A connection holder whose state the test sets; it connects nowhere, and its session timer
// saves nothing.
class StateOnlyVpnCubit : public VpnCubit {
    Q_OBJECT
public:
    explicit StateOnlyVpnCubit(LogHub& log) : VpnCubit(log, Clock::current(), VpnDependencies{.counters = std::make_shared<NoVpnCounters>()}) {}
    [[nodiscard]] QCoro::Task<> initialize() override { co_return; }
    [[nodiscard]] QCoro::Task<> connect(bool) override { co_return; }
    [[nodiscard]] QCoro::Task<> disconnect(bool) override { co_return; }
    [[nodiscard]] QCoro::Task<> setServerConfig(ServerModel, std::optional<ConfigModel>) override { co_return; }
    [[nodiscard]] QCoro::Task<> checkConfig(ConfigModel) override { co_return; }
    [[nodiscard]] QCoro::Task<> imitateConnectionError() override { co_return; }
};

// An update holder whose state the test sets; it updates and opens nothing.
class StateOnlyUpdateCubit : public UpdateAppCubit {
    Q_OBJECT
public:
    explicit StateOnlyUpdateCubit(LogHub& log) : UpdateAppCubit(log, nullptr, [](QString) -> QCoro::Task<> { co_return; }) {}
    [[nodiscard]] QCoro::Task<> initUpdate() override { co_return; }
};

// Records every call of the connect button; getServers waits for release() while `hold` is set.
class RecordingButtonPort : public QObject, public ConnectButtonPort {
    Q_OBJECT
public:
    QStringList calls;
    bool hold = false;
    bool focused = true;
    bool checkRunning = false;

    void checkHasNetworkAndShowPopup() override { calls << QStringLiteral("checkHasNetworkAndShowPopup"); }
    [[nodiscard]] QCoro::Task<> getServers() override
    {
        calls << QStringLiteral("getServers");
        if (hold)
            co_await qCoro(this, &RecordingButtonPort::released);
    }
    [[nodiscard]] QCoro::Task<> connect() override { return record(QStringLiteral("connect")); }
    [[nodiscard]] QCoro::Task<> initTrafficInfo() override { return record(QStringLiteral("initTrafficInfo")); }
    [[nodiscard]] QCoro::Task<> initializeActualSubscriptionInfo() override { return record(QStringLiteral("initializeActualSubscriptionInfo")); }
    [[nodiscard]] QCoro::Task<> loadDevices() override { return record(QStringLiteral("loadDevices")); }
    [[nodiscard]] QCoro::Task<> incrementVpnDisconnectCount() override { return record(QStringLiteral("incrementVpnDisconnectCount")); }
    void setIsTrafficBlocked(bool value) override { calls << QStringLiteral("setIsTrafficBlocked ") + (value ? "true" : "false"); }
    [[nodiscard]] QCoro::Task<> disconnect() override { return record(QStringLiteral("disconnect")); }
    [[nodiscard]] QCoro::Task<> startSessionTimer() override { return record(QStringLiteral("startSessionTimer")); }
    [[nodiscard]] QCoro::Task<> stopSessionTimer() override { return record(QStringLiteral("stopSessionTimer")); }
    [[nodiscard]] QCoro::Task<> startReconnectionSessionTimer() override { return record(QStringLiteral("startReconnectionSessionTimer")); }
    bool isCheckRunning() const override { return checkRunning; }
    bool isWindowFocused() const override { return focused; }
    void showNotification(const QString& title, const QString& body) override
    {
        calls << QStringLiteral("showNotification ") + title + QStringLiteral(" | ") + body;
    }
    void release() { Q_EMIT released(); }

Q_SIGNALS:
    void released();

private:
    [[nodiscard]] QCoro::Task<> record(QString call)
    {
        calls << call;
        co_return;
    }
};

class RecordingTilePort : public ServerTilePort {
public:
    QStringList calls;
    [[nodiscard]] QCoro::Task<> getServers() override { return record(QStringLiteral("getServers")); }
    void resetSearch() override { calls << QStringLiteral("resetSearch"); }
    [[nodiscard]] QCoro::Task<> selectQuickConnect() override { return record(QStringLiteral("selectQuickConnect")); }
    [[nodiscard]] QCoro::Task<> selectServer(ServerModel server) override { return record(QStringLiteral("selectServer ") + server.name); }
    [[nodiscard]] QCoro::Task<> connect() override { return record(QStringLiteral("connect")); }
    void setUnavailableServerForPopup(const ServerModel& server) override
    {
        calls << QStringLiteral("setUnavailableServerForPopup ") + server.name;
    }

private:
    [[nodiscard]] QCoro::Task<> record(QString call)
    {
        calls << call;
        co_return;
    }
};

// The holders of the home parts, built without repositories.
struct HomeFakes {
    LogCapture logs;
    std::shared_ptr<StateOnlyVpnCubit> vpn = makeCubit<StateOnlyVpnCubit>(logs.log);
    std::shared_ptr<ServerCubit> servers = makeCubit<ServerCubit>(logs.log, Clock::current(), nullptr, nullptr, nullptr);
    std::shared_ptr<NetworkErrorCubit> networkError = makeCubit<NetworkErrorCubit>(logs.log, NetworkErrorCubit::Deps{});
    std::shared_ptr<SubscriptionInfoCubit> subscription =
        makeCubit<SubscriptionInfoCubit>(logs.log, Clock::current(), nullptr, nullptr, nullptr, nullptr, nullptr);
    std::shared_ptr<AdaptiveScreenCubit> panes = makeCubit<AdaptiveScreenCubit>(&logs.log);
    std::shared_ptr<AuthCubit> auth = makeCubit<AuthCubit>(logs.log, Clock::current(), nullptr, nullptr);
    std::shared_ptr<StateOnlyUpdateCubit> update = makeCubit<StateOnlyUpdateCubit>(logs.log);

    HomeHolders holders() const
    {
        return {.vpn = vpn, .servers = servers, .networkError = networkError, .subscription = subscription,
                .panes = panes, .auth = auth, .update = update};
    }

    void setStatus(VpnStatus status) { vpn->emit(vpn->state().copyWith({.status = status})); }
    void setServers(QList<ServerModel> list, QList<ServerModel> filtered)
    {
        servers->emit(servers->state().copyWith({.status = ServerStatus::loaded, .servers = list, .filteredServers = filtered}));
    }
    void setShouldUpdateData(bool value)
    {
        networkError->emit(networkError->state().copyWith({.shouldUpdateData = value}));
    }
};

inline ServerModel server(const QString& name, qint64 speed = 100, PlanCallbackType type = PlanCallbackType::simple,
                          bool available = true, bool whiteList = false)
{
    ServerModel s;
    s.name = name;
    s.location = name.toLower();
    s.speed = speed;
    s.type = type;
    s.isAvailable = available;
    s.isWhiteList = whiteList;
    return s;
}
