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
            for (int x = 0; x < w; ++x)
                line[x] = qAlpha(row[x]);
            int sum = 0;
            for (int x = -r; x <= r; ++x)
                sum += line[std::clamp(x, 0, w - 1)];
            for (int x = 0; x < w; ++x) {
                row[x] = qRgba(0, 0, 0, sum / (2 * r + 1));
                sum += line[std::clamp(x + r + 1, 0, w - 1)] - line[std::clamp(x - r, 0, w - 1)];
            }
        }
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

} // namespace

QMargins shadowExtent(const QList<BoxShadow>& shadows)
{
    QMargins m;
    for (const BoxShadow& s : shadows) {
        const int reach = int(std::ceil(s.blurRadius + s.spreadRadius));
        m.setLeft(std::max(m.left(), reach - int(std::floor(s.offset.x()))));
        m.setRight(std::max(m.right(), reach + int(std::ceil(s.offset.x()))));
        m.setTop(std::max(m.top(), reach - int(std::floor(s.offset.y()))));
        m.setBottom(std::max(m.bottom(), reach + int(std::ceil(s.offset.y()))));
    }
    return m;
}

void paintBoxShadow(QPainter& painter, const QRectF& box, const BorderRadiusApp& radius, const QList<BoxShadow>& shadows)
{
    for (const BoxShadow& s : shadows) {
        const QRectF shape = box.adjusted(-s.spreadRadius, -s.spreadRadius, s.spreadRadius, s.spreadRadius);
        // A blur radius r is drawn as a Gaussian of sigma r / sqrt(3) + 0.5.
        const qreal sigma = s.blurRadius * 0.57735 + 0.5;
        const int pad = int(std::ceil(sigma * 3)) + 1;
        const QSize size = shape.size().toSize() + QSize(2 * pad, 2 * pad);
        if (size.isEmpty())
            continue;
        const QString key = QStringLiteral("kit_shadow:%1x%2:%3:%4:%5:%6:%7:%8")
                                .arg(size.width()).arg(size.height()).arg(radius.topLeft).arg(radius.topRight)
                                .arg(radius.bottomLeft).arg(radius.bottomRight).arg(sigma).arg(s.spreadRadius);
        QPixmap mask;
        if (!QPixmapCache::find(key, &mask)) {
            QImage image(size, QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            {
                QPainter p(&image);
                p.setRenderHint(QPainter::Antialiasing);
                p.fillPath(roundedPath(QRectF(pad, pad, shape.width(), shape.height()), radius), Qt::black);
            }
            if (s.blurRadius > 0)
                blurAlpha(image, sigma);
            mask = QPixmap::fromImage(image);
            QPixmapCache::insert(key, mask);
        }
        // Colour the blurred alpha with the shadow's colour.
        QImage tinted = mask.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        {
            QPainter p(&tinted);
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(tinted.rect(), s.color);
        }
        painter.drawImage(shape.topLeft() + s.offset - QPointF(pad, pad), tinted);
    }
}
