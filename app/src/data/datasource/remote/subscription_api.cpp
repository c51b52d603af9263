/*
 * Reads subscription and traffic data, fetches the connectivity tests and accepts the terms.
 * getSubscriptionInfo is the special one: calls for the same user that overlap share one request
 * through pending_, where the first caller sends and the later ones wait on its PendingResult. It
 * therefore uses the client directly and sorts out the failures itself, while the other methods
 * leave that to DioService.
 */
#include "data/datasource/remote/subscription_api.h"

#include "data/datasource/remote/http/api_url.h"
#include "data/datasource/remote/http/dio_service.h"
#include "data/models/json_reader.h"

namespace {

// What a joined caller receives when the shared request got a 2xx other than 200: the status
// number as text.
class StatusText : public AppError {
public:
    explicit StatusText(int status) : status_(QString::number(status)) { }
    QString text() const override { return status_; }

private:
    QString status_;
};

} // namespace

QCoro::Task<SubscriptionInfoModel> SubscriptionApi::getSubscriptionInfo(QString userId)
{
    // A joined caller sends nothing. The wait holds its own share of the result, so it goes on
    // working after the slot is removed from the map.
    if (auto it = pending_.constFind(userId); it != pending_.constEnd())
        co_return co_await Pending::wait(it.value());

    auto pending = std::make_shared<Pending>();
    // Stored before the first suspension. If this came after the send, a second call arriving
    // meanwhile would find no slot and send a request of its own.
    pending_.insert(userId, pending);
    const QString context = QStringLiteral("subscription_api getSubscriptionInfo error:");

    HttpRequest request = HttpRequest::get(
        apiUrl({QStringLiteral("subscription"), userId}, {{QStringLiteral("platform"), QStringLiteral("windows")}}));
    std::optional<HttpResponse> response;
    std::exception_ptr failure;
    std::optional<HttpError> transport;
    // The outcome is only recorded here and handled below, since an HttpError is translated by
    // DioService and anything else is passed on as it is.
    try {
        response = co_await client_->send(std::move(request));
    } catch (const HttpError& e) {
        transport = e;
    } catch (...) {
        failure = std::current_exception();
    }
    // Only this call's own slot is emptied; a newer one for the same id is left alone.
    auto forget = [this, &userId, &pending] {
        // When the slot is already gone, value() gives a null pointer, which never equals this
        // call's result.
        if (pending_.value(userId) == pending)
            pending_.remove(userId);
    };

    if (transport) {
        // Each way out below empties the slot and settles the result. A slot left behind would
        // give its old outcome to later calls, and an unsettled result would leave the joined
        // callers waiting for good.
        forget();
        // Joined callers receive the HttpError itself; only the caller that sent the request gets
        // the translated exception.
        pending->fail(std::make_exception_ptr(*transport));
        throw dio_->handleException(*transport, context + QLatin1Char(' ') + transport->text());
    }
    if (failure) {
        forget();
        pending->fail(failure);
        std::rethrow_exception(failure);
    }
    // With status 204 the joined callers get the text "204" and this caller "Failed to get
    // subscription info: 204".
    if (response->statusCode != 200) {
        forget();
        pending->fail(std::make_exception_ptr(StatusText(response->statusCode)));
        throw Exception(QStringLiteral("Failed to get subscription info: ") + QString::number(response->statusCode));
    }
    // Reading the body can throw too, so it is inside the try: the joined callers must learn of an
    // unreadable answer as well.
    try {
        SubscriptionInfoModel model = SubscriptionInfoModel::fromJson(response->jsonObject());
        forget();
        // Passed as a copy, because the model is still returned to this caller on the next line.
        pending->complete(model);
        co_return model;
    } catch (...) {
        forget();
        pending->fail(std::current_exception());
        throw;
    }
}

QCoro::Task<TrafficInfoModel> SubscriptionApi::getTrafficInfo(QString userId, bool whiteList)
{
    // The flag is sent as a digit: wl=1 asks for the white-list traffic, wl=0 for the other.
    HttpRequest request = HttpRequest::get(apiUrl({QStringLiteral("used-data"), userId},
        {{QStringLiteral("wl"), whiteList ? QStringLiteral("1") : QStringLiteral("0")}}));
    const HttpResponse response =
        co_await dio_->request(*client_, std::move(request), QStringLiteral("subscription_api getTrafficInfo"),
            withStatus(QStringLiteral("Unexpected status code in getUsedTrafficInfo: ")));
    co_return TrafficInfoModel::fromJson(response.jsonObject());
}

QCoro::Task<QList<ConfigModel>> SubscriptionApi::getAvailableConfigTests()
{
    HttpRequest request =
        HttpRequest::get(apiUrl({QStringLiteral("connectivity-check"), QStringLiteral("available-tests")},
            {{QStringLiteral("version"), QStringLiteral("v2")}}));
    const HttpResponse response =
        co_await dio_->request(*client_, std::move(request), QStringLiteral("subscription_api getAvailableConfigTests"),
            withStatus(QStringLiteral("Unexpected status code in getAvailableTests: ")));
    QList<ConfigModel> out;
    // The list is not the top level of this answer but sits under "singbox", and the order of its
    // entries is kept.
    for (const QJsonValue& entry : json::req<QJsonArray>(response.jsonObject(), "singbox"))
        out << ConfigModel::fromJson(json::as<QJsonObject>(entry, QStringLiteral("singbox[]")));
    co_return out;
}

QCoro::Task<QString> SubscriptionApi::getTestConfig(QString testName, QString userId)
{
    // The test name comes before the user id in the path; both are plain strings, so swapped
    // arguments would still compile.
    HttpRequest request = HttpRequest::get(
        apiUrl({QStringLiteral("connectivity-check"), QStringLiteral("test-config"), testName, userId}));
    const HttpResponse response =
        co_await dio_->request(*client_, std::move(request), QStringLiteral("subscription_api getTestConfig"),
            withStatus(QStringLiteral("Unexpected status code in getTestConfig: ")));
    // Handed back as text, without parsing.
    co_return response.text();
}

QCoro::Task<> SubscriptionApi::acceptTos(QString userId)
{
    // The user id in the path is all that is sent; there is no body, and the answer is not read.
    HttpRequest request = HttpRequest::post(apiUrl({QStringLiteral("accept-tos"), userId}));
    co_await dio_->request(*client_, std::move(request), QStringLiteral("subscription_api acceptTos"),
        withStatus(QStringLiteral("Unexpected status code in acceptTos: ")));
}
