/*
 * Decides whether a connection may start, fetches the server configuration with a cached fallback,
 * and keeps the session's duration, counters and core log. checkCanConnect is the main path: it
 * ends a running session, runs the network, server and subscription checks together, then has the
 * derived class prepare the configuration through setServerConfig. Results travel as state
 * emissions, popup requests on the shared holders, and a bool for the caller. The coroutines can
 * outlive the holder, so many of them keep a QPointer to it and test that after a wait before
 * touching members. sessionTimer_ is shared by the timer methods, and its being set is what marks
 * a session as being timed.
 */
#include "presentation/bloc/vpn/vpn_cubit.h"

#include "presentation/bloc/network_error/network_error_cubit.h"
#include "presentation/bloc/server/server_cubit.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/bloc/vpn/period_check.h"

#include "data/datasource/local/prefs/dns_storage.h"
#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/core/clock.h"
#include "foundation/core/owner_only.h"
#include "foundation/core/timings.h"
#include "foundation/logging/log_hub.h"

#include <QDir>
#include <QFile>

namespace {
const QString kXrayLogName = QStringLiteral("xray.log");

// Beside the core's configuration in the program folder's owner-only folder, which the engine
// makes before each start: the core creates the file there with that folder's access.
QString coreLogPath(const QString& programFolder) { return QDir(privateFolderOf(programFolder)).filePath(kXrayLogName); }
}

// Returns the same object so that the constructor can check and copy the dependencies in one
// initializer, before any other member relies on them.
const VpnDependencies& VpnDependencies::checked() const
{
    // Smart pointers convert to bool only explicitly, hence the bool(...) around each. The order
    // of the rows decides which part is named: with both the server source and the resolver null,
    // the message speaks of the server source alone.
    const std::pair<bool, const char*> parts[] = {
        {bool(servers), "the server source"},
        {bool(subscriptions), "the subscription source"},
        {bool(counters), "the counters"},
        {bool(exceptions), "the exceptions source"},
        {bool(feedback), "the feedback"},
        {bool(serverCubit), "the server catalogue holder"},
        {bool(subscriptionInfoCubit), "the subscription holder"},
        {bool(networkErrorCubit), "the network error holder"},
        {bool(dnsStorage), "the DNS storage"},
        {bool(killSwitchStorage), "the kill switch storage"},
        {bool(platform), "the platform"},
        {bool(developerUi), "the developer messages"},
        {bool(jobObject), "the job object"},
        {bool(resolver), "the name lookup"},
        {!programFolder.isEmpty(), "the program folder"},
    };
    for (const auto& [given, part] : parts)
        if (!given)
            throw Exception(QStringLiteral("vpn_cubit: %1 is missing").arg(QLatin1String(part)));
    return *this;
}

// The two callbacks given to logSessions_ read deps_ when they are called, not now. They capture
// this, so they must not be called after the holder is gone; deps_ is declared before logSessions_
// and therefore outlives it during destruction.
VpnCubit::VpnCubit(LogHub& log, Clock& clock, VpnDependencies deps)
    : Cubit(VpnState{}), log_(log), clock_(clock), deps_(deps.checked()),
      logSessions_(log, {[this] { return coreLogPath(deps_.programFolder); }, [this](const QString& text) { deps_.feedback->sendLogs(text); }})
{
}

VpnCubit::~VpnCubit() = default;

// The timer ends first so that no tick emits into a closed holder. Unlike stopSessionTimer, this
// leaves the stored session start alone, so startReconnectionSessionTimer can still work out the
// duration from it later.
void VpnCubit::close()
{
    endTimer(sessionTimer_);
    CubitBase::close();
}

// ---- pre-connect checks ---------------------------------------------------------------------

QCoro::Task<bool> VpnCubit::checkCanConnect()
{
    // Becomes null when the holder is destroyed during a wait. Each co_await below is followed by
    // a test of it, because state(), deps_ and log_ would otherwise be read from a dead object.
    QPointer<VpnCubit> self(this);
    try {
        // A new attempt: the flags of the last one no longer apply.
        emit(state().copyWith({.isServerError = false, .isCheckCanConnectError = false, .isTrafficLimitError = false}));
        // A connected holder is being restarted: true marks this disconnect as part of a
        // reconnect, and it is awaited before the new attempt is shown as connecting.
        if (state().status == VpnStatus::connected) {
            co_await disconnect(true);
            if (!self)
                co_return false;
        }
        emit(state().copyWith({.status = VpnStatus::connecting}));

        const std::optional<ServerModel> server = deps_.servers->lastSelectedServer();
        if (!server) {
            log_.debug(QStringLiteral("v2ray_cubit checkCanConnect selectedServer is empty"));
            emit(state().copyWith({.isCheckCanConnectError = true}));
            co_return false;
        }
        const std::optional<SubscriptionInfoModel> subscription = co_await deps_.subscriptions->getCachedSubscriptionInfo();
        if (!self)
            co_return false;
        if (!subscription) {
            log_.debug(QStringLiteral("v2ray_cubit checkCanConnect subscriptionInfo is empty"));
            emit(state().copyWith({.isCheckCanConnectError = true}));
            co_return false;
        }

        auto notificationsAllowed = []() -> QCoro::Task<bool> { co_return true; }; // always on this platform
        // The four checks are awaited together and judged afterwards, so one refusal does not keep
        // another from raising its own popup. With no network and an unavailable server, both are
        // reported in the same attempt.
        const auto [network, available, notifications, period] = co_await whenAll(
            checkHasNetwork(), checkIsServerAvailable(*server), notificationsAllowed(), checkIsPeriodActive(*subscription, *server));
        if (!self)
            co_return false;
        if (!(network && available && notifications && period))
            co_return false;

        // Runs only once every check has passed. It passes its failures on, so an exception from
        // it lands in the catch below and becomes isCheckCanConnectError.
        co_await setServerConfig(*server);
        if (!self)
            co_return false;
        // Must follow setServerConfig, since it logs currentConfig_, the text prepared for this
        // attempt.
        writeConfigLog();
        co_return true;
    } catch (const std::exception& e) {
        // The exception may have come out of a wait during which the holder died; in that case
        // there is nobody to report to and only false is returned.
        if (self) {
            log_.error(QStringLiteral("v2ray_cubit checkCanConnect error: ") + errorText(e));
            emit(state().copyWith({.isCheckCanConnectError = true}));
        }
        co_return false;
    }
}

QCoro::Task<bool> VpnCubit::checkHasNetwork()
{
    co_return co_await deps_.networkErrorCubit->checkHasNetworkAndShowPopup(true);
}

QCoro::Task<bool> VpnCubit::checkIsServerAvailable(ServerModel server)
{
    // The popup request goes to the shared server catalogue holder, while the caller just gets
    // false; no error flag is set for this case.
    if (!server.isAvailable)
        deps_.serverCubit->setUnavailableServerForPopup(server);
    co_return server.isAvailable;
}

QCoro::Task<bool> VpnCubit::checkIsPeriodActive(SubscriptionInfoModel subscription, ServerModel server)
{
    QPointer<VpnCubit> self(this);
    // Three-valued on purpose: true or false is the answer of the traffic lookup, empty means it
    // could not be had. A failed lookup therefore does not refuse the connection by itself;
    // isPeriodActive decides with the unknown.
    std::optional<bool> limitExceeded;
    try {
        const TrafficInfoModel traffic = co_await deps_.subscriptions->getTrafficInfo(server.isWhiteList);
        limitExceeded = traffic.isLimitExceeded;
    } catch (const std::exception& e) {
        if (self)
            log_.debug(QStringLiteral("v2ray_cubit checkIsPeriodActive getTrafficInfo error: ") + errorText(e));
    }
    if (!self)
        co_return false;
    if (isPeriodActive(subscription, server.isWhiteList, limitExceeded))
        co_return true;
    setIsTrafficLimitError();
    log_.error(QStringLiteral("v2ray_cubit checkIsPeriodActive traffic limit reached"));
    deps_.subscriptionInfoCubit->setShouldShowNoSubscriptionPopup(true);
    log_.error(QStringLiteral("v2ray_cubit checkIsPeriodActive no subscription"));
    co_return false;
}

// Picks the source by config. No config asks for the server's location with the best test
// configuration; the entry "default" asks for the same location without it; another name, say
// "abc", fetches the test configuration "abc" and ignores the location.
QCoro::Task<QString> VpnCubit::getServerConfig(ServerModel server, std::optional<ConfigModel> config)
{
    QPointer<VpnCubit> self(this);
    QString text;
    bool failed = false;
    try {
        if (config && config->testName != QStringLiteral("default"))
            text = co_await deps_.subscriptions->getTestConfig(config->testName);
        else
            text = co_await deps_.servers->getServerConfig(server.location, !config.has_value());
        // An empty answer counts as a failure, so it takes the same road to the cached copy as a
        // network error.
        if (text.isEmpty())
            throw Exception(QStringLiteral("Empty config"));
    } catch (const std::exception& e) {
        failed = true;
        if (self)
            log_.debug(QStringLiteral("v2ray_cubit getServerConfig error: ") + errorText(e));
    }
    // The fallback stands outside the handler because C++ does not allow co_await inside a catch
    // block. The cache is looked up by server.name, whereas the fetch uses server.location. The
    // result can still be empty when nothing is cached, and an exception from this call reaches
    // the caller.
    if (failed)
        text = co_await deps_.servers->getCachedServerConfig(server.name);
    co_return text;
}

// ---- white-list probe -----------------------------------------------------------------------

QCoro::Task<> VpnCubit::setShouldSwitchToWhiteListServer()
{
    QPointer<VpnCubit> self(this);
    // Captures this and logs through it, so it may be called only while the holder is known to be
    // alive, as after each self test below.
    const auto fail = [this](const QString& reason) { log_.error(QStringLiteral("vpn_cubit switchToWhiteListServer error: ") + reason); };
    try {
        const std::optional<ServerModel> server = deps_.servers->lastSelectedServer();
        // With no server selected the probe goes on; only a selected white-list server ends it
        // here, as there would be nothing to switch to.
        if (server && server->isWhiteList) {
            fail(QStringLiteral("Whitelist server is already selected"));
            co_return;
        }
        // (co_await stays out of conditional expressions: g++ 12 mishandles their temporaries)
        const QStringList kinds = co_await deps_.platform->connectionKinds();
        if (!self)
            co_return;
        if (kinds.isEmpty()) {
            fail(QStringLiteral("No internet"));
            co_return;
        }
        // The first kind has to be mobile and no VPN may be among them. {"mobile", "wifi"} goes on
        // to the probe; {"wifi", "mobile"} is refused for its first entry, and {"mobile", "vpn"}
        // for the second, though the log line then still names "mobile".
        if (kinds.first() != QStringLiteral("mobile") || kinds.contains(QStringLiteral("vpn"))) {
            fail(QStringLiteral("Connection - ") + kinds.first());
            co_return;
        }
        const bool reached = co_await deps_.platform->probe(deps_.portalUrl);
        if (!self)
            co_return;
        if (!reached) {
            fail(QStringLiteral("No ping ") + deps_.portalUrl);
            co_return;
        }
        // Only raises a request in the state; nothing is switched here. The flag is taken back by
        // resetShouldSwitchToWhiteListServer.
        emit(state().copyWith({.shouldSwitchToWhiteListServer = true}));
        log_.debug(QStringLiteral("vpn_cubit is switching to whitelist server"));
    } catch (const std::exception& e) {
        if (self)
            fail(QStringLiteral("No ping ") + deps_.portalUrl + QStringLiteral(" ") + errorText(e));
    }
}

void VpnCubit::resetShouldSwitchToWhiteListServer() { emit(state().copyWith({.shouldSwitchToWhiteListServer = false})); }
void VpnCubit::setIsServerError(bool value) { emit(state().copyWith({.isServerError = value})); }
void VpnCubit::setIsCheckCanConnectError(bool value) { emit(state().copyWith({.isCheckCanConnectError = value})); }
// Has no way to lower the flag: checkCanConnect clears it at the start of the next attempt.
void VpnCubit::setIsTrafficLimitError() { emit(state().copyWith({.isTrafficLimitError = true})); }
// The running session keeps its duration: raising or clearing the flag is no reason to restart
// the timer shown on the connect button.
void VpnCubit::setNeedReconnect(bool value)
{
    emit(state().copyWith({.shouldReconnect = value, .sessionDuration = state().sessionDuration}));
}

void VpnCubit::setIsTrafficBlocked(bool value)
{
    // The state follows both changes, but only the blocking is logged.
    emit(state().copyWith({.isTrafficBlocked = value}));
    if (value)
        log_.debug(QStringLiteral("killswitch has triggered"));
}

// ---- counters and session timer -------------------------------------------------------------

QCoro::Task<> VpnCubit::incrementVpnConnectCount()
{
    QPointer<VpnCubit> self(this);
    // The count is delayed so that a connection which drops before connectCountCheck has passed is
    // not counted. The status is read after the wait, not before it.
    co_await clock_.sleep(timings().connectCountCheck);
    if (!self || isClosed() || state().status != VpnStatus::connected)
        co_return;
    co_await deps_.counters->incrementVpnConnectCount();
}

QCoro::Task<> VpnCubit::incrementVpnDisconnectCount() { co_await deps_.counters->incrementVpnDisconnectCount(); }

QCoro::Task<> VpnCubit::startSessionTimer(std::optional<VpnState::Duration> duration, bool isRestoring)
{
    // A second call while a timer runs changes nothing, neither the shown duration nor the stored
    // start. An empty duration starts no timer at all.
    if (sessionTimer_ || !duration)
        co_return;
    sessionTimer_ = clock_.every(timings().sessionTick, this, [this] { onSessionTick(); });
    emit(state().copyWith({.sessionDuration = *duration}));
    // A restored session already has its start stored; saving again would move it to now and lose
    // the time that has passed.
    if (!isRestoring)
        co_await deps_.counters->saveStartSessionTime();
}

void VpnCubit::onSessionTick()
{
    // Counts ticks instead of reading the clock, so the display keeps real time only as long as
    // ticks arrive once a second. From 59 s the next tick shows 60 s; with no duration set it
    // shows 1 s.
    const VpnState::Duration shown = state().sessionDuration.value_or(VpnState::Duration::zero());
    emit(state().copyWith({.sessionDuration = shown + std::chrono::seconds(1)}));
}

QCoro::Task<> VpnCubit::stopSessionTimer()
{
    // Without a running timer the stored start is left untouched, so repeated calls do nothing.
    if (!sessionTimer_)
        co_return;
    endTimer(sessionTimer_);
    // Passing no sessionDuration is what takes the duration off the state; setNeedReconnect hands
    // it over explicitly for the opposite reason.
    emit(state().copyWith({}));
    co_await deps_.counters->resetStartSessionTime();
}

QCoro::Task<> VpnCubit::startReconnectionSessionTimer()
{
    if (state().status != VpnStatus::connected)
        co_return;
    QPointer<VpnCubit> self(this);
    const std::optional<qint64> start = co_await deps_.counters->getStartSessionTime();
    if (!self)
        co_return;
    // Both values are in milliseconds. A start of 1000000 with the clock at 1090500 gives 90500, a
    // session shown from 90.5 s. The max keeps the duration at 0 when the system clock was set
    // back behind the stored start.
    const qint64 elapsed = start ? std::max<qint64>(0, clock_.nowMs() - *start) : 0;
    co_await startSessionTimer(VpnState::Duration(elapsed), true);
}

// ---- core log sessions and developer actions ------------------------------------------------

void VpnCubit::writeConfigLog()
{
    if (!isConfigLogging_ || currentConfig_.isEmpty())
        return;
    // Works on a copy, so currentConfig_ keeps its credentials and line breaks for the core.
    // Masking comes before the text reaches the log, and stripping the breaks and tabs makes it a
    // single log line.
    QString text = maskConfigCredentials(currentConfig_);
    text.remove(QLatin1Char('\n')).remove(QLatin1Char('\r')).remove(QLatin1Char('\t'));
    log_.debug(text);
}

// The same path the constructor gives to logSessions_, so the log session, deletion and sharing
// all address one file.
QCoro::Task<QString> VpnCubit::getXrayCoreLogPath() { co_return coreLogPath(deps_.programFolder); }

QCoro::Task<> VpnCubit::startLoggingSession() { co_await logSessions_.startLoggingSession(); }
QCoro::Task<> VpnCubit::stopLoggingSession() { co_await logSessions_.stopLoggingSession(); }

void VpnCubit::showDeveloperMessage(QWidget* context, const QString& text)
{
    if (context)
        deps_.developerUi->showMessage(context, text);
}

// A null context only skips the message; the switch itself is still set.
void VpnCubit::setIsXrayCoreLoggingEnabled(QWidget* context, bool value)
{
    logSessions_.isDebugLogging = value;
    showDeveloperMessage(context, value ? QStringLiteral("Логи включены") : QStringLiteral("Логи отключены"));
}

void VpnCubit::toggleConfigLogging(QWidget* context)
{
    isConfigLogging_ = !isConfigLogging_;
    showDeveloperMessage(context, isConfigLogging_ ? QStringLiteral("Логи конфига включены") : QStringLiteral("Логи конфига отключены"));
}

QCoro::Task<> VpnCubit::deleteXrayCoreLogFile(QWidget* context)
{
    // The screen may be closed during the wait for the path. The pointer then turns null and
    // showDeveloperMessage stays silent, while the deletion still goes ahead.
    QPointer<QWidget> screen(context);
    QString path;
    try {
        path = co_await getXrayCoreLogPath();
    } catch (const std::exception& e) {
        log_.error(QStringLiteral("v2ray_cubit deleteXrayCoreLogFile Ошибка получения пути: ") + errorText(e));
        showDeveloperMessage(screen, QStringLiteral("Ошибка получения пути"));
        co_return;
    }
    try {
        if (!QFile::exists(path)) {
            showDeveloperMessage(screen, QStringLiteral("Файл не найден"));
            co_return;
        }
        QFile file(path);
        // QFile::remove reports failure by its return value, for instance when another process
        // holds the file open on Windows. Throwing sends that through the same handler as other
        // errors, with the system's reason in the log.
        if (!file.remove())
            throw Exception(file.errorString());
        showDeveloperMessage(screen, QStringLiteral("Файл удален"));
    } catch (const std::exception& e) {
        log_.error(QStringLiteral("v2ray_cubit deleteXrayCoreLogFile Неизвестная ошибка при удалении файла: ") + errorText(e));
        showDeveloperMessage(screen, QStringLiteral("Неизвестная ошибка при удалении файла"));
    }
}

QCoro::Task<> VpnCubit::sendXrayCoreLogs(QWidget* context)
{
    QPointer<QWidget> screen(context);
    QString path;
    try {
        path = co_await getXrayCoreLogPath();
    } catch (const std::exception& e) {
        log_.error(QStringLiteral("v2ray_cubit sendLogs Ошибка получения пути: ") + errorText(e));
        showDeveloperMessage(screen, QStringLiteral("Ошибка получения пути: ") + errorText(e));
        co_return;
    }
    bool failed = false;
    QString failure;
    try {
        // Local to this block, so the file is closed again before shareFile is given its path.
        QFile file(path);
        if (!file.exists()) {
            log_.error(QStringLiteral("v2ray_cubit sendLogs Файл не найден: ") + path);
            showDeveloperMessage(screen, QStringLiteral("Файл не найден"));
            co_return;
        }
        if (!file.open(QIODevice::ReadOnly))
            throw Exception(file.errorString());
        // Read to prove the file is readable and to log its size; the text itself is not shared.
        // The size counts UTF-16 units after decoding, not bytes: four Cyrillic letters take 8
        // bytes in the file and count as 4.
        const QString text = QString::fromUtf8(file.readAll());
        log_.debug(QStringLiteral("v2ray_cubit sendLogs Файл логов найден, размер: %1 символов").arg(text.size()));
    } catch (const std::exception& e) {
        failed = true;
        failure = errorText(e);
    }
    if (!failed) {
        try {
            co_await deps_.developerUi->shareFile(screen, path, QStringLiteral("Логи Xray"));
        } catch (const std::exception& e) {
            failed = true;
            failure = errorText(e);
        }
    }
    // Failures of reading and of sharing meet here, so both give the same log entry and message. A
    // missing file has already returned above with a message of its own.
    if (failed) {
        log_.error(QStringLiteral("v2ray_cubit sendLogs Неизвестная ошибка при отправке лога: ") + failure);
        showDeveloperMessage(screen, QStringLiteral("Неизвестная ошибка при отправке лога ") + failure);
    }
}
