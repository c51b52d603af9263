#include "core/utils/icons/network_svg_loader.h"

#include "core/utils/icons/https_download.h"
#include "core/utils/icons/icon_helper.h"
#include "foundation/core/app_error.h"

#include <QBuffer>
#include <QImageReader>

QCoro::Task<QByteArray> NetworkSvgLoader::load(QUrl url)
{
    if (const auto it = loaded_.constFind(url); it != loaded_.constEnd())
        co_return *it;
    const QByteArray bytes = co_await downloadHttps(client_, url, kMaxBytes, httpsOnly_, QStringLiteral("icon"));
    IconHelper::checkSvg(bytes);
    loaded_.insert(url, bytes);
    co_return bytes;
}

QCoro::Task<QImage> NetworkSvgLoader::loadImage(QUrl url, qint64 maxBytes)
{
    if (const QImage* kept = images_.object(url))
        co_return *kept;
    QByteArray bytes = co_await downloadHttps(client_, url, maxBytes, httpsOnly_, QStringLiteral("picture"));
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
