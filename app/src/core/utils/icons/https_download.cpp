/*
 * Fetches one picture as a coroutine: the scheme is checked before sending and again on the
 * address that answered, and transport errors and answers other than 200 become Exception texts
 * that begin with what.
 */
#include "core/utils/icons/https_download.h"

#include "foundation/core/app_error.h"
#include "foundation/core/timings.h"

namespace {
const QString kHttps = QStringLiteral("https");
}

// The client is held by reference across the co_await, so it must outlive the task; url and what
// are copies kept by the coroutine.
QCoro::Task<QByteArray> downloadHttps(HttpClient& client, QUrl url, qint64 maxBytes, bool httpsOnly, QString what)
{
    const QString httpsOnlyText = what + QStringLiteral("s are loaded only from https addresses");
    if (httpsOnly && url.scheme() != kHttps)
        throw Exception(httpsOnlyText);
    HttpRequest request = HttpRequest::get(url);
    const auto limit = timings().iconDownloadTimeout;
    request.timeouts = HttpTimeouts{limit, limit, limit};
    request.maxBodyBytes = maxBytes;
    HttpResponse response;
    try {
        response = co_await client.send(std::move(request));
    } catch (const HttpError& e) {
        // With a response at hand the status is reported, in the same words as the check for 200
        // below.
        if (e.kind == HttpErrorKind::badResponse && e.response)
            throw Exception(QStringLiteral("%1 download answered %2").arg(what).arg(e.response->statusCode));
        throw Exception(what + QStringLiteral(" download failed: ") + e.text());
    }
    if (response.statusCode != 200)
        throw Exception(QStringLiteral("%1 download answered %2").arg(what).arg(response.statusCode));
    if (httpsOnly && response.realUrl.scheme() != kHttps)
        throw Exception(httpsOnlyText);
    co_return response.rawBody;
}
