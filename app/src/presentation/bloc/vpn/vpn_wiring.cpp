/*
 * Bridges the repositories and platform services to the port interfaces that the connection
 * controller works with. Each adapter sits in the anonymous namespace, owns a share of its service
 * and forwards calls to it, so callers see just the port types returned by the factories at the
 * end. Asynchronous calls are awaited inside the adapter, which passes both the result and an
 * exception on to whoever awaits the port; sending logs is the exception and runs detached. The
 * desktop platform adapter also does some work of its own: it turns connection kinds into text and
 * copes with an absent checker or tray.
 */
#include "presentation/bloc/vpn/vpn_wiring.h"

#include "core/utils/platform/connectivity_checker.h"
#include "data/repositories/exceptions_repository.h"
#include "data/repositories/feed_back_repository.h"
#include "data/repositories/server_repository.h"
#include "data/repositories/subscription_repository.h"
#include "data/repositories/vpn_repository.h"
#include "foundation/core/async.h"
#include "foundation/logging/log_hub.h"
#include "v2ray_desktop/job_object_manager_service.h"

namespace {

// The pointer is used without a check, so it must not be null. A running member coroutine holds
// only this and no share of its own, so keep the adapter alive until the returned task has
// finished.
class RepositoryCounters : public VpnCounters {
public:
    explicit RepositoryCounters(std::shared_ptr<VpnRepository> r) : repository_(std::move(r)) {}
    QCoro::Task<> incrementVpnConnectCount() override { co_await repository_->incrementVpnConnectCount(); }
    QCoro::Task<> incrementVpnDisconnectCount() override { co_await repository_->incrementVpnDisconnectCount(); }
    QCoro::Task<> saveStartSessionTime() override { co_await repository_->saveStartSessionTime(); }
    QCoro::Task<> resetStartSessionTime() override { co_await repository_->resetStartSessionTime(); }
    // The optional goes through unchanged, so a missing start time reaches the controller as
    // nullopt and not as zero.
    QCoro::Task<std::optional<qint64>> getStartSessionTime() override { co_return co_await repository_->getStartSessionTime(); }

private:
    std::shared_ptr<VpnRepository> repository_;
};

class RepositoryServers : public VpnServerSource {
public:
    explicit RepositoryServers(std::shared_ptr<ServerRepository> r) : repository_(std::move(r)) {}
    std::optional<ServerModel> lastSelectedServer() override { return repository_->lastSelectedServer(); }
    // The location is taken by value so that the coroutine frame owns it across the await; a
    // reference could dangle once the caller's string is gone.
    QCoro::Task<QString> getServerConfig(QString location, bool withBestConfig) override
    {
        co_return co_await repository_->getServerConfig(location, withBestConfig);
    }
    QCoro::Task<QString> getCachedServerConfig(QString tag) override { co_return co_await repository_->getCachedServerConfig(tag); }
    QCoro::Task<> getAllConfigs() override { co_await repository_->getAllConfigs(); }

private:
    std::shared_ptr<ServerRepository> repository_;
};

class RepositorySubscriptions : public VpnSubscriptionSource {
public:
    explicit RepositorySubscriptions(std::shared_ptr<SubscriptionRepository> r) : repository_(std::move(r)) {}
    QCoro::Task<std::optional<SubscriptionInfoModel>> getCachedSubscriptionInfo() override
    {
        co_return co_await repository_->getCachedSubscriptionInfo();
    }
    QCoro::Task<TrafficInfoModel> getTrafficInfo(bool isWhiteList) override { co_return co_await repository_->getTrafficInfo(isWhiteList); }
    QCoro::Task<QString> getTestConfig(QString testName) override { co_return co_await repository_->getTestConfig(testName); }

private:
    std::shared_ptr<SubscriptionRepository> repository_;
};

class RepositoryExceptions : public VpnExceptionsSource {
public:
    explicit RepositoryExceptions(std::shared_ptr<ExceptionsRepository> r) : repository_(std::move(r)) {}
    // Answers at once, without a task. The models are shared but const, so the controller can keep
    // entries and read them, not change them.
    QList<std::shared_ptr<const ExceptionModel>> exceptionList() override { return repository_->exceptionList(); }

private:
    std::shared_ptr<ExceptionsRepository> repository_;
};

class RepositoryFeedback : public VpnFeedback {
public:
    explicit RepositoryFeedback(std::shared_ptr<FeedBackRepository> r) : repository_(std::move(r)) {}
    void sendLogs(const QString& text) override
    {
        // The port returns nothing, so the caller learns neither when the sending ends nor whether
        // it worked.
        runDetached(repository_->sendLogs(text), QStringLiteral("feed_back_repository sendLogs"));
    }

private:
    std::shared_ptr<FeedBackRepository> repository_;
};

QString kindName(ConnectivityResult kind)
{
    // There is no default label, so a compiler that checks switches over enums can point out a
    // newly added kind. The return after the switch catches a value outside the listed ones.
    switch (kind) {
    case ConnectivityResult::bluetooth: return QStringLiteral("bluetooth");
    case ConnectivityResult::wifi: return QStringLiteral("wifi");
    case ConnectivityResult::ethernet: return QStringLiteral("ethernet");
    case ConnectivityResult::mobile: return QStringLiteral("mobile");
    case ConnectivityResult::none: return QStringLiteral("none");
    case ConnectivityResult::vpn: return QStringLiteral("vpn");
    case ConnectivityResult::other: return QStringLiteral("other");
    }
    return QStringLiteral("other");
}

class DesktopVpnPlatform : public VpnPlatform {
public:
    // The log is kept by reference and must outlive this object. The checker may be null and the
    // tray function empty; both cases are handled where they are used.
    DesktopVpnPlatform(LogHub& log, std::shared_ptr<ConnectivityChecker> c, PortalProbe portal, std::function<void(const QString&)> tray)
        : log_(log), connectivity_(std::move(c)), portal_(std::move(portal)), tray_(std::move(tray)) {}

    QCoro::Task<QStringList> connectionKinds() override
    {
        QStringList kinds;
        // Without a checker the list is empty, which the caller cannot tell apart from a checker
        // that found no connection.
        if (!connectivity_)
            co_return kinds;
        const QList<ConnectivityResult> results = co_await connectivity_->checkConnectivity();
        // Dropping none makes an empty list mean no connection: {wifi, vpn} gives "wifi", "vpn",
        // while {none} gives an empty list. Order and duplicates stay as the checker reported
        // them.
        for (ConnectivityResult r : results)
            if (r != ConnectivityResult::none)
                kinds << kindName(r);
        co_return kinds;
    }

    QCoro::Task<bool> probe(QString url) override { co_return co_await portal_.reaches(std::move(url)); }

    void setTrayIcon(const QString& assetPath) override
    {
        // Calling an empty std::function would throw std::bad_function_call, so the missing tray
        // is logged instead.
        if (tray_)
            tray_(assetPath);
        else
            log_.debug(QStringLiteral("v2ray_cubit tray icon is not available in this build: ") + assetPath);
    }

private:
    LogHub& log_;
    std::shared_ptr<ConnectivityChecker> connectivity_;
    PortalProbe portal_;
    std::function<void(const QString&)> tray_;
};

class ServiceJobObject : public VpnJobObject {
public:
    explicit ServiceJobObject(std::shared_ptr<JobObjectManagerService> s) : service_(std::move(s)) {}
    // The process id is passed on as it is, and nothing comes back: the port has no way to report
    // a failure to the controller.
    void addProcessToJob(quint32 pid) override { service_->addProcessToJob(pid); }

private:
    std::shared_ptr<JobObjectManagerService> service_;
};

} // namespace

std::shared_ptr<VpnCounters> vpnCountersOf(std::shared_ptr<VpnRepository> repository)
{
    return std::make_shared<RepositoryCounters>(std::move(repository));
}

std::shared_ptr<VpnServerSource> vpnServersOf(std::shared_ptr<ServerRepository> repository)
{
    return std::make_shared<RepositoryServers>(std::move(repository));
}

std::shared_ptr<VpnSubscriptionSource> vpnSubscriptionsOf(std::shared_ptr<SubscriptionRepository> repository)
{
    return std::make_shared<RepositorySubscriptions>(std::move(repository));
}

std::shared_ptr<VpnExceptionsSource> vpnExceptionsOf(std::shared_ptr<ExceptionsRepository> repository)
{
    return std::make_shared<RepositoryExceptions>(std::move(repository));
}

std::shared_ptr<VpnFeedback> vpnFeedbackOf(std::shared_ptr<FeedBackRepository> repository)
{
    return std::make_shared<RepositoryFeedback>(std::move(repository));
}

// The log is passed on by reference through make_shared, so the caller's LogHub itself is used,
// not a copy; the other arguments are moved into the adapter.
std::shared_ptr<VpnPlatform> desktopVpnPlatform(LogHub& log, std::shared_ptr<ConnectivityChecker> connectivity, PortalProbe portal,
                                                std::function<void(const QString&)> setTrayIcon)
{
    return std::make_shared<DesktopVpnPlatform>(log, std::move(connectivity), std::move(portal), std::move(setTrayIcon));
}

std::shared_ptr<VpnJobObject> vpnJobObjectOf(std::shared_ptr<JobObjectManagerService> service)
{
    return std::make_shared<ServiceJobObject>(std::move(service));
}
