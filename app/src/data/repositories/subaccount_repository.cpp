/*
 * Sets up the device id and manages the devices of an account through the backend. The account id
 * in storage decides how getSubaccount answers, and checkHasParentSubaccount is the method here
 * that writes it, so finding a parent changes later device lists. Ids are checked with isBackendId
 * before a deletion is sent and before a parent id is stored.
 */
#include "data/repositories/subaccount_repository.h"

#include "data/device/device_info_service.h"
#include "data/datasource/local/prefs/device_info_storage.h"
#include "data/datasource/remote/subaccount_api.h"
#include "data/models/backend_id.h"
#include "foundation/core/app_error.h"
#include "foundation/logging/log_hub.h"

SubaccountRepository::SubaccountRepository(LogHub& log, std::shared_ptr<SubaccountApi> api,
                                           std::shared_ptr<DeviceInfoService> deviceInfoService,
                                           std::shared_ptr<DeviceInfoStorage> storage)
    : log_(log), api_(std::move(api)), deviceInfoService_(std::move(deviceInfoService)), storage_(std::move(storage))
{
}

QCoro::Task<> SubaccountRepository::initializeDeviceId()
{
    // The result is dropped because only the read matters: the log masking depends on it, so it
    // has to stay ahead of the log lines below.
    co_await storage_->getAccountId();
    const std::optional<QString> existing = co_await storage_->getDeviceId();
    // Only a missing id leads to a new one; a stored id is kept without a check of its form.
    if (existing) {
        log_.debug(QStringLiteral("initializeDeviceId() Existing Device ID found: ") + *existing);
        co_return;
    }
    const QString id = co_await deviceInfoService_->generateDeviceId();
    // Saved before it is logged, so the line below appears only once the id has been stored.
    co_await storage_->saveDeviceId(id);
    log_.debug(QStringLiteral("initializeDeviceId() No existing Device ID found. Generating a new one...  "
                              "Generated and saved new Device ID: ") +
               id);
}

QCoro::Task<QList<QJsonObject>> SubaccountRepository::getSubaccount()
{
    const std::optional<QString> accountId = co_await storage_->getAccountId();
    if (accountId)
        co_return co_await api_->getSubaccount(*accountId);
    const QString hash = co_await deviceInfoService_->getDeviceHash();
    // Uses the keys "mac" and "device_name", so callers get a list of JSON objects on both paths.
    // The "mac" value is the device hash, not a hardware address read here.
    co_return QList<QJsonObject>{
        QJsonObject{{QStringLiteral("mac"), hash}, {QStringLiteral("device_name"), deviceInfoService_->getDeviceName()}}};
}

QCoro::Task<std::optional<QString>> SubaccountRepository::getDeviceId()
{
    co_return co_await storage_->getDeviceId();
}

QCoro::Task<> SubaccountRepository::addSubaccount(QString subAccountId, QString deviceName)
{
    // The current user id becomes the parent, and the given subAccountId is attached to it.
    const QString parent = co_await storage_->getUserId();
    co_await api_->addSubaccount(parent, std::move(subAccountId), std::move(deviceName));
}

QCoro::Task<> SubaccountRepository::deleteSubaccount(QString mac)
{
    if (!isBackendId(mac))
        throw Exception(QStringLiteral("the device id has an unexpected form"));
    co_await api_->deleteSubaccount(std::move(mac));
}

QCoro::Task<std::optional<QString>> SubaccountRepository::checkHasParentSubaccount()
{
    const QString userId = co_await storage_->getUserId();
    const std::optional<QString> parent = co_await api_->checkHasParentSubaccount(userId);
    // Has to precede the save: a refused id throws here and leaves the stored account id as it
    // was. An empty optional passes, since having no parent is a normal answer.
    if (parent && !isBackendId(*parent))
        throw Exception(QStringLiteral("the parent account id has an unexpected form"));
    // Without a parent the stored account id is neither changed nor removed.
    if (parent)
        co_await storage_->saveAccountId(*parent);
    co_return parent;
}
