/*
 * Drives the V2rayDesktop engine and turns its reports into the holder's status. setServerConfig()
 * builds currentConfig_, which connect() and checkConfig() pass to the engine. The connected
 * status does not come from connect() itself: the engine reports a pid to onStatus(), which goes
 * through _setStatus(), as errors and failed operations do. reconnect_ marks a stop whose end must
 * not show, userStop_ a stop that was asked for. A QPointer to the holder is rechecked after
 * waiting, since the holder may be gone by then.
 */
#include "presentation/bloc/vpn/v2ray_desktop_cubit.h"

#include "data/datasource/local/prefs/dns_storage.h"
#include "data/datasource/local/prefs/kill_switch_storage.h"
#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/core/clock.h"
#include "foundation/core/timings.h"
#include "foundation/logging/log_hub.h"

namespace {
QString boolText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
}

V2rayDesktopCubit::V2rayDesktopCubit(LogHub& log, Clock& clock, VpnDependencies deps, V2rayDesktop::Ports enginePorts,
                                     AfterFirstFrame afterFirstFrame)
    : VpnCubit(log, clock, std::move(deps)), enginePorts_(std::move(enginePorts)), afterFirstFrame_(std::move(afterFirstFrame))
{
}

V2rayDesktopCubit::~V2rayDesktopCubit() = default;

std::shared_ptr<VpnCubit> V2rayDesktopCubit::create(LogHub& log, Clock& clock, VpnDependencies deps,
                                                    V2rayDesktop::Ports enginePorts, AfterFirstFrame afterFirstFrame)
{
    // A copy of the servers pointer is taken before deps is moved away; the loading task holds it
    // and so does not need the holder.
    auto servers = deps.checked().servers;
    spawn([servers] { return servers->getAllConfigs(); }, QStringLiteral("v2ray_cubit getAllConfigs"));
    return makeCubit<V2rayDesktopCubit>(log, clock, std::move(deps), std::move(enginePorts), std::move(afterFirstFrame));
}

// Built on first use and kept, so callers need no setup step. The callbacks capture a bare this,
// which relies on the holder owning the engine.
V2rayDesktop& V2rayDesktopCubit::engine()
{
    if (!v2rayDesktop_) {
        V2rayDesktop::Callbacks callbacks{
            [this](std::optional<qint64> pid) { onStatus(pid); },
            [this](const QString& text) { log_.debug(QStringLiteral("logListener: ") + text); },
            [this](const QString& text) { onError(text); },
            [this](bool blocked) { onKillSwitch(blocked); },
        };
        v2rayDesktop_ = std::make_unique<V2rayDesktop>(callbacks, deps_.programFolder, enginePorts_);
    }
    return *v2rayDesktop_;
}

// ---- engine callbacks -----------------------------------------------------------------------

void V2rayDesktopCubit::onStatus(std::optional<qint64> pid)
{
    if (isClosed())
        return;
    // A pid reports a running core, an empty value its end. While reconnect_ is set, the end
    // belongs to a restart and must not show as a disconnection.
    if (pid) {
        _setStatus(true);
        deps_.jobObject->addProcessToJob(quint32(*pid));
    } else if (!reconnect_) {
        _setStatus(false);
    }
    // Swallows one end only. In a restart the old core's end clears the flag, the new core's pid
    // sets the connected status, and a later end is shown again.
    reconnect_ = false;
}

void V2rayDesktopCubit::onError(const QString& text)
{
    if (isClosed())
        return;
    // Cleared first, so the core's end after an error is not taken for part of a restart. That end
    // then finds the status disconnected already and changes nothing.
    reconnect_ = false;
    _setStatus(false, QStringLiteral("errorListener: ") + text);
    log_.error(text);
}

void V2rayDesktopCubit::onKillSwitch(bool blocked)
{
    if (isClosed())
        return;
    setIsTrafficBlocked(blocked);
    log_.debug(QStringLiteral("killSwitchListener: traffic blocked ") + boolText(blocked));
}

void V2rayDesktopCubit::_setStatus(bool connected, std::optional<QString> error)
{
    setNeedReconnect(false);
    if (connected)
        _onConnected();
    else
        _onDisconnected(std::move(error));
}

void V2rayDesktopCubit::_onConnected()
{
    // Cleared even when already connected; a stale stop request would make a later crash look
    // intended.
    userStop_ = false;
    if (state().status == VpnStatus::connected)
        return;
    emit(state().copyWith({.status = VpnStatus::connected}));
    QPointer<V2rayDesktopCubit> self(this);
    spawn([self]() -> QCoro::Task<> {
        if (self)
            co_await self->incrementVpnConnectCount();
    }, QStringLiteral("v2ray_cubit incrementVpnConnectCount"));
    deps_.platform->setTrayIcon(kConnectedIcon);
}

void V2rayDesktopCubit::_onDisconnected(std::optional<QString> error)
{
    // The first report wins: after an error, the core's own end neither counts a second disconnect
    // nor replaces the error text.
    if (state().status == VpnStatus::disconnected)
        return;
    // Computed before userStop_ is reset and the new status is emitted, as both would change the
    // answer. A connected core that ends by itself gives true; an end after disconnect() or during
    // connecting gives false.
    const bool unexpected = state().status == VpnStatus::connected && !userStop_;
    userStop_ = false;
    emit(state().copyWith({.status = VpnStatus::disconnected, .errorMessage = error, .endedUnexpectedly = unexpected}));
    QPointer<V2rayDesktopCubit> self(this);
    spawn([self]() -> QCoro::Task<> {
        if (self)
            co_await self->incrementVpnDisconnectCount();
    }, QStringLiteral("v2ray_cubit incrementVpnDisconnectCount"));
    spawn([self]() -> QCoro::Task<> {
        if (self)
            co_await self->stopLoggingSession();
    }, QStringLiteral("v2ray_cubit stopLoggingSession"));
    if (error)
        setIsServerError(true);
    deps_.platform->setTrayIcon(kDisconnectedIcon);
}

// ---- operations -----------------------------------------------------------------------------

QCoro::Task<> V2rayDesktopCubit::initialize()
{
    QPointer<V2rayDesktopCubit> self(this);
    co_await engine().removeInterfaces();
    if (!self)
        co_return;
    co_await engine().checkKillSwitchLeftover();
    if (!self)
        co_return;
    try {
        if (!afterFirstFrame_)
            throw Exception(QStringLiteral("no first-frame callback"));
        // The clock outlives the holder, which may be gone by the time the frame is drawn.
        afterFirstFrame_([self, &clock = clock_] {
            spawn([self, &clock]() -> QCoro::Task<> {
                co_await clock.sleep(timings().reattachAfterFirstFrame);
                if (!self || self->isClosed())
                    co_return;
                const bool isConnected = co_await self->engine().checkIsXRayConnected();
                if (!self || self->isClosed())
                    co_return;
                // Settles the startup status either way. A core found running goes through
                // _onConnected() and so raises the connect count too.
                self->_setStatus(isConnected);
                self->log_.debug(QStringLiteral("v2ray_cubit initialize() isVPNConnected = ") + boolText(isConnected));
            }, QStringLiteral("v2ray_cubit initialize"));
        });
    } catch (const std::exception& e) {
        log_.error(QStringLiteral("v2ray_cubit _initialize error: ") + errorText(e));
        _setStatus(false, QStringLiteral("Error initializing: ") + errorText(e));
    }
}

QCoro::Task<> V2rayDesktopCubit::connect(bool isSwitchToWhiteList)
{
    QPointer<V2rayDesktopCubit> self(this);
    // Also a block armed half-way, which shows nothing.
    if (state().isTrafficBlocked || engine().isKillSwitchArmed()) {
        co_await engine().resetKillSwitch();
        if (!self)
            co_return;
    }
    std::optional<QString> failure;
    try {
        // A failed lift reports an error, which ends the connection on screen while its core still
        // runs: that core is ended the way a restart ends it, so that no old core stays behind.
        if (state().status != VpnStatus::connected && (engine().holdsCore() || engine().isRestored())) {
            // Lets onStatus() swallow the end of the old core, which would otherwise be shown as
            // the end of this attempt.
            reconnect_ = true;
            userStop_ = true;
            co_await engine().stopV2Ray();
            if (!self)
                co_return;
        }
        const bool isRestart = state().status == VpnStatus::connected;
        const bool canConnect = co_await checkCanConnect();
        if (!self)
            co_return;
        if (!canConnect) {
            // After a restart the old core is gone and its end was swallowed: this is the end of
            // that connection (tray, counter, end marker), not only of the attempt.
            if (isRestart)
                _onDisconnected(std::nullopt);
            else
                emit(state().copyWith({.status = VpnStatus::disconnected, .endedUnexpectedly = false}));
            co_return;
        }
        const bool isKillSwitchEnabled = co_await deps_.killSwitchStorage->getKillSwitchValue();
        if (!self)
            co_return;
        co_await engine().startV2Ray(currentConfig_, isKillSwitchEnabled);
        if (!self)
            co_return;
        spawn([self, isSwitchToWhiteList]() -> QCoro::Task<> {
            if (self)
                co_await self->_checkConnectionStatusDelayed(isSwitchToWhiteList);
        }, QStringLiteral("v2ray_cubit _checkConnectionStatusDelayed"));
    } catch (const std::exception& e) {
        failure = errorText(e);
    }
    if (failure && self) {
        _setStatus(false, QStringLiteral("Error connecting: ") + *failure);
        log_.error(QStringLiteral("v2ray_cubit connect error: ") + *failure);
    }
}

QCoro::Task<> V2rayDesktopCubit::_checkConnectionStatusDelayed(bool isSwitchToWhiteList)
{
    QPointer<V2rayDesktopCubit> self(this);
    co_await clock_.sleep(timings().statusCheckAfterStart);
    if (!self || isClosed() || state().status == VpnStatus::connected)
        co_return;
    // A timeout on an ordinary attempt asks for the white-list server; on the attempt that is
    // already that switch it ends the connection, so the switch is not requested again and again.
    if (isSwitchToWhiteList) {
        // disconnect() returns at once on a disconnected status, so it is spawned before
        // _setStatus() sets that status.
        spawn([self]() -> QCoro::Task<> {
            if (self)
                co_await self->disconnect();
        }, QStringLiteral("v2ray_cubit disconnect"));
        _setStatus(false, QStringLiteral("CONNECTION TIMEOUT"));
    } else {
        co_await setShouldSwitchToWhiteListServer();
    }
}

QCoro::Task<> V2rayDesktopCubit::disconnect(bool isReconnect)
{
    if (state().status == VpnStatus::disconnected)
        co_return;
    QPointer<V2rayDesktopCubit> self(this);
    // Both flags are set before the stop, because the core's end may reach onStatus() while
    // stopV2Ray() is still awaited.
    reconnect_ = isReconnect;
    userStop_ = true;
    std::optional<QString> failure;
    try {
        if (isReconnect) {
            emit(state().copyWith({.status = VpnStatus::connecting}));
            co_await clock_.sleep(timings().restartPause);
            if (!self)
                co_return;
        }
        // On success the status is not set here: for a plain disconnect it changes when the engine
        // reports the end to onStatus().
        co_await engine().stopV2Ray();
    } catch (const std::exception& e) {
        failure = errorText(e);
    }
    if (failure && self) {
        log_.error(QStringLiteral("v2ray_cubit disconnect error: ") + *failure);
        _setStatus(false, QStringLiteral("Disconnecting error: ") + *failure);
    }
}

QCoro::Task<> V2rayDesktopCubit::setServerConfig(ServerModel server, std::optional<ConfigModel> config)
{
    QPointer<V2rayDesktopCubit> self(this);
    try {
        const QString text = co_await getServerConfig(server, config);
        TunnelConfig json = decodeTunnelConfig(text);
        QStringList dropped;
        // No config given means a normal connection: DNS, app routing rules and a logging session
        // are added. A given config is a test, whose rewrite receives only the log path and the
        // debug flag.
        if (!config) {
            ConfigRewrite rewrite;
            rewrite.logOutput = co_await getXrayCoreLogPath();
            rewrite.isDebugLogging = logSessions_.isDebugLogging;
            if (const std::optional<DnsInfoModel> dns = co_await deps_.dnsStorage->getDnsValue())
                rewrite.dnsServers = co_await dnsServerEntries(*dns, *deps_.resolver);
            rewrite.appRules = appRoutingRules(deps_.exceptions->exceptionList());
            dropped = applyConfigRewrite(json, rewrite);
            // Started only once the rewrite has succeeded, so a config that fails to decode opens
            // no session.
            co_await startLoggingSession();
        } else {
            const QString logPath = co_await getXrayCoreLogPath();
            dropped = applyTestConfigRewrite(json, logPath, logSessions_.isDebugLogging);
        }
        // Only the names: the sections themselves stay out of the log as out of the core.
        if (!dropped.isEmpty() && self)
            log_.warning(QStringLiteral("v2ray_cubit _setServerConfig dropped sections: ") + dropped.join(QStringLiteral(", ")));
        // Assigned last, so a failure above leaves the previous config untouched.
        if (self)
            currentConfig_ = encodeTunnelConfig(json);
    } catch (const std::exception& e) {
        if (self)
            log_.error(QStringLiteral("v2ray_cubit _setServerConfig error: ") + errorText(e));
        // Passed on so that checkConfig() does not go on to start the engine with an older config.
        throw;
    }
}

QCoro::Task<> V2rayDesktopCubit::checkConfig(ConfigModel config)
{
    const std::optional<ServerModel> server = deps_.servers->lastSelectedServer();
    if (!server)
        throw Exception(QStringLiteral("v2ray_cubit checkConfig - selectedServer is empty"));
    QPointer<V2rayDesktopCubit> self(this);
    co_await setServerConfig(*server, config);
    if (!self)
        co_return;
    // A test run: the kill switch is passed as off whatever the stored setting, and neither
    // checkCanConnect() nor the delayed status check takes part.
    co_await engine().startV2Ray(currentConfig_, false);
}

QCoro::Task<> V2rayDesktopCubit::imitateConnectionError()
{
    engine().imitateConnectionError();
    // Makes this a coroutine, so a finished task is returned although nothing is awaited.
    co_return;
}
