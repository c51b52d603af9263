#pragma once
// Sign-in calls and the ids the client sends: the user id (account id, else device id, else ""),
// the device id and the account id.

#include "data/models/captcha_data_model.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class AuthApi;
class DeviceInfoService;
class DeviceInfoStorage;

class AuthRepository {
public:
    AuthRepository(std::shared_ptr<AuthApi> api, std::shared_ptr<DeviceInfoStorage> storage,
                   std::shared_ptr<DeviceInfoService> deviceInfoService);

    [[nodiscard]] QCoro::Task<CaptchaDataModel> getCaptchaData();
    // The position is rounded to the nearest whole number, halves away from zero.
    [[nodiscard]] QCoro::Task<> sendCaptchaPuzzlePartPosition(QString captchaId, double xPosition);
    [[nodiscard]] QCoro::Task<> registerUser(QString email, QString captchaId);
    // The account id the backend gives.
    [[nodiscard]] QCoro::Task<QString> verifyUserCode(QString email, QString code);
    [[nodiscard]] QCoro::Task<> saveAccountId(QString accountId);
    [[nodiscard]] QCoro::Task<> delAccountId();
    [[nodiscard]] QCoro::Task<std::optional<QString>> getAccountId();
    [[nodiscard]] QCoro::Task<QString> getUserId();
    [[nodiscard]] QCoro::Task<std::optional<QString>> getDeviceId();
    // Throws when the device details are unreadable.
    QString getDeviceName();

    static qint64 roundPosition(double x);

private:
    std::shared_ptr<AuthApi> api_;
    std::shared_ptr<DeviceInfoStorage> storage_;
    std::shared_ptr<DeviceInfoService> deviceInfoService_;
};
