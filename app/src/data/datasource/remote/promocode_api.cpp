/*
 * Sends a promo code or a referral id as a JSON body and reports the outcome. The first call reads
 * a number from the answer, while the second needs only the absence of an exception.
 */
#include "data/datasource/remote/promocode_api.h"

#include "data/datasource/remote/http/api_url.h"
#include "data/datasource/remote/http/dio_service.h"
#include "data/models/json_reader.h"

QCoro::Task<qint64> PromocodeApi::verifyPromoCode(std::optional<QString> deviceId, QString promocode)
{
    // Without a device id the key stays in the body with an explicit null, rather than being
    // dropped or sent as an empty string.
    const QJsonObject body{{QStringLiteral("mac"), deviceId ? QJsonValue(*deviceId) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("promocode"), promocode}};
    HttpRequest request =
        HttpRequest::post(apiUrl({QStringLiteral("promocode"), QStringLiteral("apply")})).withJson(body);
    const HttpResponse response = co_await dio_->request(*client_, std::move(request),
        QStringLiteral("promocode_api verifyPromoCode"), withStatus(QStringLiteral("Unexpected error: ")));
    co_return json::req<qint64>(response.jsonObject(), "days");
}

QCoro::Task<bool> PromocodeApi::verifyReferralCode(QString deviceId, qint64 id)
{
    const QJsonObject body{{QStringLiteral("mac"), deviceId}, {QStringLiteral("id"), id}};
    HttpRequest request =
        HttpRequest::post(apiUrl({QStringLiteral("referalcode"), QStringLiteral("apply")})).withJson(body);
    co_await dio_->request(*client_, std::move(request), QStringLiteral("promocode_api verifyReferralCode"),
        withStatus(QStringLiteral("Unexpected error: ")));
    // The answer's body is not looked at: getting past the request is what makes this true.
    co_return true;
}
