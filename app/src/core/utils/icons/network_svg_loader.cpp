#include "core/utils/icons/network_svg_loader.h"

#include "core/utils/icons/icon_helper.h"
#include "foundation/core/app_error.h"
#include "foundation/core/timings.h"

namespace {
const QString kHttps = QStringLiteral("https");
}

QCoro::Task<QByteArray> NetworkSvgLoader::load(QUrl url)
{
    if (const auto it = loaded_.constFind(url); it != loaded_.constEnd())
        co_return *it;
    if (httpsOnly_ && url.scheme() != kHttps)
        throw Exception(QStringLiteral("icons are loaded only from https addresses"));

    // The client follows at most 5 redirects, never from https to plain http.
    HttpRequest request = HttpRequest::get(url);
    const auto limit = timings().iconDownloadTimeout;
    request.timeouts = HttpTimeouts{limit, limit, limit};
    request.maxBodyBytes = kMaxBytes;
    HttpResponse response;
    try {
        response = co_await client_.send(std::move(request));
    } catch (const HttpError& e) {
        if (e.kind == HttpErrorKind::badResponse && e.response)
            throw Exception(QStringLiteral("icon download answered %1").arg(e.response->statusCode));
        throw Exception(QStringLiteral("icon download failed: ") + e.text());
    }
    if (response.statusCode != 200)
        throw Exception(QStringLiteral("icon download answered %1").arg(response.statusCode));
    if (httpsOnly_ && response.realUrl.scheme() != kHttps)
        throw Exception(QStringLiteral("icons are loaded only from https addresses"));
    const QByteArray bytes = response.rawBody;
    IconHelper::checkSvg(bytes);
    loaded_.insert(url, bytes);
    co_return bytes;
}
