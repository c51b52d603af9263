/*
 * Connects the sign-in API with the ids kept in storage and the device's name. Registration sends
 * the device id and name along with the email; saving the account id afterwards is a separate step
 * left to the caller. Texts are taken by value because these coroutines can outlive the caller's
 * arguments while they are suspended.
 */
#include "data/repositories/auth_repository.h"

#include "data/device/device_info_service.h"
#include "data/datasource/local/prefs/device_info_storage.h"
#include "data/datasource/remote/auth_api.h"

#include <cmath>

AuthRepository::AuthRepository(std::shared_ptr<AuthApi> api, std::shared_ptr<DeviceInfoStorage> storage,
                               std::shared_ptr<DeviceInfoService> deviceInfoService)
    : api_(std::move(api)), storage_(std::move(storage)), deviceInfoService_(std::move(deviceInfoService))
{
}

qint64 AuthRepository::roundPosition(double x)
{
    // 12.4 gives 12, 12.5 gives 13 and -12.5 gives -13.
    return std::llround(x);
}

QCoro::Task<CaptchaDataModel> AuthRepository::getCaptchaData()
{
    co_return co_await api_->getCaptchaData();
}

QCoro::Task<> AuthRepository::sendCaptchaPuzzlePartPosition(QString captchaId, double xPosition)
{
    // Rounding comes before the cast, as int() alone would cut 12.7 down to 12. The rounded
    // position must fit an int.
    co_await api_->sendCaptchaPuzzlePartPosition(std::move(captchaId), int(roundPosition(xPosition)));
}

QCoro::Task<> AuthRepository::registerUser(QString email, QString captchaId)
{
    const std::optional<QString> deviceId = co_await storage_->getDeviceId();
    // The device name is read while the arguments are prepared, so if that throws, no request is
    // sent. A missing device id does not stop the registration; it is passed on as empty.
    co_await api_->registerUser(std::move(email), deviceId, deviceInfoService_->getDeviceName(), std::move(captchaId));
}

QCoro::Task<QString> AuthRepository::verifyUserCode(QString email, QString code)
{
    co_return co_await api_->verifyCode(std::move(email), std::move(code));
}

QCoro::Task<> AuthRepository::saveAccountId(QString accountId)
{
    co_await storage_->saveAccountId(std::move(accountId));
}

// Once the account id is gone, getUserId falls back to the device id, or to "" without one.
QCoro::Task<> AuthRepository::delAccountId()
{
    co_await storage_->delAccountId();
}

QCoro::Task<std::optional<QString>> AuthRepository::getAccountId()
{
    co_return co_await storage_->getAccountId();
}

QCoro::Task<QString> AuthRepository::getUserId()
{
    co_return co_await storage_->getUserId();
}

QCoro::Task<std::optional<QString>> AuthRepository::getDeviceId()
{
    co_return co_await storage_->getDeviceId();
}

QString AuthRepository::getDeviceName()
{
    return deviceInfoService_->getDeviceName();
}
