#pragma once
// VpnCubit: the one connection holder the home screen, the server list, the menus, the kill-switch
// popup and the speed test connect and disconnect through. This base holds the state and the
// shared logic (pre-connect checks, configuration fetch, core log sessions, counters, session
// timer, white-list probe, developer switches); V2rayDesktopCubit adds the engine and supplies
// initialize, connect, disconnect, setServerConfig, checkConfig and imitateConnectionError.
//
// Every operation runs on the UI thread and reports failures through the state and the log; only
// setServerConfig and checkConfig pass a failure on.

#include "presentation/bloc/vpn/vpn_ports.h"
#include "presentation/bloc/vpn/vpn_state.h"

#include "v2ray_desktop/core_log_sessions.h"
#include "data/tunnel/tunnel_config_rewrite.h"
#include "foundation/state/cubit.h"

#include <QPointer>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class Clock;
class ClockTimer;
class DnsStorage;
class KillSwitchStorage;
class LogHub;
class NetworkErrorCubit;
class ServerCubit;
class SubscriptionInfoCubit;

// What the connection holder works with. Every part is required (checked() when the holder is
// made); only the portal's address has a default.
struct VpnDependencies {
    std::shared_ptr<VpnServerSource> servers;
    std::shared_ptr<VpnSubscriptionSource> subscriptions;
    std::shared_ptr<VpnCounters> counters;
    std::shared_ptr<VpnExceptionsSource> exceptions;
    std::shared_ptr<VpnFeedback> feedback;
    // The shared holders the screens show: the needs-a-plan popup request and the
    // subscription-ended popup request go to them.
    std::shared_ptr<ServerCubit> serverCubit;
    std::shared_ptr<SubscriptionInfoCubit> subscriptionInfoCubit;
    std::shared_ptr<NetworkErrorCubit> networkErrorCubit;
    std::shared_ptr<DnsStorage> dnsStorage;
    std::shared_ptr<KillSwitchStorage> killSwitchStorage;
    std::shared_ptr<VpnPlatform> platform;
    std::shared_ptr<VpnDeveloperUi> developerUi;
    std::shared_ptr<VpnJobObject> jobObject;
    std::shared_ptr<HostResolver> resolver; // the names of a chosen DNS server
    QString programFolder;
    QString portalUrl = QStringLiteral("https://www.gosuslugi.ru/");

    // Throws Exception naming the first part that is missing (a null collaborator or an empty
    // program folder: the core's files lie in it).
    const VpnDependencies& checked() const;
};

class VpnCubit : public Cubit<VpnState> {
    Q_OBJECT
public:
    ~VpnCubit() override;

    [[nodiscard]] virtual QCoro::Task<> initialize() = 0;
    [[nodiscard]] virtual QCoro::Task<> connect(bool isSwitchToWhiteList = false) = 0;
    [[nodiscard]] virtual QCoro::Task<> disconnect(bool isReconnect = false) = 0;
    [[nodiscard]] virtual QCoro::Task<> setServerConfig(ServerModel server, std::optional<ConfigModel> config = std::nullopt) = 0;
    [[nodiscard]] virtual QCoro::Task<> checkConfig(ConfigModel config) = 0;
    [[nodiscard]] virtual QCoro::Task<> imitateConnectionError() = 0;

    [[nodiscard]] QCoro::Task<bool> checkCanConnect();
    [[nodiscard]] QCoro::Task<bool> checkHasNetwork();
    [[nodiscard]] QCoro::Task<bool> checkIsServerAvailable(ServerModel server);
    [[nodiscard]] QCoro::Task<bool> checkIsPeriodActive(SubscriptionInfoModel subscription, ServerModel server);
    [[nodiscard]] QCoro::Task<QString> getServerConfig(ServerModel server, std::optional<ConfigModel> config);

    [[nodiscard]] QCoro::Task<> setShouldSwitchToWhiteListServer();
    void resetShouldSwitchToWhiteListServer();
    void setIsServerError(bool value);
    void setIsCheckCanConnectError(bool value);
    void setIsTrafficLimitError();
    void setIsTrafficBlocked(bool value);
    void setNeedReconnect(bool value);

    [[nodiscard]] QCoro::Task<> incrementVpnConnectCount();
    [[nodiscard]] QCoro::Task<> incrementVpnDisconnectCount();

    [[nodiscard]] QCoro::Task<> startSessionTimer(std::optional<VpnState::Duration> duration, bool isRestoring = false);
    [[nodiscard]] QCoro::Task<> stopSessionTimer();
    [[nodiscard]] QCoro::Task<> startReconnectionSessionTimer();
    // One tick of the session timer.
    void onSessionTick();
    bool isSessionTimerRunning() const { return sessionTimer_ != nullptr; }

    // Core log sessions and the developer switches.
    void writeConfigLog();
    [[nodiscard]] QCoro::Task<QString> getXrayCoreLogPath();
    [[nodiscard]] QCoro::Task<> startLoggingSession();
    [[nodiscard]] QCoro::Task<> stopLoggingSession();
    void setIsXrayCoreLoggingEnabled(QWidget* context, bool value);
    void toggleConfigLogging(QWidget* context);
    [[nodiscard]] QCoro::Task<> deleteXrayCoreLogFile(QWidget* context);
    [[nodiscard]] QCoro::Task<> sendXrayCoreLogs(QWidget* context);
    bool isXrayCoreLoggingEnabled() const { return logSessions_.isDebugLogging; }
    bool isConfigLoggingEnabled() const { return isConfigLogging_; }
    bool isLoggingSessionOpen() const { return logSessions_.isOpen(); }

    // The configuration text last prepared for the core.
    const QString& currentConfig() const { return currentConfig_; }

    // Cancels the session timer and closes the holder.
    void close();

protected:
    VpnCubit(LogHub& log, Clock& clock, VpnDependencies deps);

    void showDeveloperMessage(QWidget* context, const QString& text);

    LogHub& log_;
    Clock& clock_; // the waits between steps, the session timer, the session start
    VpnDependencies deps_;
    QString currentConfig_;
    bool isConfigLogging_ = false;
    CoreLogSessions logSessions_;

private:
    ClockTimer* sessionTimer_ = nullptr;
};
