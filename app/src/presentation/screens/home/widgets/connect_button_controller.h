#pragma once
// What the connect button does, apart from drawing: its press rules with the 2 s debouncer and
// the reload chain, and its reactions to the connection, traffic and DNS states. The button owns
// one for its whole life; everything reaches the holders through the port.
//
// press(): only while the button is enabled (see connectButtonLook). Reload: the network check
// is started, then getServers, connect, initTrafficInfo, initializeActualSubscriptionInfo and
// loadDevices run in turn, each only while the controller lives; a press while a reload runs
// does nothing. Disconnect: incrementVpnDisconnectCount (awaited), setIsTrafficBlocked(false),
// disconnect (awaited). Connect: through the debouncer.

#include "presentation/screens/home/home_rules.h"

#include "core/utils/input/debounce_service.h"

#include <QObject>
#include <qcoro/qcorotask.h>

class Clock;

class ConnectButtonPort {
public:
    virtual ~ConnectButtonPort() = default;
    virtual void checkHasNetworkAndShowPopup() = 0; // started, not awaited
    [[nodiscard]] virtual QCoro::Task<> getServers() = 0;
    [[nodiscard]] virtual QCoro::Task<> connect() = 0;
    [[nodiscard]] virtual QCoro::Task<> initTrafficInfo() = 0;
    [[nodiscard]] virtual QCoro::Task<> initializeActualSubscriptionInfo() = 0;
    [[nodiscard]] virtual QCoro::Task<> loadDevices() = 0;
    [[nodiscard]] virtual QCoro::Task<> incrementVpnDisconnectCount() = 0;
    virtual void setIsTrafficBlocked(bool value) = 0;
    [[nodiscard]] virtual QCoro::Task<> disconnect() = 0;
    [[nodiscard]] virtual QCoro::Task<> startSessionTimer() = 0; // from zero
    [[nodiscard]] virtual QCoro::Task<> stopSessionTimer() = 0;
    [[nodiscard]] virtual QCoro::Task<> startReconnectionSessionTimer() = 0;
    virtual bool isCheckRunning() const = 0; // a speed test or a configuration check (home_holder_port.h)
    virtual bool isWindowFocused() const = 0;
    virtual void showNotification(const QString& title, const QString& body) = 0;
};

class ConnectButtonController : public QObject {
public:
    ConnectButtonController(ConnectButtonPort& port, Clock& clock, QObject* parent = nullptr);

    void press(const ConnectButtonInputs& inputs);
    bool isReloading() const { return reloading_; }

    // After the button's first frame.
    void onFirstFrame();
    void onVpnChanged(const VpnState& previous, const VpnState& next);
    void onTrafficChanged(const std::optional<TrafficInfoModel>& previous, const std::optional<TrafficInfoModel>& next,
                          VpnStatus status);
    void onDnsChanged(const std::optional<DnsInfoModel>& previous, const std::optional<DnsInfoModel>& next, VpnStatus status);

private:
    [[nodiscard]] QCoro::Task<> reload();
    [[nodiscard]] QCoro::Task<> disconnectByUser();
    void run(QCoro::Task<> task, const QString& where);

    ConnectButtonPort& port_;
    DebounceService debounce_;
    bool reloading_ = false;
};
