/*
 * Downloads and checks pictures, keeping the results by address. Both methods store a result only
 * after its check has passed, so a failed address is tried again on the next call.
 */
#include "core/utils/icons/network_svg_loader.h"

#include "core/utils/icons/https_download.h"
#include "core/utils/icons/picture_check.h"

QCoro::Task<QByteArray> NetworkSvgLoader::load(QUrl url)
{
    if (const auto it = loaded_.constFind(url); it != loaded_.constEnd())
        co_return *it;
    const QByteArray bytes = co_await downloadHttps(client_, url, kMaxBytes, httpsOnly_, QStringLiteral("icon"));
    const QByteArray svg = PictureCheck::checkedSvg(bytes);
    loaded_.insert(url, svg);
    co_return svg;
}

QCoro::Task<QImage> NetworkSvgLoader::loadImage(QUrl url, qint64 maxBytes)
{
    if (const QImage* kept = images_.object(url))
        co_return *kept;
    const QByteArray bytes = co_await downloadHttps(client_, url, maxBytes, httpsOnly_, QStringLiteral("picture"));
    const QImage image = PictureCheck::decodeRaster(bytes, kMaxImageSide);
    // The cache owns this copy. Its cost is in kilobytes and at least 1: 100 x 100 pixels of 4
    // bytes cost 39.
    images_.insert(url, new QImage(image), int(std::max<qsizetype>(1, image.sizeInBytes() / 1024)));
    co_return image;
}
