#include "core/utils/icons/icon_helper.h"

#include "core/utils/icons/picture_check.h"
#include "foundation/core/app_error.h"
#include "foundation/logging/log_hub.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>

#include <algorithm>

IconPicture IconHelper::buildIcon(const std::optional<QString>& icon, LogHub* log)
{
    try {
        return decodeIcon(icon);
    } catch (...) {
        if (log)
            log->error(QStringLiteral("icon_helper buildIcon error: ") + errorText(std::current_exception()));
        return IconPicture::globe();
    }
}

IconPicture IconHelper::decodeIcon(const std::optional<QString>& icon)
{
    if (!icon || icon->isEmpty())
        throw Exception(QStringLiteral("Пустая иконка"));
    static const QRegularExpression webAddress(QStringLiteral("^(http|https)://"));
    if (webAddress.match(*icon).hasMatch()) {
        const QUrl url(*icon, QUrl::StrictMode);
        if (url.scheme() != QLatin1String("https") || !url.isValid() || url.host().isEmpty())
            throw Exception(QStringLiteral("icons are loaded only from https addresses"));
        return IconPicture::network(url);
    }
    const bool ascii = std::all_of(icon->begin(), icon->end(), [](QChar c) { return c.unicode() < 0x80; });
    const auto decoded = QByteArray::fromBase64Encoding(icon->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!ascii || !decoded)
        throw TypeError(QStringLiteral("FormatException: Invalid base64 icon"));
    return IconPicture::svg(PictureCheck::checkedSvg(*decoded));
}

QByteArray IconHelper::globeSvg()
{
    QFile file(QStringLiteral(":/assets/icons/globe.svg"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QPixmap IconHelper::render(const QByteArray& svg, int size, qreal devicePixelRatio, std::optional<QColor> tint)
{
    const int side = qMax(1, qRound(size * devicePixelRatio));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        QSvgRenderer renderer(svg);
        // A picture that is not square (a 4:3 flag) keeps its shape, centred in the square.
        QRectF box(0, 0, side, side);
        const QSizeF picture = renderer.viewBoxF().size();
        if (!picture.isEmpty()) {
            const QSizeF fitted = picture.scaled(box.size(), Qt::KeepAspectRatio);
            box = QRectF(QPointF((side - fitted.width()) / 2, (side - fitted.height()) / 2), fitted);
        }
        renderer.render(&painter, box);
        if (tint) {
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(image.rect(), *tint);
        }
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}
