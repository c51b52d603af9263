/*
 * Looks up the stored user id and passes it with the payment calls to the backend, awaiting each,
 * so failures reach the caller. The status check is the exception: the payment id alone identifies
 * what it asks about.
 */
#include "data/repositories/payment_repository.h"

#include "data/datasource/local/prefs/device_info_storage.h"
#include "data/models/purchasable_product.h"

QCoro::Task<QList<SubscriptionPlanModel>> PaymentRepository::getSubscriptionPlans()
{
    const QString userId = co_await deviceInfoStorage_->getUserId();
    co_return co_await api_->getSubscriptionPlans(userId);
}

QCoro::Task<QList<WhitelistPackageModel>> PaymentRepository::getWhiteListPackages()
{
    const QString userId = co_await deviceInfoStorage_->getUserId();
    co_return co_await api_->getWhiteListPackages(userId);
}

QCoro::Task<PaymentLinkModel> PaymentRepository::generatePaymentLink(QString callback, PaymentService service)
{
    const QString userId = co_await deviceInfoStorage_->getUserId();
    // Derived from the callback alone, whatever the service: "wl-5" marks a traffic packet, and
    // both branches below pass the flag on.
    const bool packet = isWhiteListPacketCallback(callback);
    const QString createPath = paymentCreatePath(service);
    // An empty path means the service has no create path of its own, which selects the card link
    // request.
    if (createPath.isEmpty())
        co_return co_await api_->generateRussianCardPaymentLink(callback, packet, userId);
    co_return co_await api_->generatePaymentLink(callback, packet, userId, createPath);
}

QCoro::Task<std::optional<PaymentStatus>> PaymentRepository::checkPaymentStatus(QString paymentId)
{
    co_return co_await api_->getPaymentStatus(paymentId);
}

QCoro::Task<> PaymentRepository::cancelSubscription()
{
    const QString userId = co_await deviceInfoStorage_->getUserId();
    co_await api_->cancelSubscription(userId);
}
