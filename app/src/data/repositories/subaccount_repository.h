#pragma once
// The device id made once per installation, and the account's devices.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class DeviceInfoService;
class DeviceInfoStorage;
class LogHub;
class SubaccountApi;

class SubaccountRepository {
public:
    SubaccountRepository(LogHub& log, std::shared_ptr<SubaccountApi> api, std::shared_ptr<DeviceInfoService> deviceInfoService,
                         std::shared_ptr<DeviceInfoStorage> storage);

    // Keeps a stored device id; makes and stores one when there is none. Also reads the account
    // id, so both are masked in the log from the start.
    [[nodiscard]] QCoro::Task<> initializeDeviceId();
    // With an account id the account's devices; without one a single entry for this machine
    // ({mac: device hash, device_name}) and no request.
    [[nodiscard]] QCoro::Task<QList<QJsonObject>> getSubaccount();
    [[nodiscard]] QCoro::Task<std::optional<QString>> getDeviceId();
    [[nodiscard]] QCoro::Task<> addSubaccount(QString subAccountId, QString deviceName);
    // A mac that is not of the id form (isBackendId) fails the call and sends nothing.
    [[nodiscard]] QCoro::Task<> deleteSubaccount(QString mac);
    // Asks for the parent account of this user id; a named parent becomes the account id. A
    // parent id that is not of the id form (isBackendId) fails the call and is not stored.
    [[nodiscard]] QCoro::Task<std::optional<QString>> checkHasParentSubaccount();

private:
    LogHub& log_;
    std::shared_ptr<SubaccountApi> api_;
    std::shared_ptr<DeviceInfoService> deviceInfoService_;
    std::shared_ptr<DeviceInfoStorage> storage_;
};
