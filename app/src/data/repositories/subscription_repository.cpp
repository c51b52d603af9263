/*
 * Fetches the subscription answer and serves it again from two levels: last_ in memory and a
 * database row per user id. getSubscriptionInfo fills both, and getCachedSubscriptionInfo turns to
 * the database only while last_ is empty. Once set, last_ is replaced only by the next successful
 * fetch. The remaining calls look up the user id where they need one and go straight to the
 * backend or to storage, without touching last_.
 */
#include "data/repositories/subscription_repository.h"

#include "data/datasource/local/prefs/device_info_storage.h"
#include "data/datasource/local/prefs/subscription_storage.h"
#include "data/datasource/local/sqlite/subscription_info_database.h"
#include "data/datasource/remote/subscription_api.h"
#include "foundation/core/app_error.h"
#include "foundation/logging/log_hub.h"

namespace {
// Makes a missing id visible in the log as the word null.
QString orNull(const std::optional<QString>& text)
{
    return text.value_or(QStringLiteral("null"));
}
} // namespace

SubscriptionRepository::SubscriptionRepository(LogHub& log, std::shared_ptr<SubscriptionApi> api,
                                               std::shared_ptr<DeviceInfoStorage> deviceInfoStorage,
                                               std::shared_ptr<SubscriptionInfoDatabase> database,
                                               std::shared_ptr<SubscriptionStorage> storage)
    : log_(log), api_(std::move(api)), deviceInfoStorage_(std::move(deviceInfoStorage)), database_(std::move(database)),
      storage_(std::move(storage))
{
}

QCoro::Task<SubscriptionInfoModel> SubscriptionRepository::getSubscriptionInfo()
{
    try {
        const QString userId = co_await deviceInfoStorage_->getUserId();
        SubscriptionInfoModel info = co_await api_->getSubscriptionInfo(userId);
        // The row is written before last_ is set, so if the database write fails, the call fails
        // and memory keeps the previous answer, even though the fetch itself succeeded.
        co_await database_->saveSubscriptionInfo(userId, info);
        last_ = info;
        co_return info;
    } catch (...) {
        log_.error(QStringLiteral("subscription_repository getSubscriptionInfo error: ") +
                   errorText(std::current_exception()));
        throw;
    }
}

QCoro::Task<std::optional<SubscriptionInfoModel>> SubscriptionRepository::getCachedSubscriptionInfo()
{
    if (last_)
        co_return std::optional<SubscriptionInfoModel>(last_);
    const std::optional<QString> accountId = co_await deviceInfoStorage_->getAccountId();
    const std::optional<QString> deviceId = co_await deviceInfoStorage_->getDeviceId();
    // The account id wins when present, then the device id, then empty text. With no account id
    // and device id "d1", the row of "d1" is read.
    const QString id = accountId ? *accountId : deviceId.value_or(QString());
    log_.debug(QStringLiteral("subscription_repository _getAccountId() accountId = ") + orNull(accountId) +
               QStringLiteral(" and deviceId = ") + orNull(deviceId) + QStringLiteral(" в итоге id = ") + id);
    const std::optional<QJsonObject> row = co_await database_->getCachedSubscriptionInfo(id);
    // A missing row leaves last_ empty, so the next call looks in the database again.
    if (!row)
        co_return std::nullopt;
    // The row holds JSON, which is parsed once; later calls return the parsed model from memory.
    // No try block surrounds this, so a failure goes to the caller without a log line from here.
    last_ = SubscriptionInfoModel::fromJson(*row);
    co_return std::optional<SubscriptionInfoModel>(last_);
}

QCoro::Task<TrafficInfoModel> SubscriptionRepository::getTrafficInfo(bool whiteList)
{
    const QString userId = co_await deviceInfoStorage_->getUserId();
    co_return co_await api_->getTrafficInfo(userId, whiteList);
}

QCoro::Task<QString> SubscriptionRepository::getTestConfig(QString testName)
{
    const QString userId = co_await deviceInfoStorage_->getUserId();
    co_return co_await api_->getTestConfig(std::move(testName), userId);
}

QCoro::Task<QList<ConfigModel>> SubscriptionRepository::getAvailableConfigTests()
{
    co_return co_await api_->getAvailableConfigTests();
}

QCoro::Task<> SubscriptionRepository::acceptTos()
{
    const QString userId = co_await deviceInfoStorage_->getUserId();
    co_await api_->acceptTos(userId);
}

QCoro::Task<bool> SubscriptionRepository::isRegisterUser()
{
    const std::optional<QString> accountId = co_await deviceInfoStorage_->getAccountId();
    // Registered means that a non-empty account id is stored. A device id alone does not count,
    // and neither does an account id that is empty text. The first operand guards the dereference
    // in the second.
    co_return accountId && !accountId->isEmpty();
}

QCoro::Task<qint64> SubscriptionRepository::getServerTime(qint64 serverTime)
{
    const std::optional<qint64> override = co_await storage_->getTestServerTime();
    // Tests for presence, not for a non-zero value, so a stored 0 is also an override. With 1000
    // stored and 5000 passed in, the result is 1000; with nothing stored it is 5000.
    if (!override)
        co_return serverTime;
    log_.debug(QStringLiteral("subscription_repository установлено тестовое серверное время: ") + QString::number(*override));
    co_return *override;
}

QCoro::Task<> SubscriptionRepository::saveTestServerTime(std::optional<qint64> seconds)
{
    co_await storage_->saveTestServerTime(seconds);
}
