/*
 * Sends requests through the caller's HTTP client and turns an HttpError into a DioErrorModel for
 * the current language code. request catches the error and handleException logs the answer and
 * maps it; other exceptions leave request as they are.
 */
#include "core/utils/services/dio_service.h"

#include "core/utils/interceptor/http_log_policy.h"
#include "core/utils/services/dio_error_mapping.h"
#include "data/repositories/language_repository.h"
#include "foundation/logging/log_hub.h"

DioService::DioService(std::shared_ptr<LanguageRepository> languageRepository, LogHub& log)
    : languageRepository_(std::move(languageRepository)), log_(log) {}

DioErrorModel DioService::handleException(const HttpError& error, const QString& context) const
{
    // One guard covers logging, the language lookup and the mapping, so a throw in any of them
    // still yields a model.
    try {
        const QString answer = error.response ? HttpLogPolicy::responseBodyForLog(*error.response) : QStringLiteral("null");
        log_.debug(context + QLatin1Char(' ') + answer);
        return mapHttpFailure(error.response, languageRepository_->languageCode());
    } catch (...) {
        return DioErrorModel(QStringLiteral("Unexpected error"), 0);
    }
}

QCoro::Task<HttpResponse> DioService::request(HttpClient& client, HttpRequest request, QString context,
                                              std::function<QString(int)> otherSuccess) const
{
    std::optional<HttpError> failure;
    try {
        HttpResponse response = co_await client.send(std::move(request));
        // Without otherSuccess a returned 204 goes to the caller as a normal response; with it,
        // the caller gets an Exception whose text is otherSuccess(204).
        if (response.statusCode != 200 && otherSuccess)
            throw Exception(otherSuccess(response.statusCode));
        co_return response;
    } catch (const HttpError& e) {
        // Copied out so that the mapped error is thrown after the handler has ended.
        failure = e;
    }
    throw handleException(*failure, context + QLatin1Char(' ') + failure->text());
}
