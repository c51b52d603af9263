#pragma once
// Payments of the current user id.

#include <qcoro/qcorotask.h>

#include <memory>

class DeviceInfoStorage;
class PaymentApi;

class PaymentRepository {
public:
    PaymentRepository(std::shared_ptr<PaymentApi> api, std::shared_ptr<DeviceInfoStorage> deviceInfoStorage)
        : api_(std::move(api)), deviceInfoStorage_(std::move(deviceInfoStorage)) {}

    // Ends the recurring subscription; fails when the backend does not answer 200.
    [[nodiscard]] QCoro::Task<> cancelSubscription();

private:
    std::shared_ptr<PaymentApi> api_;
    std::shared_ptr<DeviceInfoStorage> deviceInfoStorage_;
};
