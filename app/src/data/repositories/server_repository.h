#pragma once
// The server catalogue of the current user id (fetched, marked by plan and cached per user id),
// the tunnel configurations (fetched, and cached per tag for when the backend cannot be
// reached), the last selected server and the quick-connect choice.

#include "data/models/server_model.h"

#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class DeviceInfoStorage;
class IconLoaderService;
class LogHub;
class SelectedServerStorage;
class ServerApi;
class ServersConfigDatabase;
class SpeedtestStorage;
class SubscriptionApi;
class SubscriptionServersDatabase;

class ServerRepository {
public:
    ServerRepository(LogHub& log, std::shared_ptr<ServerApi> serverApi, std::shared_ptr<DeviceInfoStorage> deviceInfoStorage,
                     std::shared_ptr<SubscriptionServersDatabase> serversDatabase,
                     std::shared_ptr<SelectedServerStorage> selectedServerStorage,
                     std::shared_ptr<IconLoaderService> iconLoader, std::shared_ptr<SubscriptionApi> subscriptionApi,
                     std::shared_ptr<ServersConfigDatabase> configDatabase, std::shared_ptr<SpeedtestStorage> speedtestStorage);

    // Fetches the subscription answer, builds the catalogue (flag icons, availability by plan)
    // and replaces the cached catalogue of this user id. Any failure, also one part-way through
    // the catalogue, fails the whole call and leaves the cache as it was (logged, passed on).
    [[nodiscard]] QCoro::Task<QList<ServerModel>> getServers();
    [[nodiscard]] QCoro::Task<QList<ServerModel>> getCachedServers();
    // With withBestConfig the stored best test configuration goes along with the request.
    [[nodiscard]] QCoro::Task<QString> getServerConfig(QString location, bool withBestConfig = true);
    // The configuration stored under the tag; "" when none is stored or the read fails.
    [[nodiscard]] QCoro::Task<QString> getCachedServerConfig(QString tag);
    // Fetches every configuration of the user and stores each under the tag of its first
    // outbound, one after another; a failure stops the walk (what was stored stays) and is
    // logged, never passed on.
    [[nodiscard]] QCoro::Task<> getAllConfigs();

    // Kept in memory; stored unless it is a white-list server.
    [[nodiscard]] QCoro::Task<> saveLastSelectedServer(ServerModel server);
    // Removes the stored server; the one in memory stays.
    [[nodiscard]] QCoro::Task<> removeLastSelectedServer();
    [[nodiscard]] QCoro::Task<std::optional<ServerModel>> getLastSelectedServer();
    // The server held in memory (none until one is saved or first read).
    const std::optional<ServerModel>& lastSelectedServer() const { return lastSelected_; }

    [[nodiscard]] QCoro::Task<> saveIsQuickConnectSelected(bool selected);
    // True when never written.
    [[nodiscard]] QCoro::Task<bool> getIsQuickConnectSelected();

private:
    [[nodiscard]] QCoro::Task<QList<ServerModel>> buildCatalogue(QList<ServerModel> servers, std::optional<PlanCallbackType> plan);

    LogHub& log_;
    std::shared_ptr<ServerApi> serverApi_;
    std::shared_ptr<DeviceInfoStorage> deviceInfoStorage_;
    std::shared_ptr<SubscriptionServersDatabase> serversDatabase_;
    std::shared_ptr<SelectedServerStorage> selectedServerStorage_;
    std::shared_ptr<IconLoaderService> iconLoader_;
    std::shared_ptr<SubscriptionApi> subscriptionApi_;
    std::shared_ptr<ServersConfigDatabase> configDatabase_;
    std::shared_ptr<SpeedtestStorage> speedtestStorage_;
    std::optional<ServerModel> lastSelected_;
};
