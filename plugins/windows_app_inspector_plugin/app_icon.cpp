/*
 * Turns an executable's path into the Base64 text of a PNG of its icon, through two caches: a
 * known path is answered at once, and an unknown one has its icon drawn, then compressed only if
 * those pixels are new. Both caches live as long as the encoder and are never trimmed.
 */
#include "app_icon.h"

#include <QBuffer>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace app_inspector {
namespace {

QImage genericIcon()
{
    QImage image(kIconSize, kIconSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory; without this the corners outside the rounded frame
    // would show it.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x5a, 0x60, 0x6b), 2));
    p.setBrush(QColor(0xe8, 0xea, 0xee));
    p.drawRoundedRect(QRectF(3, 5, kIconSize - 6, kIconSize - 10), 3, 3);
    p.fillRect(QRectF(4, 6, kIconSize - 8, 5), QColor(0x5a, 0x60, 0x6b));
    return image;
}

QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

QString IconEncoder::base64(const QString& executablePath)
{
    if (const auto it = byPath_.constFind(executablePath); it != byPath_.constEnd())
        return *it;
    return *byPath_.insert(executablePath, encode(provider_.icon(QFileInfo(executablePath))));
}

QString IconEncoder::encode(const QIcon& icon)
{
    QImage image = icon.isNull() ? QImage() : icon.pixmap(kIconSize, kIconSize).toImage();
    // An icon that is not null can still yield an empty pixmap, so the test is on the image.
    if (image.isNull())
        image = genericIcon();
    // The same picture drawn for another executable is encoded once.
    const QByteArray pixels(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    if (const auto it = byPixels_.constFind(pixels); it != byPixels_.constEnd())
        return *it;
    return *byPixels_.insert(pixels, QString::fromLatin1(png(image).toBase64()));
}

} // namespace app_inspector
