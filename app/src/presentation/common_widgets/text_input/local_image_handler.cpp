/*
 * Measures and paints the inline images of a text document. Both the size and the drawing go
 * through load(), which asks the document for the resource by name and turns what comes back into
 * a QImage; a null image takes no room of its own and is not drawn.
 */
#include "presentation/common_widgets/text_input/local_image_handler.h"

#include <QPainter>
#include <QPixmap>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

namespace {

QUrl imageUrl(const QString& name)
{
    // ":/x" names a resource; QUrl would read it as a relative path with a colon.
    if (name.startsWith(QLatin1String(":/")))
        return QUrl(QStringLiteral("qrc") + name);
    return QUrl(name);
}

} // namespace

LocalImageHandler::LocalImageHandler(QTextDocument* doc) : QObject(doc), doc_(doc) {}

QSizeF LocalImageHandler::intrinsicSize(QTextDocument*, int, const QTextFormat& format)
{
    const QTextImageFormat f = format.toImageFormat();
    const QImage image = load(f.name());
    // Dividing by the pixel ratio gives the size in device-independent pixels.
    const QSizeF size = image.isNull() ? QSizeF(0, 0) : QSizeF(image.size()) / image.devicePixelRatio();
    if (f.width() > 0 && f.height() > 0)
        return {f.width(), f.height()};
    // When only one side is given the other follows the image's proportions: a 200 x 100 image
    // with width 50 becomes 50 x 25.
    if (f.width() > 0 && !size.isEmpty())
        return {f.width(), size.height() * f.width() / size.width()};
    if (f.height() > 0 && !size.isEmpty())
        return {size.width() * f.height() / size.height(), f.height()};
    return size;
}

void LocalImageHandler::drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int, const QTextFormat& format)
{
    const QImage image = load(format.toImageFormat().name());
    if (!image.isNull())
        painter->drawImage(rect, image);
}

QImage LocalImageHandler::load(const QString& name) const
{
    // The document may hold an image as a QImage, a QPixmap or encoded bytes, so each type is
    // converted; anything else gives a null image.
    const QVariant data = doc_->resource(QTextDocument::ImageResource, imageUrl(name));
    if (data.userType() == QMetaType::QImage)
        return data.value<QImage>();
    if (data.userType() == QMetaType::QPixmap)
        return data.value<QPixmap>().toImage();
    if (data.userType() == QMetaType::QByteArray)
        return QImage::fromData(data.toByteArray());
    return {};
}
