#pragma once
// Plans and white-list traffic packets, payment links, payment status and cancelling the
// recurring subscription. "mac" is the user id in every request here.
//
// A link answer's "url" is the page the in-app browser opens; it is accepted only as an https
// link (anything else throws Exception and opens nothing). Its "payment_id" is registered as a
// log secret as soon as it arrives: the status answer, which the log keeps, repeats it.

#include "data/datasource/remote/rest_messages.h"
#include "foundation/http/http_client.h"
#include "data/models/payment_status.h"
#include "data/models/subscription_plan_model.h"
#include "data/models/whitelist_package_model.h"

#include <QList>

#include <optional>

class LogHub;

struct PaymentLinkModel {
    std::optional<QString> url;
    std::optional<QString> paymentId;
};

class DioService;

class PaymentApi {
public:
    PaymentApi(LogHub& log, std::shared_ptr<HttpClient> client, std::shared_ptr<DioService> dio)
        : log_(log),
          client_(std::move(client)),
          dio_(std::move(dio))
    {
    }

    [[nodiscard]] QCoro::Task<QList<SubscriptionPlanModel>> getSubscriptionPlans(QString userId);
    // In the reverse of the answer's order.
    [[nodiscard]] QCoro::Task<QList<WhitelistPackageModel>> getWhiteListPackages(QString userId);
    // POST /payment[/whitelist-packets]<methodPath>/create; methodPath is "/cryptomus", "/stripe"
    // or "/freekassa". product is the plan's or packet's callback.
    [[nodiscard]] QCoro::Task<PaymentLinkModel> generatePaymentLink(
        QString product, bool isWhiteListPacket, QString userId, QString methodPath);
    // GET /payment[/whitelist-packets]/generate/<user id>/<product>?redirect=web
    [[nodiscard]] QCoro::Task<PaymentLinkModel> generateRussianCardPaymentLink(
        QString product, bool isWhiteListPacket, QString userId);
    [[nodiscard]] QCoro::Task<std::optional<PaymentStatus>> getPaymentStatus(QString paymentId);
    [[nodiscard]] QCoro::Task<> cancelSubscription(QString userId);

    // Reads a link answer; a present url that is not https throws Exception.
    static PaymentLinkModel readLink(const QJsonObject& answer);

private:
    // readLink, with the payment id masked in the log from now on.
    PaymentLinkModel keptLink(const HttpResponse& response);

    LogHub& log_;
    std::shared_ptr<HttpClient> client_;
    std::shared_ptr<DioService> dio_;
};
