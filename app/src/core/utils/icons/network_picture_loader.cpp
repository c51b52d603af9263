/*
 * Downloads a picture and decodes it with Qt, which tells the format from the bytes; nothing is
 * kept, so each call downloads again.
 */
#include "core/utils/icons/network_picture_loader.h"

#include "core/utils/icons/https_download.h"
#include "foundation/core/app_error.h"

QCoro::Task<QImage> NetworkPictureLoader::load(QUrl url)
{
    const QByteArray bytes = co_await downloadHttps(client_, url, kMaxBytes, httpsOnly_, QStringLiteral("picture"));
    const QImage picture = QImage::fromData(bytes);
    if (picture.isNull())
        throw Exception(QStringLiteral("the picture cannot be read"));
    co_return picture;
}
