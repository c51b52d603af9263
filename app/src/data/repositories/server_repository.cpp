/*
 * Joins the backend calls with the local stores for servers and configurations. A fetched
 * catalogue runs through buildCatalogue before it is cached and returned, so getCachedServers
 * hands back entries that were already marked when they were saved. getAllConfigs fills the
 * configuration store that getCachedServerConfig reads by tag. The last selected server lives in
 * lastSelected_, with storage behind it for the first read. Failures are treated differently:
 * getServers passes them on after logging, while the two methods on the configuration store log
 * them and complete normally.
 */
#include "data/repositories/server_repository.h"

#include "core/utils/icons/icon_loader_service.h"
#include "data/datasource/local/prefs/device_info_storage.h"
#include "data/datasource/local/prefs/selected_server_storage.h"
#include "data/datasource/local/prefs/speedtest_storage.h"
#include "data/datasource/local/sqlite/servers_config_database.h"
#include "data/datasource/local/sqlite/subscription_servers_database.h"
#include "data/datasource/remote/server_api.h"
#include "data/datasource/remote/subscription_api.h"
#include "data/repositories/server_catalogue.h"
#include "foundation/core/app_error.h"
#include "foundation/logging/log_hub.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

ServerRepository::ServerRepository(LogHub& log, std::shared_ptr<ServerApi> serverApi,
                                   std::shared_ptr<DeviceInfoStorage> deviceInfoStorage,
                                   std::shared_ptr<SubscriptionServersDatabase> serversDatabase,
                                   std::shared_ptr<SelectedServerStorage> selectedServerStorage,
                                   std::shared_ptr<IconLoaderService> iconLoader,
                                   std::shared_ptr<SubscriptionApi> subscriptionApi,
                                   std::shared_ptr<ServersConfigDatabase> configDatabase,
                                   std::shared_ptr<SpeedtestStorage> speedtestStorage)
    : log_(log), serverApi_(std::move(serverApi)), deviceInfoStorage_(std::move(deviceInfoStorage)),
      serversDatabase_(std::move(serversDatabase)), selectedServerStorage_(std::move(selectedServerStorage)),
      iconLoader_(std::move(iconLoader)), subscriptionApi_(std::move(subscriptionApi)),
      configDatabase_(std::move(configDatabase)), speedtestStorage_(std::move(speedtestStorage))
{
}

// Works on copies and keeps the backend's order. Icons load one after another, since each loadIcon
// is awaited before the next entry starts. Availability comes from the plan alone: with a premium
// plan, a premium and a simple server become available and a legend server does not.
QCoro::Task<QList<ServerModel>> ServerRepository::buildCatalogue(QList<ServerModel> servers,
                                                                 std::optional<PlanCallbackType> plan)
{
    QList<ServerModel> out;
    out.reserve(servers.size());
    for (const ServerModel& server : servers) {
        ServerModel entry = server;
        entry.icon = co_await iconLoader_->loadIcon(server.icon);
        entry.isAvailable = serverAvailableForPlan(server.type, plan);
        out << entry;
    }
    co_return out;
}

QCoro::Task<QList<ServerModel>> ServerRepository::getServers()
{
    try {
        const QString userId = co_await deviceInfoStorage_->getUserId();
        const SubscriptionInfoModel answer = co_await subscriptionApi_->getSubscriptionInfo(userId);
        // An answer without a plan becomes an empty optional, which closes premium and legend
        // servers but leaves the others open.
        const std::optional<PlanCallbackType> plan =
            answer.plan ? std::optional<PlanCallbackType>(answer.plan->type) : std::nullopt;
        // A missing server list counts as an empty one, so the save below then stores an empty
        // catalogue for this user id.
        QList<ServerModel> catalogue = co_await buildCatalogue(answer.servers.value_or(QList<ServerModel>()), plan);
        // Saving comes last, once every icon has loaded, so a failure earlier on cannot touch the
        // cache.
        co_await serversDatabase_->saveServers(userId, catalogue);
        co_return catalogue;
    } catch (...) {
        log_.error(QStringLiteral("server_repository getServers error: ") + errorText(std::current_exception()));
        // The bare throw passes on the original exception with its type intact, so callers can
        // still tell failures apart.
        throw;
    }
}

QCoro::Task<QList<ServerModel>> ServerRepository::getCachedServers()
{
    const QString userId = co_await deviceInfoStorage_->getUserId();
    const QList<ServerModel> cached = co_await serversDatabase_->getCachedServers(userId);
    QStringList texts;
    for (const ServerModel& server : cached)
        texts << server.toString();
    log_.debug(QStringLiteral("server_repository getCachedServers() with accountId = ") + userId +
               QStringLiteral(" + из базы cachedServers = [") + texts.join(QStringLiteral(", ")) + QLatin1Char(']'));
    co_return cached;
}

QCoro::Task<QString> ServerRepository::getServerConfig(QString location, bool withBestConfig)
{
    const QString userId = co_await deviceInfoStorage_->getUserId();
    // Stays empty both when the caller declines the best configuration and when none is stored;
    // the request looks the same in the two cases.
    std::optional<ConfigModel> best;
    if (withBestConfig)
        best = co_await speedtestStorage_->getBestConfig();
    co_return co_await serverApi_->getServerConfig(userId, best, std::move(location));
}

QCoro::Task<QString> ServerRepository::getCachedServerConfig(QString tag)
{
    try {
        // A caller cannot tell a missing entry from a failed read by the result, as both give
        // empty text; only the failure leaves a log line.
        co_return (co_await configDatabase_->getServerConfig(std::move(tag))).value_or(QString());
    } catch (...) {
        log_.error(QStringLiteral("server_repository getCachedServerConfig error: ") +
                   errorText(std::current_exception()));
    }
    co_return QString();
}

QCoro::Task<> ServerRepository::getAllConfigs()
{
    try {
        const QString userId = co_await deviceInfoStorage_->getUserId();
        const QJsonArray configs = co_await serverApi_->getAllConfigs(userId);
        for (const QJsonValue& element : configs) {
            // toObject and toArray give empty values for JSON of another kind, so the single check
            // below also catches an element that is no object and an "outbounds" that is missing
            // or no array.
            const QJsonObject config = element.toObject();
            const QJsonArray outbounds = config.value(QStringLiteral("outbounds")).toArray();
            // Only the first outbound is examined, and its tag has to be a JSON string. The throw
            // lands in the catch below and ends the loop: if the third of five configurations
            // fails here, two are stored and the last two are not tried.
            if (outbounds.isEmpty() || !outbounds.first().toObject().value(QStringLiteral("tag")).isString())
                throw TypeError(QStringLiteral("a configuration has no outbound with a tag"));
            const QString tag = outbounds.first().toObject().value(QStringLiteral("tag")).toString();
            // The whole configuration is stored as compact JSON text, not just the outbound that
            // supplied the tag.
            co_await configDatabase_->saveServerConfig(
                tag, QString::fromUtf8(QJsonDocument(config).toJson(QJsonDocument::Compact)));
        }
    } catch (...) {
        // The log text says getXraySubscription, so search for that name when tracing a failure of
        // getAllConfigs.
        log_.error(QStringLiteral("server_repository getXraySubscription error: ") + errorText(std::current_exception()));
    }
}

QCoro::Task<> ServerRepository::saveLastSelectedServer(ServerModel server)
{
    // Memory is set before the write, so lastSelectedServer() shows the new choice while the write
    // is pending and even if it fails. It has to be a copy, because server is moved from below.
    lastSelected_ = server;
    // For a white-list server the stored entry is left alone, so storage still names the server
    // saved before it.
    if (!server.isWhiteList)
        co_await selectedServerStorage_->saveLastSelectedServer(std::move(server));
}

QCoro::Task<> ServerRepository::removeLastSelectedServer()
{
    co_await selectedServerStorage_->removeLastSelectedServer();
}

QCoro::Task<std::optional<ServerModel>> ServerRepository::getLastSelectedServer()
{
    // Storage is read only while memory holds nothing. An empty result is not remembered as such,
    // so the next call reads again.
    if (!lastSelected_)
        lastSelected_ = co_await selectedServerStorage_->getLastSelectedServer();
    co_return std::optional<ServerModel>(lastSelected_);
}

QCoro::Task<> ServerRepository::saveIsQuickConnectSelected(bool selected)
{
    co_await selectedServerStorage_->saveIsQuickConnectSelected(selected);
}

QCoro::Task<bool> ServerRepository::getIsQuickConnectSelected()
{
    co_return co_await selectedServerStorage_->getIsQuickConnectSelected();
}
