#include "core/utils/icons/network_svg_loader.h"

#include "core/utils/icons/icon_helper.h"
#include "foundation/core/app_error.h"
#include "foundation/core/timings.h"

#include <QBuffer>
#include <QImageReader>

namespace {
const QString kHttps = QStringLiteral("https");
}

QCoro::Task<QByteArray> NetworkSvgLoader::fetch(QUrl url, qint64 maxBytes)
{
    if (httpsOnly_ && url.scheme() != kHttps)
        throw Exception(QStringLiteral("icons are loaded only from https addresses"));

    // The client follows at most 5 redirects, never from https to plain http.
    HttpRequest request = HttpRequest::get(url);
    const auto limit = timings().iconDownloadTimeout;
    request.timeouts = HttpTimeouts{limit, limit, limit};
    request.maxBodyBytes = maxBytes;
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
    co_return response.rawBody;
}

QCoro::Task<QByteArray> NetworkSvgLoader::load(QUrl url)
{
    if (const auto it = loaded_.constFind(url); it != loaded_.constEnd())
        co_return *it;
    const QByteArray bytes = co_await fetch(url, kMaxBytes);
    IconHelper::checkSvg(bytes);
    loaded_.insert(url, bytes);
    co_return bytes;
}

QCoro::Task<QImage> NetworkSvgLoader::loadImage(QUrl url, qint64 maxBytes)
{
    if (const QImage* kept = images_.object(url))
        co_return *kept;
    QByteArray bytes = co_await fetch(url, maxBytes);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxImageSide || size.height() > kMaxImageSide)
        throw TypeError(QStringLiteral("the download is not a picture of at most %1 pixels a side").arg(kMaxImageSide));
    QImage image = reader.read();
    if (image.isNull())
        throw TypeError(QStringLiteral("the picture cannot be read: ") + reader.errorString());
    images_.insert(url, new QImage(image), int(std::max<qsizetype>(1, image.sizeInBytes() / 1024)));
    co_return image;
}
