#pragma once
// Payments of the current user id: plans, white-list traffic packets, payment links and their
// status, cancelling the recurring subscription.

#include "data/datasource/remote/payment_api.h"
#include "data/models/payment_service.h"

#include <qcoro/qcorotask.h>

#include <memory>

class DeviceInfoStorage;

class PaymentRepository {
public:
    PaymentRepository(std::shared_ptr<PaymentApi> api, std::shared_ptr<DeviceInfoStorage> deviceInfoStorage)
        : api_(std::move(api)), deviceInfoStorage_(std::move(deviceInfoStorage)) {}

    [[nodiscard]] QCoro::Task<QList<SubscriptionPlanModel>> getSubscriptionPlans();
    // In the reverse of the answer's order.
    [[nodiscard]] QCoro::Task<QList<WhitelistPackageModel>> getWhiteListPackages();
    // The link of a new payment for the product named by callback ("wl-…": a traffic packet):
    // stripe, cryptomus and sbp create it with a POST, the card methods with the GET "generate".
    [[nodiscard]] QCoro::Task<PaymentLinkModel> generatePaymentLink(QString callback, PaymentService service);
    [[nodiscard]] QCoro::Task<std::optional<PaymentStatus>> checkPaymentStatus(QString paymentId);
    // Ends the recurring subscription; fails when the backend does not answer 200.
    [[nodiscard]] QCoro::Task<> cancelSubscription();

private:
    std::shared_ptr<PaymentApi> api_;
    std::shared_ptr<DeviceInfoStorage> deviceInfoStorage_;
};
