#pragma once
// The subscription answer of the current user id: fetched, cached per user id in the
// subscription_info table and kept in memory; the traffic counters, the configuration tests,
// the terms acceptance and the developer's server-time override.

#include "data/models/config_model.h"
#include "data/models/subscription_info_model.h"
#include "data/models/traffic_info_model.h"

#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class DeviceInfoStorage;
class LogHub;
class SubscriptionApi;
class SubscriptionInfoDatabase;
class SubscriptionStorage;

class SubscriptionRepository {
public:
    SubscriptionRepository(LogHub& log, std::shared_ptr<SubscriptionApi> api, std::shared_ptr<DeviceInfoStorage> deviceInfoStorage,
                           std::shared_ptr<SubscriptionInfoDatabase> database, std::shared_ptr<SubscriptionStorage> storage);

    // Fetches, stores for this user id and keeps the answer; a failure is logged and passed on
    // (the answer in memory stays as it was).
    [[nodiscard]] QCoro::Task<SubscriptionInfoModel> getSubscriptionInfo();
    // The answer in memory; otherwise the cached row of the user id (kept in memory once read).
    [[nodiscard]] QCoro::Task<std::optional<SubscriptionInfoModel>> getCachedSubscriptionInfo();
    // The answer in memory only (no read of the cache); none before the first fetch or read.
    const std::optional<SubscriptionInfoModel>& heldSubscriptionInfo() const { return last_; }
    [[nodiscard]] QCoro::Task<TrafficInfoModel> getTrafficInfo(bool whiteList);
    [[nodiscard]] QCoro::Task<QString> getTestConfig(QString testName);
    [[nodiscard]] QCoro::Task<QList<ConfigModel>> getAvailableConfigTests();
    // Completes when the backend has taken the acceptance; a failed request is passed on.
    [[nodiscard]] QCoro::Task<> acceptTos();
    [[nodiscard]] QCoro::Task<bool> isRegisterUser();
    // The developer's override when one is stored, else the given server time.
    [[nodiscard]] QCoro::Task<qint64> getServerTime(qint64 serverTime);
    [[nodiscard]] QCoro::Task<> saveTestServerTime(std::optional<qint64> seconds);

private:
    LogHub& log_;
    std::shared_ptr<SubscriptionApi> api_;
    std::shared_ptr<DeviceInfoStorage> deviceInfoStorage_;
    std::shared_ptr<SubscriptionInfoDatabase> database_;
    std::shared_ptr<SubscriptionStorage> storage_;
    std::optional<SubscriptionInfoModel> last_;
};
