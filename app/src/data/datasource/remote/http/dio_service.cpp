/*
 * Sends requests for the REST clients and turns an HttpError into the model they show. The failure
 * is copied out of its handler, then logged and mapped by handleException.
 */
#include "data/datasource/remote/http/dio_service.h"

#include "data/datasource/remote/http/http_log_policy.h"
#include "data/datasource/remote/http/dio_error_mapping.h"
#include "foundation/logging/log_hub.h"

DioService::DioService(LanguageCode languageCode, LogHub& log)
    : languageCode_(std::move(languageCode)), log_(log) {}

DioErrorModel DioService::handleException(const HttpError& error, const QString& context) const
{
    try {
        // Only the logged text goes through the log policy; the mapping below reads the whole
        // answer.
        const QString answer = error.response ? HttpLogPolicy::responseBodyForLog(*error.response) : QStringLiteral("null");
        log_.debug(context + QLatin1Char(' ') + answer);
        return mapHttpFailure(error.response, languageCode_());
    } catch (...) {
        // Reached when the logging, the mapping or the supplied languageCode_ throws; the caller
        // of request() still gets a DioErrorModel then.
        return DioErrorModel(QStringLiteral("Unexpected error"), 0);
    }
}

QCoro::Task<HttpResponse> DioService::request(HttpClient& client, HttpRequest request, QString context,
                                              std::function<QString(int)> otherSuccess) const
{
    std::optional<HttpError> failure;
    try {
        HttpResponse response = co_await client.send(std::move(request));
        if (response.statusCode != 200 && otherSuccess)
            throw Exception(otherSuccess(response.statusCode));
        co_return response;
    } catch (const HttpError& e) {
        failure = e;
    }
    throw handleException(*failure, context + QLatin1Char(' ') + failure->text());
}
