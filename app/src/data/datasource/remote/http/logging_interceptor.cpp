/*
 * Each hook builds one text line, adds a body when the policy gives one, logs it and passes its
 * message on. The request hook stamps a clock reading into the request's extra map; the other two
 * find it through the request that the response or the error carries, and print the difference.
 * What may be shown is decided in HttpLogPolicy, so the helpers here only lay out text.
 */
#include "data/datasource/remote/http/logging_interceptor.h"

#include "data/datasource/remote/http/http_log_policy.h"
#include "foundation/core/clock.h"
#include "foundation/logging/log_hub.h"

namespace {

const QString kStartedKey = QStringLiteral("logging_interceptor.startedMs");

QString line(const HttpRequest& request)
{
    return QString::fromLatin1(request.method.toUpper()) + QLatin1Char(' ') + HttpLogPolicy::maskedUrl(request.url);
}

QString duration(const HttpRequest& request, const Clock& clock)
{
    // Without a stamp the value would read as 0 and the clock's whole count would be printed as
    // the duration.
    if (!request.extra.contains(kStartedKey))
        return {};
    return QStringLiteral(" (%1 ms)").arg(clock.monotonicMs() - request.extra.value(kStartedKey).toLongLong());
}

QString withBody(QString text, const QString& body)
{
    if (!body.isEmpty())
        text += QLatin1Char('\n') + body;
    return text;
}

} // namespace

QCoro::Task<HttpRequest> LoggingInterceptor::onRequest(HttpRequest request)
{
    request.extra.insert(kStartedKey, clock_.monotonicMs());
    log_.log(LogEntry::make(LogKind::httpRequest, withBody(line(request), HttpLogPolicy::requestBodyForLog(request))));
    co_return request;
}

QCoro::Task<HttpResponse> LoggingInterceptor::onResponse(HttpResponse response)
{
    const QString text = QStringLiteral("%1 %2 %3%4")
                             .arg(line(response.request))
                             .arg(response.statusCode)
                             .arg(response.statusMessage, duration(response.request, clock_));
    log_.log(LogEntry::make(LogKind::httpResponse, withBody(text, HttpLogPolicy::responseBodyForLog(response))));
    co_return response;
}

QCoro::Task<HttpErrorOutcome> LoggingInterceptor::onError(HttpError error)
{
    QString text = line(error.request) + QLatin1Char(' ') + error.text();
    QString body;
    if (error.response) {
        text += QStringLiteral(" (status %1)").arg(error.response->statusCode);
        body = HttpLogPolicy::responseBodyForLog(*error.response);
    }
    // Added before the body, so that it stays on the entry's first line.
    text += duration(error.request, clock_);
    LogEntry entry = LogEntry::make(LogKind::httpError, withBody(text, body));
    log_.log(std::move(entry));
    // The error is moved away here, so everything the entry needs is read from it earlier.
    co_return HttpErrorOutcome::next(std::move(error));
}
