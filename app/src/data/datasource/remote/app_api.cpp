/*
 * Turns backend calls into HTTP requests and their JSON answers into models. A REST method builds
 * its path with apiUrl, sends the request through DioService on the shared client with a label and
 * an error text, and then reads the body if it returns something. The two downloads at the end go
 * round DioService: they hand a client, or a factory for clients, to the download helpers and
 * return a stream. No call leaves state behind for the next one, so they need no order among
 * themselves.
 */
#include "data/datasource/remote/app_api.h"

#include "data/datasource/remote/http/api_url.h"
#include "data/datasource/remote/http/dio_service.h"
#include "data/models/https_link.h"
#include "data/models/json_reader.h"

namespace {

// The same word goes into URL paths and JSON bodies, so reading, adding and clearing agree on the
// outbound.
QString name(ExceptionOutboundType outbound) { return exceptionOutboundTypeName(outbound); }

QString context(const char* operation) { return QStringLiteral("app_api ") + QLatin1String(operation); }

// Keeps the order of the array. An exception from json::as or M::fromJson leaves the loop, so the
// caller gets the whole list or an error, not the part read so far; an empty array gives an empty
// list.
template <typename M> QList<M> listOf(const QJsonArray& list, const QString& what)
{
    QList<M> out;
    for (const QJsonValue& v : list)
        out << M::fromJson(json::as<QJsonObject>(v, what));
    return out;
}

} // namespace

AppApi::AppApi(std::shared_ptr<HttpClient> client, std::shared_ptr<DioService> dio, std::shared_ptr<HttpClient> downloads,
               HttpClientFactory speedtests)
    : client_(std::move(client)), dio_(std::move(dio)), downloadClient_(std::move(downloads)), speedtestClients_(std::move(speedtests))
{
}

// Gives up only this object's shares of the clients.
AppApi::~AppApi() = default;

QCoro::Task<> AppApi::sendLogs(QString userId, QString text)
{
    // The log is the raw body, not a JSON value, so its quotes and line breaks need no escaping.
    HttpRequest request = HttpRequest::post(apiUrl({QStringLiteral("app"), QStringLiteral("logs"), userId}))
                              .withBody(text.toUtf8(), "text/plain");
    // Awaited although the answer is dropped: this is how a failed request reaches the caller as
    // an exception.
    co_await dio_->request(
        *client_, std::move(request), context("sendLogs"), withStatus(QStringLiteral("Unexpected error: ")));
}

QCoro::Task<QList<DomainExceptionModel>> AppApi::getExceptionsDomains(QString userId, ExceptionOutboundType outbound)
{
    // For user "u1" the segments are app, routing, domains, u1 and the outbound's word.
    HttpRequest request = HttpRequest::get(
        apiUrl({QStringLiteral("app"), QStringLiteral("routing"), QStringLiteral("domains"), userId, name(outbound)}));
    const HttpResponse response = co_await dio_->request(*client_, std::move(request), context("getExceptionsDomains"),
        withStatus(QStringLiteral("Unexpected error: ")));
    // The list is read from the top level of the answer, while the add calls below read an object.
    co_return listOf<DomainExceptionModel>(response.jsonArray(), QStringLiteral("domains[]"));
}

QCoro::Task<QList<ServiceExceptionModel>> AppApi::getExceptionsServices(QString userId, ExceptionOutboundType outbound)
{
    HttpRequest request = HttpRequest::get(
        apiUrl({QStringLiteral("app"), QStringLiteral("routing"), QStringLiteral("services"), userId, name(outbound)}));
    const HttpResponse response = co_await dio_->request(*client_, std::move(request), context("getExceptionsServices"),
        withStatus(QStringLiteral("Unexpected error: ")));
    co_return listOf<ServiceExceptionModel>(response.jsonArray(), QStringLiteral("services[]"));
}

// Takes neither user nor outbound, yet its entries are parsed into the same model as a user's own
// services.
QCoro::Task<QList<ServiceExceptionModel>> AppApi::getDefaultExceptionsServices()
{
    HttpRequest request = HttpRequest::get(
        apiUrl({QStringLiteral("app"), QStringLiteral("routing"), QStringLiteral("available-services")}));
    const HttpResponse response = co_await dio_->request(*client_, std::move(request),
        context("getDefaultExceptionsServices"), withStatus(QStringLiteral("Unexpected error: ")));
    co_return listOf<ServiceExceptionModel>(response.jsonArray(), QStringLiteral("services[]"));
}

QCoro::Task<qint64> AppApi::addExceptionsDomain(QString userId, QString domain, ExceptionOutboundType outbound)
{
    // Here the outbound travels in the body; the reads and the clears carry it in the path.
    HttpRequest request =
        HttpRequest::post(apiUrl({QStringLiteral("app"), QStringLiteral("routing"), QStringLiteral("domains"), userId}))
            .withJson(QJsonObject{{QStringLiteral("domain"), domain}, {QStringLiteral("outbound"), name(outbound)}});
    const HttpResponse response = co_await dio_->request(
        *client_, std::move(request), context("addExceptionsDomain"), withStatus(QStringLiteral("Unexpected error: ")));
    // This is the number deleteExceptionsDomain takes to remove the entry again.
    co_return json::req<qint64>(response.jsonObject(), "id");
}

QCoro::Task<QJsonObject> AppApi::addExceptionsServices(
    QString userId, QList<ServiceExceptionModel> services, ExceptionOutboundType outbound)
{
    // One request carries the whole list, with the same outbound in each entry: services a and b
    // give two objects that differ only in "service". Of each model only the name is sent. An
    // empty list still sends a request, with an empty array.
    QJsonArray body;
    for (const ServiceExceptionModel& s : services)
        body << QJsonObject{{QStringLiteral("service"), s.name()}, {QStringLiteral("outbound"), name(outbound)}};
    HttpRequest request = HttpRequest::post(
        apiUrl({QStringLiteral("app"), QStringLiteral("routing"), QStringLiteral("services"), userId}))
                              .withJson(body);
    const HttpResponse response = co_await dio_->request(*client_, std::move(request), context("addExceptionsServices"),
        withStatus(QStringLiteral("Unexpected error: ")));
    // Passed on as raw JSON because its keys are service names, not a fixed set of fields a model
    // could map.
    co_return json::req<QJsonObject>(response.jsonObject(), "service_ids");
}

QCoro::Task<> AppApi::deleteAllExceptionsServices(QString userId, ExceptionOutboundType outbound)
{
    // The closing "clear" segment and the outbound address a whole group; deleteExceptionsService
    // puts a single id in that place instead.
    HttpRequest request = HttpRequest::del(apiUrl({QStringLiteral("app"), QStringLiteral("routing"),
        QStringLiteral("services"), userId, name(outbound), QStringLiteral("clear")}));
    co_await dio_->request(*client_, std::move(request), context("deleteAllExceptionsServices"),
        withStatus(QStringLiteral("Unexpected error: ")));
}

QCoro::Task<> AppApi::deleteAllExceptionsDomains(QString userId, ExceptionOutboundType outbound)
{
    // Same form as the services clear; only the "domains" segment decides which kind of exception
    // is removed.
    HttpRequest request = HttpRequest::del(apiUrl({QStringLiteral("app"), QStringLiteral("routing"),
        QStringLiteral("domains"), userId, name(outbound), QStringLiteral("clear")}));
    co_await dio_->request(*client_, std::move(request), context("deleteAllExceptionsDomains"),
        withStatus(QStringLiteral("Unexpected error: ")));
}

QCoro::Task<> AppApi::deleteExceptionsService(QString userId, qint64 id)
{
    // The id is written in decimal, so 42 becomes the last segment "42". Nothing but the segment
    // before the user id tells a service id from a domain id, so the two must not be mixed up.
    HttpRequest request = HttpRequest::del(apiUrl(
        {QStringLiteral("app"), QStringLiteral("routing"), QStringLiteral("services"), userId, QString::number(id)}));
    co_await dio_->request(*client_, std::move(request), context("deleteExceptionsService"),
        withStatus(QStringLiteral("Unexpected error: ")));
}

QCoro::Task<> AppApi::deleteExceptionsDomain(QString userId, qint64 id)
{
    HttpRequest request = HttpRequest::del(apiUrl(
        {QStringLiteral("app"), QStringLiteral("routing"), QStringLiteral("domains"), userId, QString::number(id)}));
    co_await dio_->request(*client_, std::move(request), context("deleteExceptionsDomain"),
        withStatus(QStringLiteral("Unexpected error: ")));
}

QCoro::Task<DefaultDnsModel> AppApi::getDefaultDnsServers()
{
    HttpRequest request = HttpRequest::get(apiUrl({QStringLiteral("app"), QStringLiteral("get-dns")}));
    const HttpResponse response = co_await dio_->request(*client_, std::move(request), context("getDefaultDnsServers"),
        withStatus(QStringLiteral("Unexpected error: ")));
    co_return DefaultDnsModel::fromJson(response.jsonObject());
}

QCoro::Task<QStringList> AppApi::getWebsiteMirrors()
{
    HttpRequest request = HttpRequest::get(apiUrl({QStringLiteral("app"), QStringLiteral("get-website-mirrors")}));
    const HttpResponse response = co_await dio_->request(
        *client_, std::move(request), context("getWebsiteMirrors"), withStatus(QStringLiteral("Unexpected error: ")));
    const std::optional<QJsonArray> links = json::maybe<QJsonArray>(response.jsonObject(), "link");
    // A missing list is a normal answer and gives an empty result; a list that is present goes
    // through the strict reader.
    co_return links ? json::strictTextList(*links, QStringLiteral("link[]")) : QStringList();
}

QCoro::Task<UpdateAppInfo> AppApi::checkCurrentAppVersion()
{
    // Only the platform is sent, not the running version. Nothing here compares versions; the
    // caller gets what the backend announces.
    HttpRequest request = HttpRequest::get(apiUrl({QStringLiteral("app"), QStringLiteral("check-updates")},
        {{QStringLiteral("platform"), QStringLiteral("windows")}}));
    const HttpResponse response = co_await dio_->request(*client_, std::move(request),
        context("checkCurrentAppVersion"), withStatus(QStringLiteral("Unexpected error: ")));
    co_return UpdateAppInfo::fromJson(response.jsonObject());
}

QCoro::Task<QList<FAQModel>> AppApi::getFAQList(QString language)
{
    HttpRequest request = HttpRequest::get(
        apiUrl({QStringLiteral("app"), QStringLiteral("faq")}, {{QStringLiteral("language"), language}}));
    const HttpResponse response = co_await dio_->request(
        *client_, std::move(request), context("getFAQList"), withStatus(QStringLiteral("Unexpected error: ")));
    co_return listOf<FAQModel>(response.jsonArray(), QStringLiteral("faq[]"));
}

ProgressStream AppApi::downloadUpdate(QString savePath, QString url)
{
    QUrl link;
    // This method returns a stream and is no coroutine, so a refused link is caught here and
    // turned into a stream that has already failed. The caller then handles a bad link and a
    // broken download in one place.
    try {
        link = requireHttpsLink(url, QStringLiteral("Update link"));
    } catch (...) {
        auto refused = std::make_shared<EventChannel<int>>();
        refused->fail(std::current_exception());
        return refused;
    }
    // The client is passed as a shared_ptr copy, so a running download does not depend on this
    // object's own share.
    return download::startUpdate(downloadClient_, std::move(link), std::move(savePath));
}

SpeedtestStream AppApi::runSpeedtest(QString url, QString savePath)
{
    // The factory is passed on instead of a client, so a run need not share connections with an
    // earlier one.
    return download::startSpeedtest(speedtestClients_, QUrl(url), std::move(savePath));
}
