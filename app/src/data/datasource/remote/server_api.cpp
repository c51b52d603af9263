/*
 * Fetches tunnel configurations in a single fixed format, for one location or for all servers. The
 * first call hands back the answer's text unparsed and the second a JSON array, so reading the
 * configurations is left to the caller.
 */
#include "data/datasource/remote/server_api.h"

#include "data/datasource/remote/http/api_url.h"
#include "data/datasource/remote/http/dio_service.h"

QCoro::Task<QString> ServerApi::getServerConfig(QString userId, std::optional<ConfigModel> bestConfig, QString location)
{
    QueryItems query{{QStringLiteral("format"), QStringLiteral("singbox-json-v2")}};
    // The four values go together or not at all: they describe one tested configuration, and
    // without it the query holds only the format.
    if (bestConfig) {
        query << QPair<QString, QString>{QStringLiteral("lb_location"), bestConfig->lbLocation}
              << QPair<QString, QString>{QStringLiteral("protocol"), bestConfig->protocol}
              << QPair<QString, QString>{QStringLiteral("sni"), bestConfig->sni}
              << QPair<QString, QString>{QStringLiteral("port"), QString::number(bestConfig->port)};
    }
    HttpRequest request = HttpRequest::get(apiUrl({QStringLiteral("credentials"), userId, location}, query))
                              .withHeader("accept", "application/json");
    const HttpResponse response = co_await dio_->request(*client_, std::move(request),
        QStringLiteral("server_api getServerConfig"), withStatus(QStringLiteral("Failed to load server link ")));
    co_return response.text();
}

QCoro::Task<QJsonArray> ServerApi::getAllConfigs(QString userId)
{
    // The same format word as above; a change to one call alone would give callers two kinds of
    // configuration.
    HttpRequest request = HttpRequest::get(apiUrl({QStringLiteral("xray-subscription"), userId},
                                               {{QStringLiteral("format"), QStringLiteral("singbox-json-v2")}}))
                              .withHeader("accept", "application/json");
    const HttpResponse response = co_await dio_->request(*client_, std::move(request),
        QStringLiteral("server_api getAllConfigs"), withStatus(QStringLiteral("Failed to load xray subscription ")));
    // The elements are passed on as they came, without a check that each one is an object.
    co_return response.jsonArray();
}
