/*
 * Decides what a server's icon text stands for and draws SVG documents into pixmaps. buildIcon
 * wraps decodeIcon and turns its exceptions into the globe; a network result carries only the
 * address, so its document has still to be downloaded. render and renderFlag share renderSvg and
 * differ in how the drawing is fitted into the square.
 */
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
    // Plain http matches too, so that such an address fails with its own message and not as bad
    // Base64.
    static const QRegularExpression webAddress(QStringLiteral("^(http|https)://"));
    if (webAddress.match(*icon).hasMatch()) {
        const QUrl url(*icon, QUrl::StrictMode);
        if (url.scheme() != QLatin1String("https") || !url.isValid() || url.host().isEmpty())
            throw Exception(QStringLiteral("icons are loaded only from https addresses"));
        return IconPicture::network(url);
    }
    // toLatin1() replaces characters it cannot represent, so the original text is tested for ASCII
    // as well as decoded strictly.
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

namespace {
enum class Fit { viewBox, flag };

QPixmap renderSvg(const QByteArray& svg, int size, qreal devicePixelRatio, std::optional<QColor> tint, Fit fit)
{
    // Physical pixels: size 24 at ratio 1.5 gives 36. The lower bound keeps the image from being
    // null when the product rounds to 0.
    const int side = qMax(1, qRound(size * devicePixelRatio));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is converted to a pixmap.
        QPainter painter(&image);
        QSvgRenderer renderer(svg);
        // A picture that is not square keeps its shape, centred in the square; a flag keeps 4:3.
        QRectF box(0, 0, side, side);
        const QSizeF picture = renderer.viewBoxF().size();
        if (fit == Fit::flag) {
            box = IconHelper::flagBox(box);
            painter.setClipRect(box); // some draw past their box
        } else if (!picture.isEmpty()) {
            // A 200 x 100 view box in a 48-pixel square becomes 48 x 24, placed at (0, 12).
            const QSizeF fitted = picture.scaled(box.size(), Qt::KeepAspectRatio);
            box = QRectF(QPointF((side - fitted.width()) / 2, (side - fitted.height()) / 2), fitted);
        }
        // The box already has the wanted shape and must be filled; keeping the ratio here would
        // stop a flag with a square view box from being stretched to 4:3.
        renderer.setAspectRatioMode(Qt::IgnoreAspectRatio);
        renderer.render(&painter, box);
        if (tint) {
            // Must follow render(): the fill takes its alpha from what is already painted, so
            // transparent pixels stay transparent.
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(image.rect(), *tint);
        }
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    // Without the ratio, a 36-pixel image made for size 24 would be laid out as 36 logical pixels.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}
} // namespace

QPixmap IconHelper::render(const QByteArray& svg, int size, qreal devicePixelRatio, std::optional<QColor> tint)
{
    return renderSvg(svg, size, devicePixelRatio, tint, Fit::viewBox);
}

QPixmap IconHelper::renderFlag(const QByteArray& svg, int size, qreal devicePixelRatio)
{
    return renderSvg(svg, size, devicePixelRatio, std::nullopt, Fit::flag);
}

QRectF IconHelper::flagBox(const QRectF& square)
{
    // A 48 x 48 square gives a 48 x 36 box that starts 6 below the square's top edge.
    const QSizeF box = QSizeF(4, 3).scaled(square.size(), Qt::KeepAspectRatio);
    return QRectF(square.center() - QPointF(box.width() / 2, box.height() / 2), box);
}
