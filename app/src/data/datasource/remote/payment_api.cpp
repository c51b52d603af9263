/*
 * Builds the payment requests from path segments, sends them through DioService and turns the JSON
 * answers into models. Both ways to get a link end in keptLink, which has readLink check the
 * address and then registers the payment id with the log. getPaymentStatus registers the id it is
 * given as well, before sending it, so it does not depend on a link having been made here first.
 */
#include "data/datasource/remote/payment_api.h"

#include "data/datasource/remote/http/api_url.h"
#include "data/datasource/remote/http/dio_service.h"
#include "data/models/https_link.h"
#include "data/models/json_reader.h"
#include "foundation/logging/log_hub.h"

namespace {

// The start of both link paths: payment for a plan, payment/whitelist-packets for a packet. The
// callers append the rest in order.
QStringList paymentPath(bool isWhiteListPacket)
{
    QStringList segments{QStringLiteral("payment")};
    if (isWhiteListPacket)
        segments << QStringLiteral("whitelist-packets");
    return segments;
}

QueryItems macQuery(const QString& userId)
{
    // With no user id the query is left out altogether, instead of sending an empty mac.
    if (userId.isEmpty())
        return {};
    return {{QStringLiteral("mac"), userId}};
}

} // namespace

PaymentLinkModel PaymentApi::readLink(const QJsonObject& answer)
{
    // Both fields may be missing. Only a present url is checked, so a caller must still test that
    // there is one before opening it.
    PaymentLinkModel link{json::maybe<QString>(answer, "url"), json::maybe<QString>(answer, "payment_id")};
    if (link.url)
        requireHttpsLink(*link.url, QStringLiteral("Payment link"));
    return link;
}

PaymentLinkModel PaymentApi::keptLink(const HttpResponse& response)
{
    // The check comes first and may throw; in that case no link reaches the caller.
    PaymentLinkModel link = readLink(response.jsonObject());
    if (link.paymentId)
        log_.addSecret(*link.paymentId);
    return link;
}

QCoro::Task<QList<SubscriptionPlanModel>> PaymentApi::getSubscriptionPlans(QString userId)
{
    HttpRequest request =
        HttpRequest::get(apiUrl({QStringLiteral("payment"), QStringLiteral("plans")}, macQuery(userId)));
    const HttpResponse response =
        co_await dio_->request(*client_, std::move(request), QStringLiteral("payment_api getSubscriptionPlans"),
            withStatus(QStringLiteral("Failed to get subscriptions plans products: ")));
    QList<SubscriptionPlanModel> out;
    // Plans keep the answer's order, unlike the packets below.
    for (const QJsonValue& plan : response.jsonArray())
        out << SubscriptionPlanModel::fromJson(json::as<QJsonObject>(plan, QStringLiteral("plans[]")));
    co_return out;
}

QCoro::Task<QList<WhitelistPackageModel>> PaymentApi::getWhiteListPackages(QString userId)
{
    HttpRequest request =
        HttpRequest::get(apiUrl({QStringLiteral("payment"), QStringLiteral("whitelist-packets")}, macQuery(userId)));
    const HttpResponse response =
        co_await dio_->request(*client_, std::move(request), QStringLiteral("payment_api getWhiteListPackages"),
            withStatus(QStringLiteral("Failed to get whitelist packages: ")));
    QList<WhitelistPackageModel> out;
    // Prepending turns the list round: packets a, b, c come out as c, b, a.
    for (const QJsonValue& packet : response.jsonArray())
        out.prepend(WhitelistPackageModel::fromJson(json::as<QJsonObject>(packet, QStringLiteral("packets[]"))));
    co_return out;
}

QCoro::Task<PaymentLinkModel> PaymentApi::generatePaymentLink(
    QString product, bool isWhiteListPacket, QString userId, QString methodPath)
{
    QStringList segments = paymentPath(isWhiteListPacket);
    // The leading slash of methodPath would give an empty first segment, which SkipEmptyParts
    // drops. For a packet, "/stripe" thus gives payment/whitelist-packets/stripe/create.
    segments << methodPath.split(QLatin1Char('/'), Qt::SkipEmptyParts) << QStringLiteral("create");
    // The product travels under a key that depends on its kind, "packet" or "plan"; this must
    // agree with the path chosen above by the same flag.
    const QJsonObject body{{QStringLiteral("mac"), userId},
        {isWhiteListPacket ? QStringLiteral("packet") : QStringLiteral("plan"), product}};
    HttpRequest request = HttpRequest::post(apiUrl(segments)).withJson(body);
    const HttpResponse response = co_await dio_->request(*client_, std::move(request),
        QStringLiteral("payment_api generatePaymentLink"), withStatus(QStringLiteral("Unexpected status code: ")));
    co_return keptLink(response);
}

QCoro::Task<PaymentLinkModel> PaymentApi::generateRussianCardPaymentLink(
    QString product, bool isWhiteListPacket, QString userId)
{
    QStringList segments = paymentPath(isWhiteListPacket);
    // Here the user id and the product are path segments and the request has no body, so their
    // order matters: generate, user id, product.
    segments << QStringLiteral("generate") << userId << product;
    HttpRequest request = HttpRequest::get(apiUrl(segments, {{QStringLiteral("redirect"), QStringLiteral("web")}}));
    const HttpResponse response = co_await dio_->request(*client_, std::move(request),
        QStringLiteral("payment_api generateRussianCardPaymentLink"),
        withStatus(QStringLiteral("Unexpected status code: ")));
    co_return keptLink(response);
}

QCoro::Task<std::optional<PaymentStatus>> PaymentApi::getPaymentStatus(QString paymentId)
{
    // Whatever link it came from: the id is in the request's path and in its answer.
    if (!paymentId.isEmpty())
        log_.addSecret(paymentId);
    HttpRequest request = HttpRequest::get(apiUrl({QStringLiteral("payment"), QStringLiteral("status"), paymentId}));
    const HttpResponse response = co_await dio_->request(*client_, std::move(request),
        QStringLiteral("payment_api getPaymentStatus"), withStatus(QStringLiteral("Unexpected status code: ")));
    // A missing status, or one that is not a string, goes to the parser as none instead of being
    // forced into text.
    const QJsonValue status = response.jsonObject().value(QLatin1String("status"));
    co_return paymentStatusTryParse(status.isString() ? std::optional<QString>(status.toString()) : std::nullopt);
}

QCoro::Task<> PaymentApi::cancelSubscription(QString userId)
{
    // The callback below captures the log hub itself and not this object, so it needs only the hub
    // to be alive when it runs.
    LogHub& log = log_;
    HttpRequest request = HttpRequest::post(apiUrl({QStringLiteral("payment"), QStringLiteral("cancel_subscription")}))
                              .withJson(QJsonObject{{QStringLiteral("mac"), userId}});
    co_await dio_->request(
        *client_, std::move(request), QStringLiteral("payment_api cancelSubscription"), [&log](int status) {
            // Reached only for an accepted status other than 200; the returned text then becomes
            // the failure's message, for example "Unexpected status code: 204".
            log.debug(QStringLiteral("cancelSubscription status != 200"));
            return QStringLiteral("Unexpected status code: ") + QString::number(status);
        });
}
