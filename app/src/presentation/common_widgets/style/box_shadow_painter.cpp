/*
 * Turns box shadows into pictures and draws them beneath a box. paintBoxShadow() grows the box by
 * the spread and asks boxShadowPicture() for a padded picture, which is filled as a black shape,
 * blurred, coloured and kept in QPixmapCache. The offset is applied only when drawing. The padding
 * inside a picture must be the same in both functions, so both take it from shadowPad();
 * shadowExtent() works out the layout margins separately.
 */
#include "presentation/common_widgets/style/box_shadow_painter.h"

#include <QImage>
#include <QPainter>
#include <QPixmapCache>

#include <cmath>

namespace {

// A separable box blur run three times approximates the Gaussian of the given sigma.
void blurAlpha(QImage& image, qreal sigma)
{
    const int r = std::max(1, int(std::lround(sigma)));
    const int w = image.width();
    const int h = image.height();
    std::vector<int> line(std::max(w, h));
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            // The row is overwritten in place while the window still needs the unblurred values,
            // so they are copied out first.
            for (int x = 0; x < w; ++x)
                line[x] = qAlpha(row[x]);
            int sum = 0;
            // The window holds 2r + 1 samples, and positions past an end repeat the edge pixel.
            for (int x = -r; x <= r; ++x)
                sum += line[std::clamp(x, 0, w - 1)];
            for (int x = 0; x < w; ++x) {
                row[x] = qRgba(0, 0, 0, sum / (2 * r + 1));
                // Sliding the window adds the sample that enters and drops the one that leaves, so
                // the cost per pixel does not grow with r.
                sum += line[std::clamp(x + r + 1, 0, w - 1)] - line[std::clamp(x - r, 0, w - 1)];
            }
        }
        // The same blur down the columns, working on the result of the row step.
        for (int x = 0; x < w; ++x) {
            for (int y = 0; y < h; ++y)
                line[y] = qAlpha(reinterpret_cast<QRgb*>(image.scanLine(y))[x]);
            int sum = 0;
            for (int y = -r; y <= r; ++y)
                sum += line[std::clamp(y, 0, h - 1)];
            for (int y = 0; y < h; ++y) {
                reinterpret_cast<QRgb*>(image.scanLine(y))[x] = qRgba(0, 0, 0, sum / (2 * r + 1));
                sum += line[std::clamp(y + r + 1, 0, h - 1)] - line[std::clamp(y - r, 0, h - 1)];
            }
        }
    }
}

// A blur radius r is drawn as a Gaussian of sigma r / sqrt(3) + 0.5.
qreal shadowSigma(const BoxShadow& s) { return s.blurRadius * 0.57735 + 0.5; }

// The room the blur takes around the shape on each side.
int shadowPad(const BoxShadow& s) { return int(std::ceil(shadowSigma(s) * 3)) + 1; }

} // namespace

QMargins shadowExtent(const QList<BoxShadow>& shadows)
{
    QMargins m;
    for (const BoxShadow& s : shadows) {
        // With blur 10, spread 0 and offset (0, 4) the margins become left 10, right 10, top 6 and
        // bottom 14. Starting from zero margins and taking the maximum keeps them from going
        // negative.
        const int reach = int(std::ceil(s.blurRadius + s.spreadRadius));
        m.setLeft(std::max(m.left(), reach - int(std::floor(s.offset.x()))));
        m.setRight(std::max(m.right(), reach + int(std::ceil(s.offset.x()))));
        m.setTop(std::max(m.top(), reach - int(std::floor(s.offset.y()))));
        m.setBottom(std::max(m.bottom(), reach + int(std::ceil(s.offset.y()))));
    }
    return m;
}

QPixmap boxShadowPicture(const QSizeF& shape, const BorderRadiusApp& radius, const BoxShadow& shadow)
{
    // For blur 10, sigma is about 6.27 and the pad 20, which covers the 18 pixels that three
    // passes of radius 6 can spread.
    const int pad = shadowPad(shadow);
    const QSize size = shape.toSize() + QSize(2 * pad, 2 * pad);
    if (size.isEmpty())
        return {};
    // Spread and offset are not in the key: the spread is already part of the shape's size, and
    // the offset does not alter the picture.
    const QString key = QStringLiteral("kit_shadow:%1x%2:%3:%4:%5:%6:%7:%8")
                            .arg(size.width()).arg(size.height()).arg(radius.topLeft).arg(radius.topRight)
                            .arg(radius.bottomLeft).arg(radius.bottomRight).arg(shadow.blurRadius).arg(shadow.color.rgba(), 8, 16);
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The block ends the painter before blurAlpha() writes to the image's pixels directly.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(roundedPath(QRectF(pad, pad, shape.width(), shape.height()), radius), Qt::black);
    }
    if (shadow.blurRadius > 0)
        blurAlpha(image, shadowSigma(shadow));
    // Colour the blurred alpha with the shadow's colour.
    {
        QPainter p(&image);
        // SourceIn keeps the colour only in proportion to the alpha already there, so the blurred
        // shape acts as a mask.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(image.rect(), shadow.color);
    }
    picture = QPixmap::fromImage(image);
    QPixmapCache::insert(key, picture);
    return picture;
}

void paintBoxShadow(QPainter& painter, const QRectF& box, const BorderRadiusApp& radius, const QList<BoxShadow>& shadows)
{
    for (const BoxShadow& s : shadows) {
        const QRectF shape = box.adjusted(-s.spreadRadius, -s.spreadRadius, s.spreadRadius, s.spreadRadius);
        const int pad = shadowPad(s);
        // The picture's shape starts pad pixels in from its corner, so the pad is taken off again
        // to line the shape up with the box.
        painter.drawPixmap(shape.topLeft() + s.offset - QPointF(pad, pad), boxShadowPicture(shape.size(), radius, s));
    }
}
