#pragma once
// Turns request failures into DioErrorModel, and carries the request pattern that every backend
// REST client follows.
//
// A REST client holds the shared HttpClient and this service, and sends each request with
// request():
//
//   const HttpResponse r = co_await dio_->request(*client_,
//       HttpRequest::get(apiUrl({"used-data", userId}, {{"wl", whiteList ? "1" : "0"}})),
//       QStringLiteral("subscription_api getTrafficInfo"),
//       [](int status) { return QStringLiteral("Unexpected status code in getUsedTrafficInfo: %1").arg(status); });
//   co_return TrafficInfoModel::fromJson(r.jsonObject());
//
//   - 200: the answer is returned for the client to decode (a body of the wrong form throws
//     TypeError from the typed reads, which passes on unchanged);
//   - another 2xx: throws Exception(otherSuccess(status)); with no otherSuccess the answer is
//     returned and the client decides;
//   - a failure of the request (no answer, a status outside 200..299, a timeout): throws the
//     DioErrorModel of handleException(failure, context + " " + failure text);
//   - anything else passes on unchanged.

#include "foundation/core/app_error.h"
#include "foundation/http/http_client.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class LogHub;

class DioService {
public:
    // languageCode gives the language whose translation of an error detail is shown; it is read at
    // every mapping.
    using LanguageCode = std::function<QString()>;
    DioService(LanguageCode languageCode, LogHub& log);

    // Logs the context and the failure's answer at debug level and maps the failure; never throws.
    DioErrorModel handleException(const HttpError& error, const QString& context) const;

    // A backend answer is bounded by the client (kMaxAnswerBytes, the default, unless the request
    // sets its own bound): a larger one fails as "the answer is larger than <N> bytes", without
    // its body.
    [[nodiscard]] QCoro::Task<HttpResponse> request(HttpClient& client, HttpRequest request, QString context,
                                      std::function<QString(int status)> otherSuccess = {}) const;

    static constexpr qint64 kMaxAnswerBytes = HttpClientOptions::kDefaultMaxBodyBytes;

private:
    LanguageCode languageCode_;
    LogHub& log_;
};
