#pragma once
// Promo codes and referral ids. Both go with the device id, also when an account id is stored.
// Each logs one debug line that tells whether a device id is stored, never the id itself.

#include <qcoro/qcorotask.h>

#include <memory>

class DeviceInfoStorage;
class LogHub;
class PromocodeApi;

class PromotionsRepository {
public:
    PromotionsRepository(LogHub& log, std::shared_ptr<PromocodeApi> api, std::shared_ptr<DeviceInfoStorage> deviceInfoStorage)
        : log_(log), api_(std::move(api)), deviceInfoStorage_(std::move(deviceInfoStorage)) {}

    // The days the code grants. Without a stored device id the code goes with none.
    [[nodiscard]] QCoro::Task<qint64> applyPromoCode(QString promocode);
    // True when accepted; false at once, without a request, when no device id is stored.
    [[nodiscard]] QCoro::Task<bool> applyReferralCode(qint64 referralCode);

private:
    LogHub& log_;
    std::shared_ptr<PromocodeApi> api_;
    std::shared_ptr<DeviceInfoStorage> deviceInfoStorage_;
};
