/*
 * Turns button presses and changes of the connection, traffic and DNS states into port calls. Free
 * rule functions such as pressAction and dnsChangeNeedsReconnect make the decisions, and the
 * asynchronous work they select is started detached through run(), so no handler waits for it. The
 * chains of several steps can outlive the controller while suspended, so they check a QPointer to
 * it before going on.
 */
#include "presentation/screens/home/widgets/connect_button_controller.h"

#include "core/config/texts/app_localizations.h"
#include "foundation/core/async.h"

#include <QPointer>

ConnectButtonController::ConnectButtonController(ConnectButtonPort& port, Clock& clock, QObject* parent)
    : QObject(parent), port_(port), debounce_(clock)
{
}

void ConnectButtonController::run(QCoro::Task<> task, const QString& where)
{
    runDetached(std::move(task), QStringLiteral("button_connect_vpn ") + where);
}

void ConnectButtonController::press(const ConnectButtonInputs& inputs)
{
    if (!connectButtonLook(inputs, AppLocalizations::of()).enabled)
        return;
    switch (pressAction(inputs.shouldUpdateData, inputs.status)) {
    case PressAction::reload:
        // A QCoro task starts running at once, so reload() has set reloading_ before this press
        // returns and a quick second press already sees it.
        if (!reloading_)
            run(reload(), QStringLiteral("_getMainDataAndRestoreVpn"));
        return;
    case PressAction::nothing:
        return;
    case PressAction::disconnect:
        run(disconnectByUser(), QStringLiteral("_onDisconnect"));
        return;
    case PressAction::connect:
        // The port's connect() is called inside the lambda, so no task exists until the debouncer
        // runs it.
        debounce_.call([this] { run(port_.connect(), QStringLiteral("_onConnect")); });
        return;
    }
}

QCoro::Task<> ConnectButtonController::reload()
{
    QPointer<ConnectButtonController> self(this);
    reloading_ = true;
    // Resets the flag on every way out, including an early co_return or an exception from an
    // awaited step; otherwise one failed getServers would block all later reloads. The QPointer
    // prevents a write into a destroyed controller.
    struct Clear {
        QPointer<ConnectButtonController> self;
        ~Clear()
        {
            if (self)
                self->reloading_ = false;
        }
    } clear{self};
    port_.checkHasNetworkAndShowPopup();
    ConnectButtonPort* port = &port_;
    co_await port->getServers();
    if (!self)
        co_return;
    co_await port->connect();
    if (!self)
        co_return;
    co_await port->initTrafficInfo();
    if (!self)
        co_return;
    co_await port->initializeActualSubscriptionInfo();
    if (!self)
        co_return;
    co_await port->loadDevices();
}

QCoro::Task<> ConnectButtonController::disconnectByUser()
{
    QPointer<ConnectButtonController> self(this);
    ConnectButtonPort* port = &port_;
    co_await port->incrementVpnDisconnectCount();
    if (!self)
        co_return;
    port->setIsTrafficBlocked(false);
    co_await port->disconnect();
}

void ConnectButtonController::onFirstFrame() { run(port_.startReconnectionSessionTimer(), QStringLiteral("startReconnectionSessionTimer")); }

void ConnectButtonController::onVpnChanged(const VpnState& previous, const VpnState& next)
{
    // Other fields of the state may change while the status stays the same; without this return a
    // connected-to-connected update would restart the session timer from zero.
    if (previous.status == next.status)
        return;
    if (next.status == VpnStatus::connected) {
        port_.setIsTrafficBlocked(false);
        run(port_.startSessionTimer(), QStringLiteral("startSessionTimer"));
    } else {
        run(port_.stopSessionTimer(), QStringLiteral("stopSessionTimer"));
    }
    if (shouldNotifyConnectionLost(previous, next, port_.isCheckRunning(), port_.isWindowFocused())) {
        const AppLocalizations& texts = AppLocalizations::of();
        port_.showNotification(texts.vpn_connection_lost(), texts.vpn_connection_lost_unencrypted_description());
    }
}

void ConnectButtonController::onTrafficChanged(const std::optional<TrafficInfoModel>& previous,
                                               const std::optional<TrafficInfoModel>& next, VpnStatus status)
{
    // Goes straight to the port, so unlike disconnectByUser() this neither raises the disconnect
    // count nor clears the traffic block.
    if (trafficLimitReached(previous, next, status))
        run(port_.disconnect(), QStringLiteral("trafficLimitListener"));
}

void ConnectButtonController::onDnsChanged(const std::optional<DnsInfoModel>& previous, const std::optional<DnsInfoModel>& next,
                                           VpnStatus status)
{
    // Bypasses the debouncer and makes no disconnect call first; connect() alone is asked to bring
    // the new resolver into use.
    if (dnsChangeNeedsReconnect(previous, next, status))
        run(port_.connect(), QStringLiteral("dnsListener"));
}
