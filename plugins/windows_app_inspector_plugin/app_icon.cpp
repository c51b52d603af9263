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

QString iconBase64(const QString& executablePath)
{
    QImage image;
    const QIcon icon = QFileIconProvider().icon(QFileInfo(executablePath));
    if (!icon.isNull())
        image = icon.pixmap(kIconSize, kIconSize).toImage();
    if (image.isNull())
        image = genericIcon();
    return QString::fromLatin1(png(image).toBase64());
}

} // namespace app_inspector
